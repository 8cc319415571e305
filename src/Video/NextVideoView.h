// NextVideoView: the up-next panel of the player's frame (a count-down with
// play and cancel buttons). Nothing in the app starts its count-down, so it
// stays hidden; the container owns its buttons' actions.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class NextVideoView : public kit::View {
public:
    static constexpr const char* nibName = "NextVideoView";

    NextVideoView();
    explicit NextVideoView(const kit::Rect& frame);

    std::shared_ptr<kit::Label> lblDowncount() const { return m_lblDowncount.lock(); }
    std::shared_ptr<kit::Button> btnPlayNext() const { return m_btnPlayNext.lock(); }
    std::shared_ptr<kit::Button> btnCancel() const { return m_btnCancel.lock(); }

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<kit::Label> m_lblDowncount;
    std::weak_ptr<kit::Button> m_btnPlayNext;
    std::weak_ptr<kit::Button> m_btnCancel;
};
