// DPArrowMenuView: the arrow menu's panel. It draws a rounded outline with
// a triangular arrow on its top (up) or bottom (down) edge in a shape layer
// below a table of DPPopOverMenuCell rows, and reports the first chosen row
// through `done`. The controller (DPArrowMenu) sets its frame, rows and direction
// and then asks it to lay out and draw; the panel computes no geometry of
// its own beyond its bounds.
#pragma once

#include "Views/DPArrowMenuLayout.h"
#include "Views/DPArrowMenuViewModel.h"
#include "Views/DPConfiguration.h"
#include "kit/base/OnceCallback.h"
#include "kit/ui/BezierPath.h"
#include "kit/ui/Control.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/TableView.h"

#include <memory>
#include <optional>

class DPArrowMenuView : public kit::Control, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    using Done = kit::OnceCallback<void(int index)>;

    explicit DPArrowMenuView(const kit::Rect& frame = {});

    std::optional<DPArrowMenuViewModels> viewModels;
    DPArrowMenuDirection arrowDirection = DPArrowMenuDirection::up;
    Done done;

    DPConfiguration& configuration();
    const std::shared_ptr<kit::TableView>& menuTableView();
    const std::shared_ptr<kit::ShapeLayer>& backgroundLayer();

    // Alpha 1, a soft shadow down and right, no clipping (the arrow pokes out of nothing, the shadow does).
    void setupView();
    // Places the table below (up) or above (down) the arrow band and reloads it.
    void layoutMenuTable();
    // Draws the outline for the arrow's tip; only the tip's x is used.
    void drawBackgroundLayer(kit::Point tip);
    kit::BezierPath backgroundPath(double tipX);

    // The arrow area is part of the background for its tap recogniser.
    bool blocksAncestorGesture(const kit::GestureRecognizer&) const override { return false; }

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

private:
    int rowCount() const { return viewModels ? static_cast<int>(viewModels->size()) : 0; }

    std::optional<DPConfiguration> m_configuration;
    std::shared_ptr<kit::TableView> m_menuTableView;
    std::shared_ptr<kit::ShapeLayer> m_backgroundLayer;
};
