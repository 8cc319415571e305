// TableIndexView: the strip of section index titles at a table's right edge.
// A touch or drag on a title makes it the chosen one and sends ValueChanged;
// the table then scrolls to that title's section.
#pragma once

#include "kit/ui/Control.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

class TableIndexView : public Control {
public:
    static constexpr double width = 15;
    static constexpr double lineHeight = 14;

    using Control::Control;
    void setTitles(std::vector<std::string> titles);
    const std::vector<std::string>& titles() const { return m_titles; }
    // The title last touched, or -1.
    int chosenIndex() const { return m_chosen; }
    // Where title i is drawn: lines of lineHeight (less when they would not
    // fit), centred in the strip.
    Rect rectForTitle(int index) const;

    std::optional<Color> textColor;

    bool beginTracking(const Touch&) override;
    bool continueTracking(const Touch&) override;
    // A drag along the strip picks titles; it does not scroll the table.
    bool blocksAncestorGesture(const GestureRecognizer&) const override { return true; }

private:
    void choose(Point);
    double lineHeightNow() const;

    std::vector<std::string> m_titles;
    int m_chosen = -1;
};

} // namespace kit
