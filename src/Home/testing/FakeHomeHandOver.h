// FakeHomeHandOver: the home screens' hand-over for tests, one settable
// call per operation.
//
// FakeHomeHandOver::installed() installs a fake (a fresh one whenever the
// installed hand-over is not a fake's, e.g. after resetServices()) and
// returns it. A call the test has set runs; an unset one goes on to the
// hand-over installed before the fake, else does nothing. Main thread only.
#pragma once

#include "Home/HomeHandOver.h"

#include <functional>
#include <memory>

class FakeHomeHandOver {
public:
    std::function<void(kit::CollectionViewCell& cell, const PlaylistItem& section)> configureNativeAd;
    std::function<void(kit::ViewController& screen)> showSideMenu;
    std::function<std::shared_ptr<kit::ViewController>(const std::shared_ptr<Match>& match, bool detail)> makeMatchScreen;
    std::function<void()> placeBannerAboveTabBar;

    static FakeHomeHandOver& installed()
    {
        static std::shared_ptr<FakeHomeHandOver> current;
        if (!current || HomeHandOver::installed() != current->m_services)
            current = std::shared_ptr<FakeHomeHandOver>(new FakeHomeHandOver);
        return *current;
    }

private:
    class Services : public HomeHandOver::Services {
    public:
        explicit Services(FakeHomeHandOver& fake)
            : m_fake(fake)
            , m_before(HomeHandOver::installed())
        {
        }
        void configureNativeAd(kit::CollectionViewCell& cell, const PlaylistItem& section) override
        {
            if (m_fake.configureNativeAd)
                m_fake.configureNativeAd(cell, section);
            else if (auto before = m_before.lock())
                before->configureNativeAd(cell, section);
        }
        void showSideMenu(kit::ViewController& screen) override
        {
            if (m_fake.showSideMenu)
                m_fake.showSideMenu(screen);
            else if (auto before = m_before.lock())
                before->showSideMenu(screen);
        }
        std::shared_ptr<kit::ViewController> makeMatchScreen(const std::shared_ptr<Match>& match, bool detail) override
        {
            if (m_fake.makeMatchScreen)
                return m_fake.makeMatchScreen(match, detail);
            auto before = m_before.lock();
            return before ? before->makeMatchScreen(match, detail) : nullptr;
        }
        void placeBannerAboveTabBar() override
        {
            if (m_fake.placeBannerAboveTabBar)
                m_fake.placeBannerAboveTabBar();
            else if (auto before = m_before.lock())
                before->placeBannerAboveTabBar();
        }

    private:
        FakeHomeHandOver& m_fake;
        std::weak_ptr<HomeHandOver::Services> m_before;
    };

    FakeHomeHandOver()
        : m_services(std::make_shared<Services>(*this))
    {
        HomeHandOver::install(m_services);
    }

    std::shared_ptr<Services> m_services;
};
