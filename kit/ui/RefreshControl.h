// RefreshControl: pull-to-refresh for any scroll view (tables, collections).
//
// attach() puts the control just above the scroll view's content and
// follows the scroll view's own pan; it needs no scroll-view delegate, so
// the owner keeps its delegate. While the content is pulled down (the
// vertical offset below zero) the delegate hears `pulling` with the offset
// and the threshold (the negative offset, minus the control's height, at
// which a release starts a load). Releasing at or past the threshold moves
// to `loading`: the control stays open (the top inset grows by its height)
// and the delegate gets a completion; calling it, once, closes the control
// and goes back to `none`. Releasing short of the threshold goes back to
// `none` at once. A pull during a load is ignored.
//
// The message label is empty until the delegate fills it; its look is the
// owner's. Main thread only; the control does not own the scroll view.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>

namespace kit {

class ActivityIndicatorView;
class RefreshControl;

class RefreshControlDelegate {
public:
    virtual ~RefreshControlDelegate() = default;
    virtual void refreshControlDidPull(RefreshControl&, Point offset, double threshold) = 0;
    // `completion` closes the control (the load it was given for only). Not
    // must-run: a screen that goes mid-load drops it with its request.
    virtual void refreshControlDidStartLoading(RefreshControl&, OnceCallback<void()> completion) = 0;
    virtual void refreshControlDidReset(RefreshControl&) { }
};

class RefreshControl : public View {
public:
    enum class State { None, Pulling, Loading };
    static constexpr double defaultHeight = 60;

    explicit RefreshControl(double height = defaultHeight);

    // Places the control above the content of `scrollView` and follows its
    // pan. Also lets the content bounce vertically, so a short list can be
    // pulled too. Attach once.
    void attach(const std::shared_ptr<ScrollView>& scrollView);

    State state() const { return m_state; }
    double threshold() const { return -m_height; }
    std::shared_ptr<Label> messageLabel() const { return m_messageLabel; }

    std::weak_ptr<RefreshControlDelegate> delegate;

    void layoutSubviews() override;

private:
    void followPan(GestureRecognizer&);
    void startLoading();
    void finishLoading(unsigned long long load);
    void setState(State);

    double m_height;
    State m_state = State::None;
    // The deepest pull of the current drag: the scroll view settles its
    // offset before the release reaches the control.
    double m_deepestPull = 0;
    unsigned long long m_loads = 0;
    std::weak_ptr<ScrollView> m_scrollView;
    std::shared_ptr<Label> m_messageLabel;
    std::shared_ptr<ActivityIndicatorView> m_spinner;
};

} // namespace kit
