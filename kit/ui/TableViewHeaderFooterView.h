// TableViewHeaderFooterView: a section header or footer of a table, with a
// text label (the table makes one for a section title) and a content view.
#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/ReusableView.h"

#include <memory>

namespace kit {

class TableViewHeaderFooterView : public ReusableView {
public:
    TableViewHeaderFooterView();
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    const std::shared_ptr<Label>& textLabel() const { return m_textLabel; }
    void layoutSubviews() override;

private:
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
};

} // namespace kit
