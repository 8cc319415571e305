// VideoShell: what the video screens ask of the app shell: the
// add-to-playlists chooser, a store review asked for at most once, room
// made in the window when the platform player opens, and the window's
// overlays given back whenever a platform player screen closes.
//
// The app implements Services and installs it at launch (held weakly);
// tests install fakes. While none is installed a call does nothing. Main
// thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"

#include <memory>
#include <optional>

class VideoShell {
public:
    class Services {
    public:
        virtual ~Services() = default;
        virtual void presentChoosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) = 0;
        virtual void requestReviewOnce() = 0;
        // Before the platform player shows: the audio mini bar gives way and
        // the banner pauses.
        virtual void systemPlayerWillOpen() = 0;
        // Runs after every platform player screen's own will-disappear
        // handling, whoever presented the screen.
        virtual void systemPlayerWillDisappear() = 0;
    };

    static VideoShell& shared();
    // Back to none installed (tests).
    static void reset();

    void install(std::weak_ptr<Services> services) { m_services = std::move(services); }
    std::shared_ptr<Services> services() const { return m_services.lock(); }

    void choosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) const;
    void reviewOnce() const;
    void systemPlayerOpening() const;
    void systemPlayerClosing() const;

private:
    std::weak_ptr<Services> m_services;
};
