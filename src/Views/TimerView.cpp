/*
 * Runs a panel that slides down from above its parent and lets the user pick one of five play
 * times on a slider. Setup loads the nib, whose builder stores the controls in the panel and
 * connects their actions, then moves the slider to the saved step. A drag is snapped to a whole
 * step, converted to seconds and written to user defaults. OK and close both slide the panel away
 * and notify the delegate.
 */
#include "Views/TimerView.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

#include <array>
#include <cmath>

namespace {

// Entry i belongs to slider position i + 1, so 1800 is step 1 and 10800 is step 5. The slider's
// range and the captions in loadNib must keep the same count and order.
constexpr std::array<long long, 5> stepSeconds { 1800, 3600, 5400, 7200, 10800 };
// A step, not an index: 4 stands for 7200 seconds, the caption "2h".
constexpr int defaultStep = 4;

} // namespace

TimerView::TimerView() { setupView(); }

TimerView::TimerView(const kit::Rect& frame)
    : kit::View(frame)
{
    setupView();
}

// Matches whole steps exactly, so the caller rounds first; 2.5, 0 or 6 gives no result.
std::optional<long long> TimerView::secondsForStep(double step)
{
    for (size_t i = 0; i < stepSeconds.size(); ++i)
        if (step == static_cast<double>(i + 1))
            return stepSeconds[i];
    return std::nullopt;
}

// The reverse lookup: 5400 gives step 3. Nothing stored, or a number outside the table such as
// 6000, gives the default step.
int TimerView::stepForStoredSeconds(std::optional<double> seconds)
{
    if (!seconds)
        return defaultStep;
    for (size_t i = 0; i < stepSeconds.size(); ++i)
        if (*seconds == static_cast<double>(stepSeconds[i]))
            return static_cast<int>(i + 1);
    return defaultStep;
}

void TimerView::setupView()
{
    // Starts just above the parent's top edge, the same place showTimerView(false) slides it back
    // to.
    setFrame({ 0, -panelHeight, screenWidth(), panelHeight });
    registerSharedViewNibs();
    if (auto content = kit::Nib::loadInto("TimerView", *this)) {
        content->layer().cornerRadius = 5;
        content->setClipsToBounds(true);
    }
    // The slider pointer is filled in by loadNib, so this and loadSavedTime have to follow the
    // load.
    if (auto slider = sldTimer()) {
        auto thumb = kit::namedImage("thumTint.png");
        slider->setThumbImage(thumb, kit::ControlState::Normal);
        slider->setThumbImage(thumb, kit::ControlState::Highlighted);
    }
    setHidden(true);
    loadSavedTime();
}

void TimerView::loadSavedTime()
{
    std::optional<double> stored;
    // A stored value that is not a number is treated like a missing one and never reaches
    // get<double>.
    if (auto value = kit::UserDefaults::standard().object(playTimeKey); value && value->is_number())
        stored = value->get<double>();
    if (auto slider = sldTimer())
        slider->setValue(stepForStoredSeconds(stored));
}

void TimerView::sldTime_Draged(kit::Slider& sender)
{
    // Snaps to the nearest step: 2.4 goes to 2, and 2.5 goes to 3 because std::round takes halves
    // away from zero.
    double step = std::round(sender.value());
    kit::View::animateSpring(0.6, 0, 0.3, 0.7, kit::AnimationOptions::CurveEaseOut,
        [&sender, step] { sender.setValue(step, true); });
    sender.setValue(step, true);
    // If no step matches, time keeps its earlier value, and that is what gets stored below.
    if (auto seconds = secondsForStep(sender.value()))
        time = *seconds;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setInteger(playTimeKey, time);
    defaults.synchronize();
}

void TimerView::showTimerView(bool show)
{
    if (show) {
        // Has to be visible before the slide starts, or the movement would not be seen.
        setHidden(false);
        kit::View::animate(slideDuration, [this] {
            kit::Rect frame = this->frame();
            setFrame({ frame.origin.x, 0, frame.width(), frame.height() });
        });
        return;
    }
    // Hiding waits for the completion, so the panel stays visible on its way up. That call comes
    // later, which is why the panel is bound weakly.
    kit::View::animate(
        slideDuration,
        [this] {
            kit::Rect frame = this->frame();
            setFrame({ frame.origin.x, -panelHeight, frame.width(), frame.height() });
        },
        kit::weakBind(*this, [](TimerView& self, bool) { self.setHidden(true); }));
}

