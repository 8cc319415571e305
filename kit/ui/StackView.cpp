/*
 * Places the arranged views one after another along an axis, working from a list kept beside the
 * ordinary subviews. Changes to that list ask for layout, and layoutSubviews() then measures the
 * visible views, adjusts sizes or gaps for the distribution, and sets frames in list order. A view
 * that leaves the subviews also leaves the list.
 */
#include "kit/ui/StackView.h"

#include <algorithm>

namespace kit {

void StackView::addArrangedSubview(std::shared_ptr<View> view) { insertArrangedSubview(std::move(view), m_arranged.size()); }

void StackView::insertArrangedSubview(std::shared_ptr<View> view, size_t index)
{
    if (!view)
        return;
    // Removing first makes a repeated insert a move, not a duplicate. The index counts places
    // after the removal: moving A to 2 in A, B, C gives B, C, A.
    removeArrangedSubview(view.get());
    // addArrangedSubview() passes the size from before the removal, which is one too large if the
    // view was already in the list.
    index = std::min(index, m_arranged.size());
    m_arranged.insert(m_arranged.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (view->superview().get() != this)
        addSubview(view);
    setNeedsLayout();
}

// Takes the view out of the list only. It remains a subview and keeps its last frame.
void StackView::removeArrangedSubview(const View* view)
{
    m_arranged.erase(std::remove_if(m_arranged.begin(), m_arranged.end(), [&](auto& v) { return v.get() == view; }), m_arranged.end());
    setNeedsLayout();
}

void StackView::willRemoveSubview(View* view) { removeArrangedSubview(view); }

void StackView::layoutSubviews()
{
    std::vector<std::shared_ptr<View>> shown;
    for (auto& v : m_arranged)
        if (!v->isHidden())
            shown.push_back(v);
    // The gap count below is shown.size() - 1, which would wrap around for an unsigned zero.
    if (shown.empty())
        return;
    bool horizontal = axis == Axis::Horizontal;
    Rect b = bounds();
    double length = horizontal ? b.width() : b.height();
    double across = horizontal ? b.height() : b.width();
    double gaps = spacing * static_cast<double>(shown.size() - 1);
    std::vector<double> sizes;
    double used = 0;
    for (auto& v : shown) {
        Size fit = v->sizeThatFits(horizontal ? Size { 0, across } : Size { across, 0 });
        double s = horizontal ? fit.width : fit.height;
        sizes.push_back(s);
        used += s;
    }
    double space = spacing;
    // FillEqually drops the measured sizes: 320 long, three views and spacing 10 give (320 - 20) /
    // 3 = 100 for each. EqualSpacing keeps them and widens the gaps, with spacing as the least:
    // 300 long with three views of 60 gives gaps of 60. Fill changes just the last size: 50, 80
    // and 40 in 300 with spacing 10 make it 40 + 300 - 170 - 20 = 150.
    if (distribution == Distribution::FillEqually) {
        double each = (length - gaps) / static_cast<double>(shown.size());
        std::fill(sizes.begin(), sizes.end(), each);
    } else if (distribution == Distribution::EqualSpacing && shown.size() > 1)
        space = std::max(spacing, (length - used) / static_cast<double>(shown.size() - 1));
    else if (distribution == Distribution::Fill) {
        // The last view stretches or shrinks to fill.
        sizes.back() = std::max(0.0, sizes.back() + length - used - gaps);
    }
    double position = horizontal ? b.minX() : b.minY();
    for (size_t i = 0; i < shown.size(); ++i) {
        Size fit = shown[i]->sizeThatFits({});
        // Unless the alignment is Fill, a view keeps its own size across the axis, cut to the
        // space there is. Centred, 40 in 100 starts 30 in.
        double crossSize = alignment == Alignment::Fill ? across : std::min(across, horizontal ? fit.height : fit.width);
        double crossStart = horizontal ? b.minY() : b.minX();
        if (alignment == Alignment::Center)
            crossStart += (across - crossSize) / 2;
        else if (alignment == Alignment::Trailing)
            crossStart += across - crossSize;
        if (horizontal)
            shown[i]->setFrame({ position, crossStart, sizes[i], crossSize });
        else
            shown[i]->setFrame({ crossStart, position, crossSize, sizes[i] });
        position += sizes[i] + space;
    }
}

} // namespace kit
