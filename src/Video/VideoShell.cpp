/*
 * Forwards requests from the video screens to the installed services object. Each call locks the
 * weak pointer first, which keeps the object alive until the call returns, and drops the request
 * if there is none.
 */
#include "Video/VideoShell.h"

#include "kit/base/SingletonResets.h"

VideoShell& VideoShell::shared()
{
    static VideoShell shell;
    return shell;
}

// Assigns over the single object, so references obtained from shared() stay valid.
void VideoShell::reset() { shared() = VideoShell {}; }

void VideoShell::choosePlaylist(const std::optional<PlaylistItem>& section, const std::optional<VideoItem>& video) const
{
    if (auto installed = services())
        installed->presentChoosePlaylist(section, video);
}

void VideoShell::reviewOnce() const
{
    if (auto installed = services())
        installed->requestReviewOnce();
}

void VideoShell::systemPlayerOpening() const
{
    if (auto installed = services())
        installed->systemPlayerWillOpen();
}

void VideoShell::systemPlayerClosing() const
{
    if (auto installed = services())
        installed->systemPlayerWillDisappear();
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetVideoShell { &VideoShell::reset };
