/*
 * Shows the menu's rows in a table and draws the outline with its arrow in a layer beneath. The
 * table and the layer are made on first use and kept for later openings. The owner sets frame,
 * rows and direction, then calls layoutMenuTable and drawBackgroundLayer; both work from the
 * current bounds, so they have to be called again after any of these change. The table asks the
 * panel for its rows and reports a tap to didSelectRow, which passes the index on.
 */
#include "Views/DPArrowMenuView.h"

#include "Views/DPPopOverMenuCell.h"
#include "kit/ui/Nib.h"

#include <algorithm>
#include <numbers>

using namespace DPArrowMenuLayout;

DPArrowMenuView::DPArrowMenuView(const kit::Rect& frame)
    : kit::Control(frame)
{
}

DPConfiguration& DPArrowMenuView::configuration()
{
    // This configuration is the panel's own: the controller and each row hold separate ones, and
    // setupPopOverMenu passes none of its values on.
    if (!m_configuration)
        m_configuration.emplace();
    return *m_configuration;
}

const std::shared_ptr<kit::TableView>& DPArrowMenuView::menuTableView()
{
    if (!m_menuTableView) {
        m_menuTableView = std::make_shared<kit::TableView>(kit::Rect {}, kit::TableView::Style::Plain);
        m_menuTableView->setBackgroundColor(kit::Color::clear());
        // The table refers back to the panel weakly, as the panel owns the table and a strong
        // reference would keep both alive. This happens once, when the table is made, as do the
        // colour and corner settings.
        if (auto self = std::dynamic_pointer_cast<DPArrowMenuView>(sharedView())) {
            m_menuTableView->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
            m_menuTableView->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
        }
        m_menuTableView->separatorColor = configuration().menuSeparatorColor;
        m_menuTableView->layer().cornerRadius = configuration().cornerRadius;
        m_menuTableView->setClipsToBounds(true);
        // A nib of the cell's name wins over the class, as for any registered cell.
        if (kit::Nib::has(DPPopOverMenuCell::reuseIdentifierName))
            m_menuTableView->registerNib(DPPopOverMenuCell::reuseIdentifierName, DPPopOverMenuCell::reuseIdentifierName);
        else
            m_menuTableView->registerClass<DPPopOverMenuCell>(DPPopOverMenuCell::reuseIdentifierName);
    }
    return m_menuTableView;
}

const std::shared_ptr<kit::ShapeLayer>& DPArrowMenuView::backgroundLayer()
{
    if (!m_backgroundLayer)
        m_backgroundLayer = std::make_shared<kit::ShapeLayer>();
    return m_backgroundLayer;
}

void DPArrowMenuView::setupView()
{
    setAlpha(1);
    layer().shadowOffset = { 2, 2 };
    layer().shadowColor = kit::Color::black();
    layer().shadowOpacity = 0.4;
    setClipsToBounds(false);
}

void DPArrowMenuView::layoutMenuTable()
{
    const auto& table = menuTableView();
    const kit::Rect area = bounds();
    // The arrow band is taken off the height, and a panel squeezed below 10 points gives an empty
    // table rather than a negative one.
    const double tableHeight = std::max(0.0, area.height() - arrowHeight);
    if (arrowDirection == DPArrowMenuDirection::up)
        table->setFrame({ 0, arrowHeight, area.width(), tableHeight });
    else
        table->setFrame({ 0, 0, area.width(), tableHeight });
    table->reloadData();
    // Three rows in a panel of 130 leave a table of 120, exactly enough, so scrolling is off. A
    // panel cut to 464 for twelve rows leaves 454 of the 480 needed, so the rows scroll.
    table->setScrollEnabled(tableHeight < configuration().menuRowHeight * rowCount());
    addSubview(table);
}

void DPArrowMenuView::drawBackgroundLayer(kit::Point tip)
{
    const auto& shape = backgroundLayer();
    if (shape->superlayer())
        shape->removeFromSuperlayer();
    const DPConfiguration& config = configuration();
    shape->frame = bounds();
    shape->path = backgroundPath(tip.x);
    shape->fillColor = config.backgoundTintColor;
    shape->strokeColor = config.borderColor;
    shape->lineWidth = config.borderWidth;
    shape->lineJoin = kit::LineJoin::Round;
    shape->lineCap = kit::LineCap::Round;
    // Index 0 keeps the filled outline behind the table's layer, which would otherwise be covered
    // by it.
    layer().insertSublayer(shape, 0);
}

