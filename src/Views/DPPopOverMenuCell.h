// DPPopOverMenuCell: one row of the arrow menu, built in code: an optional
// icon (tinted in the text colour) and a title. Without an image the title
// spans the whole row.
#pragma once

#include "Views/DPArrowMenuViewModel.h"
#include "Views/DPConfiguration.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

class DPPopOverMenuCell : public kit::TableViewCell {
public:
    static constexpr const char* reuseIdentifierName = "DPPopOverMenuCell";

    DPPopOverMenuCell();
    explicit DPPopOverMenuCell(Style style, std::string reuseIdentifier = reuseIdentifierName);

    void setupCell(const std::shared_ptr<DPArrowMenuViewModel>& model);

    const std::shared_ptr<DPArrowMenuViewModel>& viewModel() const { return m_viewModel; }
    DPConfiguration& configuration();
    const std::shared_ptr<kit::ImageView>& iconImageView();
    const std::shared_ptr<kit::Label>& nameLabel();

private:
    std::shared_ptr<DPArrowMenuViewModel> m_viewModel;
    std::optional<DPConfiguration> m_configuration;
    std::shared_ptr<kit::ImageView> m_iconImageView;
    std::shared_ptr<kit::Label> m_nameLabel;
};
