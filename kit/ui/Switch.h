// Switch: an on/off control. A tap toggles it and sends ValueChanged;
// setOn in code sends nothing.
#pragma once

#include "kit/ui/Control.h"

#include <optional>

namespace kit {

class Switch : public Control {
public:
    Switch();
    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor;
    std::optional<Color> thumbTintColor;

    Size sizeThatFits(Size) const override { return { 51, 31 }; }
    void endTracking(const Touch*) override;

private:
    bool m_on = false;
};

} // namespace kit
