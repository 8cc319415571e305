/*
 * Adds the fade before the base label takes the text; an empty string still fades, as only nullopt
 * skips it.
 */
#include "Views/FadeLabel.h"

#include "kit/base/Clock.h"

void FadeLabel::setText(std::optional<std::string> text)
{
    if (!text) {
        kit::Label::setText({});
        return;
    }
    kit::Transition fade;
    fade.type = kit::Transition::Type::Fade;
    fade.duration = fadeDuration;
    fade.startTime = kit::clock().monotonicNow();
    layer().addTransition(fade);
    kit::Label::setText(std::move(*text));
}
