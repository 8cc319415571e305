#include "App/SideMenuPresenter.h"

#include "App/SideMenuTableView.h"
#include "kit/base/SingletonResets.h"
#include "kit/ui/Storyboard.h"

SideMenuPresenter& SideMenuPresenter::shared()
{
    static SideMenuPresenter presenter;
    return presenter;
}

void SideMenuPresenter::reset() { shared() = SideMenuPresenter {}; }

std::shared_ptr<SideMenuTableView> SideMenuPresenter::menuScreen()
{
    if (!m_menu) {
        kit::Storyboard board(SideMenuTableView::storyboardName);
        if (!board.has(SideMenuTableView::identifier))
            return nullptr;
        m_menu = board.instantiate<SideMenuTableView>(SideMenuTableView::identifier);
        if (!m_menu)
            return nullptr;
        m_navigation = std::make_shared<kit::NavigationController>();
        m_navigation->setNavigationBarHidden(true, false);
        // The app shows beside the menu.
        m_navigation->view()->setBackgroundColor(kit::Color::clear());
        m_navigation->push(m_menu, false);
    }
    return m_menu;
}

bool SideMenuPresenter::showsDestination() const
{
    return m_menu && m_navigation && m_navigation->presentingViewController() && m_navigation->topViewController() != m_menu;
}

void SideMenuPresenter::showMenu(kit::ViewController& from, bool animated)
{
    if (!menuScreen() || m_navigation->presentingViewController())
        return;
    // The menu opens on its rows, not on a screen it opened before it closed
    // (with that screen, by Escape): it is no return from that screen.
    m_navigation->popToRoot(false);
    m_menu->opensOnItsRows();
    m_navigation->modalPresentationStyle = kit::ModalPresentationStyle::FullScreen;
    from.present(m_navigation, animated);
}

void SideMenuPresenter::dismissMenu(bool animated)
{
    if (!m_menu || !m_navigation || !m_navigation->presentingViewController())
        return;
    m_navigation->dismiss(animated);
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetSideMenuPresenter { &SideMenuPresenter::reset };
