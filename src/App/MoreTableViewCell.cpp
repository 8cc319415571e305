/*
 * Narrows a row's content after the base class has laid it out.
 */
#include "App/MoreTableViewCell.h"

MoreTableViewCell::MoreTableViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, reuseIdentifier)
{
}

void MoreTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    auto frame = contentView()->frame();
    // A 320 by 50 content frame at x 0 becomes 300 by 49 at x 10.
    contentView()->setFrame({ frame.x() + sideMargin, frame.y(), frame.width() - 2 * sideMargin, frame.height() - bottomGap });
}
