// HeaderBackView: a title bar with one left button, for screens that need
// a way back.
//
// Made from code, it places itself at the top of the screen (screen width,
// the status strip plus 44 high, so its bar clears a notch) and fills itself
// from the nib "HeaderBackView". The left button
// starts hidden; screens that want it show it. A tap goes to the delegate
// (held weakly); without one, the navigation controller of the screen the
// user sees pops its top screen. Main thread only.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class HeaderHomeViewDelegate {
public:
    virtual ~HeaderHomeViewDelegate() = default;
    virtual void didClickedLeftButton() = 0;
};

class HeaderBackView : public kit::View {
public:
    // The phone height; made from code it takes topBarHeight().
    static constexpr double height = 64;

    HeaderBackView();

    std::shared_ptr<kit::Label> lblTitle() const { return m_lblTitle.lock(); }
    std::shared_ptr<kit::Button> btnLeft() const { return m_btnLeft.lock(); }
    std::shared_ptr<kit::View> contentView() const { return m_contentView.lock(); }

    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<HeaderHomeViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HeaderHomeViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void btnLeft_Clicked();

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<HeaderHomeViewDelegate> m_delegate;
    void setupView();

    std::weak_ptr<kit::View> m_contentView;
    std::weak_ptr<kit::Label> m_lblTitle;
    std::weak_ptr<kit::Button> m_btnLeft;
};
