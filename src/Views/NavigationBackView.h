// NavigationBackView: the bar with a back button of pushed screens.
//
// Made from code, it places itself below the status strip (y
// statusBarHeight(), screen width, 44 high) and fills itself from the nib "NavigationBackView". A
// back tap goes to the delegate (held weakly); without one, the navigation
// controller of the screen the user sees pops its top screen. Main thread
// only.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class NavigationBackViewDelegate {
public:
    virtual ~NavigationBackViewDelegate() = default;
    virtual void didClickBack() = 0;
};

class NavigationBackView : public kit::View {
public:
    static constexpr double height = 44;

    NavigationBackView();

    // The bar's background.
    std::shared_ptr<kit::View> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::Label> lblHeaderTitle() const { return m_lblHeaderTitle.lock(); }
    std::shared_ptr<kit::Button> btnBack() const { return m_btnBack.lock(); }

    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<NavigationBackViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<NavigationBackViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void btnBack_Clicked();
    // A presented screen's way out: the back button shows the picture
    // "close" in place of its chevron, and shows.
    void showCloseButton();

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<NavigationBackViewDelegate> m_delegate;
    void setupView();

    std::weak_ptr<kit::View> m_headerView;
    std::weak_ptr<kit::Label> m_lblHeaderTitle;
    std::weak_ptr<kit::Button> m_btnBack;
};
