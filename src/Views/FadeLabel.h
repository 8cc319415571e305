// FadeLabel: a label that cross-fades to a new text over fadeDuration
// seconds; clearing the text (nullopt) happens at once.
#pragma once

#include "kit/ui/Label.h"

#include <optional>
#include <string>

class FadeLabel : public kit::Label {
public:
    using kit::Label::Label;

    double fadeDuration = 0.1;

    void setText(std::optional<std::string> text);
};
