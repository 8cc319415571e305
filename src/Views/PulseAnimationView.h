// PulseAnimationView: a view with a pause button whose tag carries the
// paused state (1 paused). The pulse itself is not drawn; nothing in the
// app builds it. Made from its nib "PulseAnimationView"; there is no
// frame constructor.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

class PulseAnimationViewDelegate {
public:
    virtual ~PulseAnimationViewDelegate() = default;
    virtual void didClickedProgressView(bool isPaused) = 0;
};

class PulseAnimationView : public kit::View {
public:
    static constexpr const char* nibName = "PulseAnimationView";

    // The builder of the nib (registered by registerSharedViewNibs).
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    std::vector<std::shared_ptr<kit::ShapeLayer>> pulseArray;
    std::shared_ptr<kit::Button> imgvAvatar;
    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<PulseAnimationViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PulseAnimationViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The pause button's action: toggles the tag between 1 (paused) and 2
    // and tells the delegate the new state. Without a button it does nothing.
    void btnPauseClicked();

private:
    std::weak_ptr<PulseAnimationViewDelegate> m_delegate;
};
