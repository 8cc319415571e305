/*
 * Builds the tile's views in code under the nib's name, styles them from the theme and places them
 * by hand on each layout pass. loadNib() holds the views just until the content view has taken
 * them in. After that the cell has weak pointers to them, which is why the other methods lock a
 * pointer and test it before use.
 */
#include "Sports/Rank/PlayerCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"

PlayerCollectionViewCell::PlayerCollectionViewCell(const kit::Rect& frame)
    : kit::CollectionViewCell(frame)
    , placeholderImage(RowParts::shieldImage())
{
}

void PlayerCollectionViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto container = containerView())
        container->setBackgroundColor(theme.bgColor);
    if (auto photo = imvPlayerIcon()) {
        auto& layer = photo->layer();
        // The radius is half the photo's side, which layoutSubviews() sets to 2 * 25 = 50, so the
        // square becomes a circle. Resize the photo through photoRadius, or the two drift apart.
        layer.cornerRadius = photoRadius;
        layer.borderWidth = 1;
        // The highlight colour is optional; without one the border keeps the layer's own colour.
        if (theme.highlightColor)
            layer.borderColor = *theme.highlightColor;
        // Without clipping, the picture's square corners would show outside the round border.
        layer.masksToBounds = true;
    }
}

void PlayerCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    kit::Rect bounds = contentView()->bounds();
    double width = bounds.width();
    constexpr double inset = 12, photo = 2 * photoRadius, logo = 20;
    if (auto container = containerView())
        container->setFrame(bounds);
    if (auto rank = lblRankNumber())
        rank->setFrame({ inset, inset, 28, 20 });
    if (auto player = imvPlayerIcon())
        player->setFrame({ (width - photo) / 2, inset, photo, photo });
    // The logo is centred on the photo's right edge with both bottoms level. In a tile 140 wide
    // the photo spans x 45 to 95 and the logo x 85 to 105, y 42 to 62.
    if (auto team = imvTeamIcon())
        team->setFrame({ width / 2 + photoRadius - logo / 2, inset + photo - logo, logo, logo });
    // The text starts at 12 + 50 + 8 = 70, so the goals end at 70 + 36 + 22 = 128, inside a tile
    // 140 high.
    double textY = inset + photo + 8;
    if (auto name = lblPlayerName())
        name->setFrame({ inset, textY, width - 2 * inset, 18 });
    if (auto team = lblTeamName())
        team->setFrame({ inset, textY + 18, width - 2 * inset, 16 });
    if (auto goals = lblGoalNumber())
        goals->setFrame({ inset, textY + 36, width - 2 * inset, 22 });
}

std::shared_ptr<kit::View> PlayerCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<PlayerCollectionViewCell>(kit::Rect { 0, 0, 140, 140 });
    auto container = std::make_shared<kit::View>(cell->bounds());
    container->layer().cornerRadius = 8;
    auto rank = RowParts::label(appFont("-Bold", 15), kit::TextAlignment::Left);
    auto player = std::make_shared<kit::ImageView>(cell->placeholderImage);
    player->setContentMode(kit::ContentMode::ScaleAspectFill);
    auto team = std::make_shared<kit::ImageView>(cell->placeholderImage);
    team->setContentMode(kit::ContentMode::ScaleAspectFit);
    auto playerName = RowParts::label(appFont("-Semibold", 15), kit::TextAlignment::Center);
    auto teamName = RowParts::label(appFont("-Regular", 12), kit::TextAlignment::Center);
    teamName->setTextColor(secondaryTextColor());
    auto goals = RowParts::label(appFont("-Bold", 17), kit::TextAlignment::Center);

    // Added before its siblings so that it lies behind them; the team logo likewise follows the
    // photo it overlaps.
    cell->contentView()->addSubview(container);
    std::pair<std::shared_ptr<kit::View>, const char*> views[] = { { rank, "lblRankNumber" },
        { player, "imvPlayerIcon" }, { team, "imvTeamIcon" }, { playerName, "lblPlayerName" },
        { teamName, "lblTeamName" }, { goals, "lblGoalNumber" } };
    container->setIdentifier("containerView");
    for (auto& [view, identifier] : views) {
        view->setIdentifier(identifier);
        cell->contentView()->addSubview(view);
    }
    // awakeFromNib() reaches the views through these pointers, so they must be set first.
    cell->m_containerView = container;
    cell->m_lblRankNumber = rank;
    cell->m_imvPlayerIcon = player;
    cell->m_imvTeamIcon = team;
    cell->m_lblPlayerName = playerName;
    cell->m_lblTeamName = teamName;
    cell->m_lblGoalNumber = goals;
    cell->awakeFromNib();
    return cell;
}
