// PageControl: a row of dots for pages. A tap on the left or right half
// moves one page and sends ValueChanged.
#pragma once

#include "kit/ui/Control.h"

#include <optional>

namespace kit {

class PageControl : public Control {
public:
    using Control::Control;
    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage = false;
    std::optional<Color> pageIndicatorTintColor;
    std::optional<Color> currentPageIndicatorTintColor;

    void endTracking(const Touch*) override;
    Size sizeThatFits(Size) const override { return { m_pages * 16.0, 37 }; }

private:
    int m_pages = 0;
    int m_current = 0;
};

} // namespace kit
