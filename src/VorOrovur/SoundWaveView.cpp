/*
 * Lays a clear nib view over the strip's bounds and puts a single waveform player on top of it,
 * created on first use. showMediaItem() only resolves a path and hands it to showWaveform(), which
 * either creates the player or points the existing one at the new file.
 */
#include "VorOrovur/SoundWaveView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/base/AppPaths.h"
#include "kit/ui/Nib.h"

void SoundWaveView::registerNib()
{
    kit::Nib::registerView(nibName, [](kit::Responder*) {
        auto view = std::make_shared<kit::View>();
        view->setBackgroundColor(kit::Color::clear());
        return view;
    });
}

SoundWaveView::SoundWaveView() : SoundWaveView(kit::Rect{0, 0, screenBounds().size.width, height}) {}

SoundWaveView::SoundWaveView(const kit::Rect&) : kit::View(kit::Rect{0, 0, screenBounds().size.width, height})
{
    setUp();
}

void SoundWaveView::setUp()
{
    // Every screen that shows a strip gets its nib, whether or not it
    // registered it itself.
    if (!kit::Nib::has(nibName))
        registerNib();
    // The frame is always the strip's, whatever was asked.
    m_nibView = kit::Nib::load(nibName, this);
    if (!m_nibView)
        return;
    m_nibView->setFrame(bounds());
    m_nibView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    m_nibView->setBackgroundColor(kit::Color::clear());
    addSubview(m_nibView);
}

void SoundWaveView::showMediaItem(const MediaItem& item)
{
    // The item's own URL wins over a file name looked up in Documents; with neither, the strip
    // keeps what it was showing.
    std::optional<std::filesystem::path> url = item.fileURL;
    if (!url)
        url = kit::AppPaths::documentPath(item.fileName); // one safe name inside Documents, or none
    if (!url)
        return;
    showWaveform(*url, bounds());
}

void SoundWaveView::showWaveform(const std::filesystem::path& url, const kit::Rect& frame)
{
    if (waveFromPlayerView) {
        waveFromPlayerView->resetWaveform();
        waveFromPlayerView->setAsset(url.string());
        // The player is a public member, so a screen may have hidden it; showing a file makes it
        // visible again.
        waveFromPlayerView->setHidden(false);
        return;
    }
    // Returning here leaves the player null, so a later call tries again from the start.
    auto highlight = CMSConfig::settings().themeStyle.highlightColor;
    if (!highlight)
        return;
    waveFromPlayerView = kit::WaveformPlayerView::make(frame, url.string(), kit::Color::gray(), *highlight);
    addSubview(waveFromPlayerView);
}
