// FakeVideoShell: the video screens' shell for tests, one settable call per
// operation.
//
// FakeVideoShell::installed() installs a fake (a fresh one whenever the
// installed services are not a fake's, e.g. after VideoShell::reset()) and
// returns it. A call the test has set runs; an unset one goes on to the
// services installed before the fake, else does nothing. Main thread only.
#pragma once

#include "Video/VideoShell.h"

#include <functional>
#include <memory>

class FakeVideoShell {
public:
    std::function<void(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video)>
        presentChoosePlaylist;
    std::function<void()> requestReviewOnce;
    std::function<void()> systemPlayerWillOpen;
    std::function<void()> systemPlayerWillDisappear;

    static FakeVideoShell& installed()
    {
        static std::shared_ptr<FakeVideoShell> current;
        if (!current || VideoShell::shared().services() != current->m_services)
            current = std::shared_ptr<FakeVideoShell>(new FakeVideoShell);
        return *current;
    }

private:
    class Services : public VideoShell::Services {
    public:
        explicit Services(FakeVideoShell& fake)
            : m_fake(fake)
            , m_before(VideoShell::shared().services())
        {
        }
        void presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) override
        {
            if (m_fake.presentChoosePlaylist)
                m_fake.presentChoosePlaylist(section, video);
            else if (auto before = m_before.lock())
                before->presentChoosePlaylist(section, video);
        }
        void requestReviewOnce() override
        {
            if (m_fake.requestReviewOnce)
                m_fake.requestReviewOnce();
            else if (auto before = m_before.lock())
                before->requestReviewOnce();
        }
        void systemPlayerWillOpen() override
        {
            if (m_fake.systemPlayerWillOpen)
                m_fake.systemPlayerWillOpen();
            else if (auto before = m_before.lock())
                before->systemPlayerWillOpen();
        }
        void systemPlayerWillDisappear() override
        {
            if (m_fake.systemPlayerWillDisappear)
                m_fake.systemPlayerWillDisappear();
            else if (auto before = m_before.lock())
                before->systemPlayerWillDisappear();
        }

    private:
        FakeVideoShell& m_fake;
        std::weak_ptr<VideoShell::Services> m_before;
    };

    FakeVideoShell()
        : m_services(std::make_shared<Services>(*this))
    {
        VideoShell::shared().install(m_services);
    }

    std::shared_ptr<Services> m_services;
};
