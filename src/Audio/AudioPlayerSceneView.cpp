/*
 * Builds the player's views once and recomputes the frames that depend on height on each layout
 * pass. The constructor and layoutSubviews both hand placeContent a top edge for the controls, and
 * it derives the carousel and picture frames from that. The constructor uses the plain bottom
 * margin, while layoutSubviews also allows for whatever covers the bottom of the window.
 */
#include "Audio/AudioPlayerSceneView.h"

#include "Audio/AudioPlayerPicture.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Views/NibParts.h"

#include <algorithm>

AudioPlayerSceneView::AudioPlayerSceneView()
    : kit::View(kit::Rect {0, 0, screenBounds().width(), screenBounds().height()})
{
    setBackgroundColor(kit::Color::black());
    const double top = statusBarHeight();
    const double width = bounds().width();

    m_backgroundView = std::make_shared<kit::ImageView>();
    m_backgroundView->setContentMode(kit::ContentMode::ScaleAspectFill);
    // The tag is the one AudioPlayerPicture gives the background; that class inserts the view
    // behind the content later.
    m_backgroundView->setTag(AudioPlayerPicture::backgroundTag);

    m_infoView = std::make_shared<RadioInfoView>();
    m_infoView->setFrame({0, top, width, RadioInfoView::height});
    m_infoView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    addSubview(m_infoView);

    m_carousel = AudioCarouselView::make();
    addSubview(m_carousel);
    // Added after the carousel so that it is drawn on top of it, as the two share the same area.
    m_picture = std::make_shared<kit::ImageView>();
    m_picture->setContentMode(kit::ContentMode::ScaleAspectFill);
    addSubview(m_picture);
    m_controls = std::make_shared<AudioControlPlayerView>();
    m_controls->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleTopMargin);
    addSubview(m_controls);
    // The carousel, picture and controls must exist by now, since placeContent sets all three
    // frames.
    placeContent(bounds().height() - AudioControlPlayerView::height - (isNotchDevice() ? 34 : 10));

    m_closeButton = makeGlyphButton("xmark", 20, barContentColor());
    // At 44 wide and starting 52 from the right edge, the button leaves a margin of 8, which the
    // flexible left margin keeps when the width changes.
    m_closeButton->setFrame({width - 52, top + 56, 44, 44});
    m_closeButton->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    addSubview(m_closeButton);

    m_timerView = std::make_shared<TimerView>();
    addSubview(m_timerView);
}

void AudioPlayerSceneView::layoutSubviews()
{
    kit::View::layoutSubviews();
    const double cover = ShellOperations::shared().bottomOverlayCover(*this);
    // The larger value wins rather than the sum: a cover of 50 on a notch device gives 50, and no
    // cover gives 34.
    const double inset = std::max(cover, isNotchDevice() ? 34.0 : 10.0);
    placeContent(bounds().height() - AudioControlPlayerView::height - inset);
}

void AudioPlayerSceneView::placeContent(double controlsY)
{
    const double width = bounds().width();
    m_controls->setFrame({0, controlsY, width, AudioControlPlayerView::height});
    const double areaTop = statusBarHeight() + RadioInfoView::height;
    // Clamped at zero, so controls placed above the header's lower edge cannot give a negative
    // height.
    const double areaHeight = std::max(0.0, controlsY - areaTop);
    m_carousel->setFrame({0, areaTop, width, areaHeight});
    // The square takes three quarters of the width unless the height is tighter, leaving 20 in
    // total above and below. Width 400 and area height 500 give a side of 300, at x 50 and 100
    // below the area's top; area height 200 gives 180, at x 110 and 10 below it. Under a height of
    // 20 the outer clamp makes it zero.
    const double side = std::max(0.0, std::min(width * 0.75, areaHeight - 20));
    m_picture->setFrame({(width - side) / 2, areaTop + (areaHeight - side) / 2, side, side});
}
