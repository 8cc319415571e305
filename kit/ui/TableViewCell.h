// TableViewCell: a row of a table. Content goes in contentView; the default
// styles fill textLabel, detailTextLabel and imageView (made on first use).
// A touch that ends in the cell selects its row through the table, unless a
// recogniser (the table's scrolling) took the touch.
#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ReusableView.h"

#include <memory>
#include <optional>

namespace kit {

class TableView;

class TableViewCell : public ReusableView {
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

    explicit TableViewCell(Style style = Style::Default, std::string reuseIdentifier = {});

    Style style() const { return m_style; }
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    SelectionStyle selectionStyle = SelectionStyle::Default;
    AccessoryType accessoryType = AccessoryType::None;
    void setAccessoryView(std::shared_ptr<View>);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setBackgroundView(std::shared_ptr<View>);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View>);
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    std::optional<EdgeInsets> separatorInset;
    int indentationLevel = 0;
    // Room the table keeps free at the row's trailing end (its section
    // index strip); the content view and accessory stop short of it.
    void setTrailingReserve(double width);
    double trailingReserve() const { return m_trailingReserve; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // The table the cell is shown in, if any.
    TableView* tableView() const;

    void prepareForReuse() override;
    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch*>&) override;
    void touchesEnded(const std::vector<Touch*>&) override;
    void touchesCancelled(const std::vector<Touch*>&) override;

private:
    void updateBackgrounds();
    Style m_style;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
    double m_trailingReserve = 0;
};

} // namespace kit