kit::BezierPath DPArrowMenuView::backgroundPath(double x)
{
    constexpr double pi = std::numbers::pi;
    const double w = bounds().width();
    const double h = bounds().height();
    // The outline's corners use half the configured radius, 5 by default, while the table's layer
    // uses the full value.
    const double r = configuration().cornerRadius / 2;
    kit::BezierPath path;
    path.lineJoin = kit::LineJoin::Round;
    path.lineCap = kit::LineCap::Round;
    if (arrowDirection == DPArrowMenuDirection::up) {
        // Runs clockwise from the left foot of the arrow over the tip, then round the body, whose
        // top lies at arrowHeight. With width 200 and radius 5 the first corner turns from (195,
        // 10) to (200, 15). The last arc ends at (5, 10), and close() draws the rest of the top
        // edge back to the foot.
        path.moveTo({ x - arrowHalfWidth, arrowHeight });
        path.lineTo({ x, 0 });
        path.lineTo({ x + arrowHalfWidth, arrowHeight });
        path.lineTo({ w - r, arrowHeight });
        path.addArc({ w - r, arrowHeight + r }, r, 3 * pi / 2, 0, true);
        path.lineTo({ w, h - r });
        path.addArc({ w - r, h - r }, r, 0, pi / 2, true);
        path.lineTo({ r, h });
        path.addArc({ r, h - r }, r, pi / 2, pi, true);
        path.lineTo({ 0, arrowHeight + r });
        path.addArc({ r, arrowHeight + r }, r, pi, 3 * pi / 2, true);
    } else {
        // The mirror image, run anticlockwise: the body ends arrowHeight above the bottom and the
        // tip touches the bottom edge. The arcs' angles fall instead of rising, so the direction
        // flag has to be false.
        path.moveTo({ x - arrowHalfWidth, h - arrowHeight });
        path.lineTo({ x, h });
        path.lineTo({ x + arrowHalfWidth, h - arrowHeight });
        path.lineTo({ w - r, h - arrowHeight });
        path.addArc({ w - r, h - arrowHeight - r }, r, pi / 2, 0, false);
        path.lineTo({ w, r });
        path.addArc({ w - r, r }, r, 0, 3 * pi / 2, false);
        path.lineTo({ r, 0 });
        path.addArc({ r, r }, r, 3 * pi / 2, pi, false);
        path.lineTo({ 0, h - arrowHeight - r });
        path.addArc({ r, h - arrowHeight - r }, r, pi, pi / 2, false);
    }
    path.close();
    return path;
}

int DPArrowMenuView::numberOfRows(kit::TableView&, int) { return rowCount(); }

std::shared_ptr<kit::TableViewCell> DPArrowMenuView::cellForRow(kit::TableView&, kit::IndexPath path)
{
    // Rows are few and short-lived, so every request builds a fresh cell.
    auto cell = std::make_shared<DPPopOverMenuCell>(kit::TableViewCell::Style::Default, DPPopOverMenuCell::reuseIdentifierName);
    const int row = path.row;
    std::shared_ptr<DPArrowMenuViewModel> model;
    // An index outside the rows leaves the model null, which setupCell turns into a row with an
    // empty title.
    if (row >= 0 && row < rowCount())
        model = (*viewModels)[static_cast<size_t>(row)];
    cell->setupCell(model);
    // A left inset as wide as the panel leaves no room for a separator under the last row.
    if (row == rowCount() - 1)
        cell->separatorInset = kit::EdgeInsets { 0, bounds().width(), 0, 0 };
    else
        cell->separatorInset = configuration().menuSeparatorInset;
    return cell;
}

std::optional<double> DPArrowMenuView::heightForRow(kit::TableView&, kit::IndexPath) { return configuration().menuRowHeight; }

void DPArrowMenuView::didSelectRow(kit::TableView& table, kit::IndexPath path)
{
    table.deselectRow(path, true);
    // The callback is good for one call, so a second tap during the closing animation reports
    // nothing; setupPopOverMenu supplies a new one for the next opening.
    if (done)
        done(path.row);
}
