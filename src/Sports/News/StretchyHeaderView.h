// StretchyHeaderView: a table header picture that stretches upward while
// the table is pulled down past its top, and scrolls away normally.
//
// The owner forwards its table's scrolling. The picture keeps its aspect
// fill; the header's own frame never changes.
#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <memory>

class StretchyHeaderView : public kit::View {
public:
    StretchyHeaderView(double width, double height);

    void scrollViewDidScroll(kit::ScrollView& scrollView);
    std::shared_ptr<kit::ImageView> imageView() const { return m_imageView; }

private:
    double m_height;
    std::shared_ptr<kit::ImageView> m_imageView;
};
