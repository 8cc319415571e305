#include "Home/HomeReloadButton.h"

#include "Core/AnaEvent.h"
#include "Home/HomeCellParts.h"
#include "Home/HomeViewController.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"

#include <cmath>

HomeReloadButton::HomeReloadButton(HomeViewController& screen)
    : m_screen(screen)
{
}

void HomeReloadButton::install(kit::View& root)
{
    m_button = std::make_shared<kit::Button>(kit::Rect { (root.bounds().width() - 150) / 2, 80, 150, 34 });
    m_button->setTitle(std::string("New videos"));
    m_button->setTitleColor(kit::Color::white());
    m_button->titleLabel()->setFont(appFont("-Semibold", 14));
    m_button->setBackgroundColor(themeHighlightColor());
    m_button->layer().cornerRadius = 17;
    m_button->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
    m_button->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(m_screen, [](HomeViewController& screen, kit::Control&) { screen.btnReload_Clicked(); }));
    m_button->setAlpha(0);
    m_button->setHidden(true);
    root.addSubview(m_button);
}

void HomeReloadButton::show(bool show, bool markStale)
{
    if (!m_button)
        return;
    auto button = m_button;
    if (show) {
        button->setHidden(false);
        if (markStale)
            button->setTag(HomeViewController::staleTag);
        kit::View::animate(0.3, [button] { button->setAlpha(1); });
        return;
    }
    button->setTag(0);
    kit::View::animate(0.3, [button] { button->setAlpha(0); }, [button](bool) { button->setHidden(true); });
}

void HomeReloadButton::tap()
{
    if (m_button && m_button->tag() == HomeViewController::staleTag)
        m_screen.loadHomeData();
    auto& feed = *m_screen.collectionDataView();
    // At the top the title bar shows whole: opened first, it takes none of
    // the scroll's movement.
    m_screen.expandHeader();
    if (feed.numberOfSections() > 0 && feed.numberOfItems(0) > 0)
        feed.scrollToItem(kit::IndexPath::forItem(0, 0), kit::CollectionViewScrollPosition::Top, true);
    else
        feed.setContentOffset({ 0, 0 }, true);
    show(false, false);
    AnaEvent::logEvent("home-reload-data-clicked");
}

void HomeReloadButton::applyStaleFeedRule()
{
    const auto& feed = m_screen.feed();
    if (!feed)
        return;
    if (feed->restartAgeIfOlderThan(HomeViewController::staleFeedSeconds))
        show(true, true);
}
