/*
 * Builds a table row from a content view, labels and an image view made on demand, and optional
 * accessory and background views. The setters swap subviews or state and ask for layout;
 * layoutSubviews then works out the frames from the bounds, the trailing reserve and the
 * accessory. A touch lights the cell; when it ends, the cell finds its table up the superview
 * chain and passes on its own index path for selection. Selected and highlighted state meet in
 * updateBackgrounds, which shows or hides the selected background.
 */
#include "kit/ui/TableViewCell.h"

#include "kit/ui/TableView.h"

namespace kit {

TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : ReusableView(Rect { 0, 0, 320, 44 })
    , m_style(style)
    , m_contentView(std::make_shared<View>(Rect { 0, 0, 320, 44 }))
{
    setReuseIdentifier(std::move(reuseIdentifier));
    setBackgroundColor(Color::white());
    m_contentView->setOpaque(false);
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_contentView);
}

std::shared_ptr<Label> TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = std::make_shared<Label>();
        m_textLabel->setFont(Font::system(15));
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

// Returns nullptr for the Default style, so callers must check before setting text.
std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (m_style == Style::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = std::make_shared<Label>();
        m_detailTextLabel->setFont(Font::system(12));
        m_detailTextLabel->setTextColor(Color::gray());
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>();
        m_imageView->setContentMode(ContentMode::ScaleAspectFit);
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

// The accessory is a child of the cell, not of the content view, because layout narrows the
// content view to make room for it. Null just removes the old one.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView)
        addSubview(m_accessoryView);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    // Index 0 puts it behind everything else, including a selected background set earlier.
    if (m_backgroundView)
        insertSubview(m_backgroundView, 0);
    updateBackgrounds();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    // Just below the content view, so it covers the plain background but not the text.
    if (m_selectedBackgroundView)
        insertSubviewBelow(m_selectedBackgroundView, m_contentView.get());
    updateBackgrounds();
}

void TableViewCell::updateBackgrounds()
{
    // With SelectionStyle::None the cell never lights up, though isSelected() still reports the
    // state.
    bool lit = (m_selected || m_highlighted) && selectionStyle != SelectionStyle::None;
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!lit);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    updateBackgrounds();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

// Returns a borrowed pointer, or nullptr while no ancestor is a table.
TableView* TableViewCell::tableView() const
{
    for (auto v = superview(); v; v = v->superview())
        if (auto table = dynamic_cast<TableView*>(v.get()))
            return table;
    return nullptr;
}

void TableViewCell::prepareForReuse()
{
    // Sets the fields directly, so overrides of setSelected and setHighlighted don't run here.
    // Text, image and accessory are left as they were, so whoever reuses the cell must set them
    // again.
    m_selected = false;
    m_highlighted = false;
    updateBackgrounds();
}

void TableViewCell::setTrailingReserve(double width)
{
    if (m_trailingReserve == width)
        return;
    m_trailingReserve = width;
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    const double end = b.maxX() - m_trailingReserve;
    double accessoryWidth = 0;
    if (m_accessoryView) {
        Size s = m_accessoryView->frame().size;
        accessoryWidth = s.width + 16;
        m_accessoryView->setFrame({ end - 16 - s.width, b.midY() - s.height / 2, s.width, s.height });
    } else if (accessoryType != AccessoryType::None)
        accessoryWidth = 34;
    // For a 320-point cell with no reserve, a 20-point accessory view takes 284 to 304 and the
    // content gets 284; a built-in accessory type leaves it 286. The clamp keeps the width from
    // going negative in a narrow cell.
    m_contentView->setFrame({ b.x(), b.y(), std::max(0.0, end - b.x() - accessoryWidth), b.height() });
    for (auto& v : { m_backgroundView, m_selectedBackgroundView })
        if (v)
            v->setFrame(b);
    Rect c = m_contentView->bounds();
    double x = 16;
    if (m_imageView && m_imageView->image()) {
        // A square, 4 points clear of the top and bottom at most: a 44-point row allows 36, and
        // the text then starts at 16 + 36 + 12 = 64.
        double side = std::min(c.height() - 8, m_imageView->intrinsicContentSize().width);
        m_imageView->setFrame({ x, c.midY() - side / 2, side, side });
        x += side + 12;
    }
    double width = std::max(0.0, c.width() - x - 16);
    // An empty detail label doesn't count, so the title stays centred until there is a second
    // line.
    bool twoLines = m_style == Style::Subtitle && m_detailTextLabel && !m_detailTextLabel->text().empty();
    if (m_textLabel) {
        double h = m_textLabel->font().lineHeight();
        m_textLabel->setFrame({ x, twoLines ? c.midY() - h : c.midY() - h / 2, width, h });
    }
    if (m_detailTextLabel) {
        double h = m_detailTextLabel->font().lineHeight();
        // Subtitle puts the detail under the title, meeting it at the middle. Other styles use the
        // right half: in 320-point content without an image, width is 288 and the detail runs from
        // 160 to 304.
        if (m_style == Style::Subtitle)
            m_detailTextLabel->setFrame({ x, c.midY(), width, h });
        else
            m_detailTextLabel->setFrame({ c.maxX() - 16 - width / 2, c.midY() - h / 2, width / 2, h });
    }
}

void TableViewCell::touchesBegan(const std::vector<Touch*>&)
{
    if (selectionStyle != SelectionStyle::None)
        setHighlighted(true);
}

void TableViewCell::touchesEnded(const std::vector<Touch*>&)
{
    setHighlighted(false);
    // Does nothing when the cell is outside a table or the table has no path for it.
    if (auto table = tableView())
        if (auto path = table->indexPathForCell(this))
            table->userSelectRow(*path);
}

void TableViewCell::touchesCancelled(const std::vector<Touch*>&) { setHighlighted(false); }

} // namespace kit
