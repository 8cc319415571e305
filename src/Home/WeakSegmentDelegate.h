// WeakSegmentDelegate: a segment bar owns its delegate, so screens hand it
// this small object, which passes the chosen segment on to the screen it
// holds weakly.
#pragma once

#include "Views/MenuSegmentView.h"

#include <memory>

template <typename Screen>
class WeakSegmentDelegate : public MenuSegmentViewDelegate {
public:
    explicit WeakSegmentDelegate(std::weak_ptr<Screen> screen)
        : m_screen(std::move(screen))
    {
    }
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override
    {
        if (auto screen = m_screen.lock())
            screen->didSelectedSegmentItemWithItem(item);
    }

private:
    std::weak_ptr<Screen> m_screen;
};
