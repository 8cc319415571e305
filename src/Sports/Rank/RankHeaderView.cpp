/*
 * Fills the header with column titles and keeps them on the same columns as the table's rows. Both
 * constructors go through setup(), which sizes the header, registers the nibs and loads its own by
 * name. loadNib() tags each label with an identifier, and the content view's layout finds the
 * labels again by that tag.
 */
#include "Sports/Rank/RankHeaderView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Rank/RankColumns.h"
#include "Sports/Rank/RankNibs.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"

namespace {

// The titles lay themselves out from the header's width, as the rows do.
class RankHeaderContent : public kit::View {
public:
    using kit::View::View;

    void layoutSubviews() override
    {
        kit::View::layoutSubviews();
        auto columns = RankColumns::forWidth(bounds().width());
        double height = bounds().height();
        // The team title covers the logo column as well as the name: at width 375 on a phone it
        // runs from 44 to 195.
        const std::pair<const char*, std::pair<double, double>> places[] = {
            { "lblRank", { columns.place, columns.placeWidth } },
            { "lblTeam", { columns.logo, columns.played - columns.logo } },
            { "lblP", { columns.played, columns.numberWidth } }, { "lblWon", { columns.won, columns.numberWidth } },
            { "lblDraw", { columns.drawn, columns.numberWidth } }, { "lblLose", { columns.lost, columns.numberWidth } },
            { "lblFA", { columns.goals, columns.goalsWidth } }, { "lblPoint", { columns.points, columns.pointsWidth } },
        };
        // A child whose identifier is not in the table keeps the frame it has, so a title added in
        // loadNib() needs an entry here too.
        for (auto& child : subviews())
            for (const auto& [identifier, column] : places)
                if (child->identifier() == identifier)
                    child->setFrame({ column.first, 0, column.second, height });
    }
};

} // namespace

double RankHeaderView::height() { return isIPad() ? 30 : 25; }

RankHeaderView::RankHeaderView()
    : kit::View(kit::Rect {})
{
    setup();
}

RankHeaderView::RankHeaderView(const kit::Rect& frame)
    : kit::View(frame)
{
    setup();
}

void RankHeaderView::setup()
{
    // This replaces the whole frame, so one passed to the constructor has no lasting effect on
    // position or size; move the header after making it.
    setFrame({ 0, 0, screenBounds().width(), height() });
    // Must come before the load, which looks the builder up by name.
    registerRankNibs();
    kit::Nib::loadInto(nibName, *this);
}

std::shared_ptr<kit::View> RankHeaderView::loadNib(kit::Responder*)
{
    auto content = std::make_shared<RankHeaderContent>(kit::Rect { 0, 0, screenBounds().width(), height() });
    content->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    kit::Font font = appFont("-Semibold", isIPad() ? 14 : 12);
    const std::pair<const char*, const char*> titles[] = { { "lblRank", "#" }, { "lblTeam", "Team" }, { "lblP", "P" },
        { "lblWon", "W" }, { "lblDraw", "D" }, { "lblLose", "L" }, { "lblFA", "F-A" }, { "lblPoint", "Pts" } };
    for (const auto& [identifier, title] : titles) {
        // The string_view makes this compare characters; == on two plain char pointers would
        // compare addresses.
        auto label = makeLabel(font, std::string_view(identifier) == "lblTeam" ? kit::TextAlignment::Left
                                                                               : kit::TextAlignment::Center);
        label->setText(title);
        label->setTextColor(secondaryTextColor());
        label->setIdentifier(identifier);
        content->addSubview(label);
    }
    return content;
}
