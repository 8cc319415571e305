/*
 * Builds a section header or footer whose semibold label sits in a content view filling the
 * bounds.
 */
#include "kit/ui/TableViewHeaderFooterView.h"

namespace kit {

TableViewHeaderFooterView::TableViewHeaderFooterView()
    : m_contentView(std::make_shared<View>())
    , m_textLabel(std::make_shared<Label>())
{
    m_textLabel->setFont(Font::system(15, FontWeight::Semibold));
    m_contentView->setOpaque(false);
    addSubview(m_contentView);
    m_contentView->addSubview(m_textLabel);
}

void TableViewHeaderFooterView::layoutSubviews()
{
    m_contentView->setFrame(bounds());
    Rect b = bounds();
    // Leaves 16 points each side; below 32 points the width stays at zero.
    m_textLabel->setFrame({ 16, 0, std::max(0.0, b.width() - 32), b.height() });
}

} // namespace kit
