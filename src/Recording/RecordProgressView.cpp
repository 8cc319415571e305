/*
 * Builds the pulsing rings and the stop button as fresh subviews on each start and takes all
 * subviews away on stop. Positions come from the bounds at the moment of starting, so the view
 * needs its size first. A second start without a stop in between would stack another set on top. A
 * tap on the button only tells the delegate, which has to call stopAnimation itself.
 */
#include "Recording/RecordProgressView.h"

#include "Core/CMSConfig.h"

#include "kit/draw/IconFont.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/ImageView.h"

namespace {
kit::Color highlight() { return CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0xE53935)); }
}

void RecordProgressView::startAnimation()
{
    const kit::Point centre {bounds().width() / 2, bounds().height() / 2};
    for (int i = 0; i < ringCount; ++i) {
        auto ring = std::make_shared<kit::View>(kit::Rect(centre.x - ringSide / 2, centre.y - ringSide / 2, ringSide, ringSide));
        ring->layer().cornerRadius = ringSide / 2;
        ring->setBackgroundColor(highlight());
        addSubview(ring);
        // Each ring grows from 80 to 160 across while fading out, over 4 seconds. The delays of 0,
        // 0.5, 1 and 1.5 seconds spread the four rings into a wave.
        kit::View::animate(ringSeconds, 0.5 * i, kit::AnimationOptions::Repeat, [ring] {
            ring->setTransform(kit::AffineTransform::scale(2.0, 2.0));
            ring->setAlpha(0);
        });
    }
    auto image = std::make_shared<kit::ImageView>(kit::namedImage("ic_pause"));
    image->setFrame({centre.x - 25, centre.y - 25, 50, 50});
    addSubview(image);
    auto stop = kit::Button::make();
    stop->setFrame(image->frame());
    stop->setTitleColor(kit::Color::white());
    stop->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 50));
    stop->setTitle(kit::IconFont::glyph("circle-stop", kit::IconStyle::Solid).value_or(""));
    stop->setBackgroundColor(highlight());
    stop->layer().cornerRadius = stop->frame().height() / 2;
    // The button lives in this view, so the view outlives its action.
    stop->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnPause_Clicked(); });
    addSubview(stop);
    m_stop = stop;
}

void RecordProgressView::stopAnimation()
{
    // Iterates over a copy, since removing a child changes the list being walked.
    for (auto& child : std::vector<std::shared_ptr<kit::View>>(subviews()))
        child->removeFromSuperview();
}

void RecordProgressView::btnPause_Clicked()
{
    if (auto target = delegate.lock())
        target->didStopProgressView();
}