void TimerView::btnOK_Clicked()
{
    // The delegate is told without waiting for the slide to complete.
    showTimerView(false);
    if (auto target = m_delegate.lock())
        target->didSelectedOnClose();
}

// Closing discards nothing, because a drag has already stored its time.
void TimerView::btnClose_Clicked() { btnOK_Clicked(); }

std::shared_ptr<kit::View> TimerView::loadNib(kit::Responder* owner)
{
    const auto& theme = CMSConfig::settings().themeStyle;
    double width = screenWidth();
    kit::Color textColor = theme.textColor.value_or(kit::Color::white());
    // Falls back to the text colour, which itself falls back to white.
    kit::Color accent = theme.highlightColor.value_or(textColor);

    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, width, TimerView::panelHeight });
    content->setBackgroundColor(theme.bgColorNavigationBar.value_or(kit::Color::fromRGB(0x222222)));

    auto title = makeLabel(appFont("-Semibold", 17), kit::TextAlignment::Center);
    title->setText("Stop audio after");
    title->setTextColor(textColor);
    title->setFrame({ 60, 8, width - 120, 36 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    title->setIdentifier("lblTitle");
    content->addSubview(title);

    auto close = makeGlyphButton("xmark", 20, textColor);
    close->setFrame({ width - 8 - 44, 4, 44, 44 });
    close->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    close->setIdentifier("btnClose");
    content->addSubview(close);

    auto slider = std::make_shared<kit::Slider>(kit::Rect { 24, 48, width - 48, 31 });
    slider->setMinimumValue(1);
    slider->setMaximumValue(5);
    // One ValueChanged per drag, at its end, so sldTime_Draged snaps and saves once instead of at
    // every movement.
    slider->isContinuous = false;
    slider->minimumTrackTintColor = accent;
    slider->maximumTrackTintColor = secondaryTextColor().withAlpha(0.5);
    slider->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    slider->setIdentifier("sldTimer");
    content->addSubview(slider);

    // Step captions under the track, each centred under its thumb position.
    static const char* const captions[] = { "30m", "1h", "1h30", "2h", "3h" };
    // The thumb's centre travels the slider's width less one 31-point thumb, starting half a thumb
    // in. At width 375 the track is 296, which puts the captions' centres at 39.5, 113.5, 187.5,
    // 261.5 and 335.5.
    double track = width - 48 - 31;
    for (int i = 0; i < 5; ++i) {
        auto caption = makeLabel(appFont("-Regular", 12), kit::TextAlignment::Center);
        caption->setText(captions[i]);
        caption->setTextColor(secondaryTextColor());
        double centre = 24 + 15.5 + track * i / 4.0;
        caption->setFrame({ centre - 24, 80, 48, 16 });
        caption->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
        content->addSubview(caption);
    }

    auto ok = kit::Button::withTitle("OK");
    ok->titleLabel()->setFont(appFont("-Semibold", 15));
    ok->setTitleColor(accent);
    ok->setFrame({ width / 2 - 60, 104, 120, 40 });
    ok->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
    ok->setIdentifier("btnOK");
    content->addSubview(ok);

    // Only a TimerView owner receives the pointers and actions; for another owner the controls are
    // built but do nothing.
    if (auto panel = dynamic_cast<TimerView*>(owner)) {
        panel->m_lblTitle = title;
        panel->m_sldTimer = slider;
        panel->m_btnClose = close;
        panel->m_btnOK = ok;
        // The controls live inside the panel, so it outlives their actions.
        slider->addAction(kit::ControlEvent::ValueChanged,
            [panel](kit::Control& control) { panel->sldTime_Draged(static_cast<kit::Slider&>(control)); });
        close->addAction(kit::ControlEvent::TouchUpInside, [panel](kit::Control&) { panel->btnClose_Clicked(); });
        ok->addAction(kit::ControlEvent::TouchUpInside, [panel](kit::Control&) { panel->btnOK_Clicked(); });
    }
    return content;
}
