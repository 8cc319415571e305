/*
 * Keeps a header picture pinned to the top while its table is pulled down, by enlarging the image
 * view inside a header of unchanged size.
 */
#include "Sports/News/StretchyHeaderView.h"

StretchyHeaderView::StretchyHeaderView(double width, double height)
    : kit::View(kit::Rect { 0, 0, width, height })
    , m_height(height)
    , m_imageView(std::make_shared<kit::ImageView>(kit::Rect { 0, 0, width, height }))
{
    m_imageView->setContentMode(kit::ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    addSubview(m_imageView);
}

void StretchyHeaderView::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // Distance pulled past rest: with no inset, an offset of -50 gives 50, so a 200-point picture
    // becomes 250 high from y -50 and its bottom edge stays at 200.
    const double pull = -(scrollView.contentOffset().y + scrollView.contentInset().top);
    const double width = bounds().width();
    if (pull > 0)
        m_imageView->setFrame({ 0, -pull, width, m_height + pull });
    else
        m_imageView->setFrame({ 0, 0, width, m_height });
}
