/*
 * Builds one menu row from a model, with an icon and title or a title alone. The subviews are made
 * on first use, so a row that never had an image has no image view. setupCell does the whole
 * layout from the configured width and row height, not from the cell's bounds, because the panel
 * calls it before the table has sized the cell.
 */
#include "Views/DPPopOverMenuCell.h"

#include "Views/DPArrowMenuLayout.h"
#include "kit/image/NamedImage.h"

using namespace DPArrowMenuLayout;

DPPopOverMenuCell::DPPopOverMenuCell()
    : DPPopOverMenuCell(Style::Default, reuseIdentifierName)
{
}

DPPopOverMenuCell::DPPopOverMenuCell(Style style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier))
{
}

DPConfiguration& DPPopOverMenuCell::configuration()
{
    if (!m_configuration)
        m_configuration.emplace();
    return *m_configuration;
}

const std::shared_ptr<kit::ImageView>& DPPopOverMenuCell::iconImageView()
{
    if (!m_iconImageView) {
        m_iconImageView = std::make_shared<kit::ImageView>(kit::Rect {});
        m_iconImageView->setBackgroundColor(kit::Color::clear());
        m_iconImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
        contentView()->addSubview(m_iconImageView);
    }
    return m_iconImageView;
}

const std::shared_ptr<kit::Label>& DPPopOverMenuCell::nameLabel()
{
    if (!m_nameLabel) {
        m_nameLabel = std::make_shared<kit::Label>(kit::Rect {});
        m_nameLabel->setBackgroundColor(kit::Color::clear());
        contentView()->addSubview(m_nameLabel);
    }
    return m_nameLabel;
}

void DPPopOverMenuCell::setupCell(const std::shared_ptr<DPArrowMenuViewModel>& model)
{
    m_viewModel = model;
    setBackgroundColor(kit::Color::clear());

    const DPConfiguration& config = configuration();
    const double width = config.menuWidth;
    const double rowHeight = config.menuRowHeight;
    const std::string imageName = model && model->imageName ? *model->imageName : std::string();
    // A null model, a missing name and a name that yields no image all end in the layout without
    // an icon.
    kit::ImagePtr image = imageName.empty() ? nullptr : kit::namedImage(imageName);

    if (image) {
        if (config.ignoreImageOriginalColor)
            image = image->withRenderingMode(kit::Image::RenderingMode::AlwaysTemplate);
        auto& icon = iconImageView();
        icon->setTintColor(config.textColor);
        icon->setFrame({ cellMargin, (rowHeight - menuIconSize) / 2, menuIconSize, menuIconSize });
        icon->setImage(image);
        // With the defaults the icon spans 6 to 30 and the title starts at 36 with width 158,
        // ending at 194, which leaves 6 free on the right.
        nameLabel()->setFrame({ 2 * cellMargin + menuIconSize, (rowHeight - menuIconSize) / 2,
            width - menuIconSize - 3 * cellMargin, menuIconSize });
    } else {
        nameLabel()->setFrame({ cellMargin, 0, width - 2 * cellMargin, rowHeight });
    }

    auto& label = nameLabel();
    label->setFont(config.textFont);
    label->setTextColor(config.textColor);
    label->setTextAlignment(config.textAlignment);
    label->setText(model && model->title ? *model->title : std::string());
}
