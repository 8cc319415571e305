/*
 * Builds a standings row, fills its texts, colours its place square and loads its logo. The screen
 * drives these as separate steps, and prepareForReuse() resets just the logo, so texts and place
 * colour last until the next call that sets them. Column positions come from RankColumns, which
 * the header view uses too.
 */
#include "Sports/Rank/RankViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Core/Constant.h"
#include "Sports/Rank/RankColumns.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/net/Url.h"

// Half alpha lets the row's background show through the square.
kit::Color RankViewCell::greenColor() { return colorFromHexString("66CC00", 0.5); }
kit::Color RankViewCell::cyanColor() { return kit::Color::cyan().withAlpha(0.5); }
kit::Color RankViewCell::redColor() { return kit::Color::rgba(1, 0, 0); }

RankViewCell::RankViewCell(std::string identifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(identifier))
{
}

void RankViewCell::awakeFromNib()
{
    // Clear, so a half-transparent content background shows the table behind it.
    setBackgroundColor(kit::Color::clear());
    if (auto rank = vRank())
        rank->setBackgroundColor(kit::Color::clear());
    contentView()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
}

void RankViewCell::configure(const RankItem& item)
{
    // Pairs each label with a pointer into the item, which is read before the call returns, so no
    // text is copied into the table.
    std::pair<std::shared_ptr<kit::Label>, const std::string*> texts[] = { { lblTeamName(), &item.teamName },
        { lblP(), &item.mathNumber }, { lblWon(), &item.win }, { lblDraw(), &item.draw }, { lblLose(), &item.lose },
        { lblFA(), &item.rankFA }, { lblPoint(), &item.point } };
    for (auto& [label, text] : texts)
        if (label)
            label->setText(*text);
    if (auto number = lblRankNumber())
        number->setText(std::to_string(item.rankNumber));
}

// Each early return leaves the current picture and any running load as they were. Clearing them is
// the job of prepareForReuse(), not of a call with show set to false.
void RankViewCell::setLogo(bool show, const std::string& url)
{
    if (!show)
        return;
    auto parsed = kit::Url::fromString(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https"))
        return;
    auto logo = imgLogo();
    if (!logo || !RowParts::shieldImage())
        return;
    // The token is kept in the cell so that prepareForReuse() can drop the load; a new logo
    // replaces the earlier token.
    m_logoLoad = RowParts::loadTeamLogo(*logo, url);
}

// The order of the tests settles overlaps. With 20 teams, places 18 to 20 are red, being above 17.
// With 6 teams the red rule starts above 3, but 4 is already green and 5 cyan, so just 6 turns
// red. Every branch sets a colour, so a recycled row cannot keep its old one.
void RankViewCell::setRankColor(long long rankNumber, long long teamCount)
{
    auto rank = vRank();
    if (!rank)
        return;
    if (rankNumber <= 4)
        rank->setBackgroundColor(greenColor());
    else if (rankNumber == 5)
        rank->setBackgroundColor(cyanColor());
    else if (rankNumber > teamCount - 3)
        rank->setBackgroundColor(redColor());
    else
        rank->setBackgroundColor(kit::Color::clear());
}

void RankViewCell::setShortTableRankColor(long long rankNumber)
{
    // The clear case is set explicitly, as a recycled square may still be green.
    if (auto rank = vRank())
        rank->setBackgroundColor(rankNumber <= 2 ? greenColor() : kit::Color::clear());
}

void RankViewCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    // The load is dropped before the picture is cleared, so the old row's logo has no claim on the
    // emptied view.
    m_logoLoad = {};
    if (auto logo = imgLogo())
        logo->setImage(nullptr);
}

void RankViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    kit::Rect bounds = contentView()->bounds();
    double height = bounds.height();
    auto columns = RankColumns::forWidth(bounds.width());
    // The square is limited by the row's height, with 4 points free above and below. In a row 45
    // high, a phone gets min(28, 37) = 28; a pad gets min(42, 37) = 37, centred in its 42-wide
    // column at x 10.5.
    double square = std::min(columns.placeWidth, height - 8);
    kit::Rect place { columns.place + (columns.placeWidth - square) / 2, (height - square) / 2, square, square };
    if (auto rank = vRank())
        rank->setFrame(place);
    if (auto number = lblRankNumber())
        number->setFrame(place);
    if (auto logo = imgLogo())
        logo->setFrame({ columns.logo, (height - columns.logoWidth) / 2, columns.logoWidth, columns.logoWidth });
    if (auto name = lblTeamName())
        name->setFrame({ columns.name, 0, columns.nameWidth, height });
    // Same columns as the titles in RankHeaderView, so a change of order must be made in both.
    std::pair<std::shared_ptr<kit::Label>, std::pair<double, double>> figures[] = {
        { lblP(), { columns.played, columns.numberWidth } }, { lblWon(), { columns.won, columns.numberWidth } },
        { lblDraw(), { columns.drawn, columns.numberWidth } }, { lblLose(), { columns.lost, columns.numberWidth } },
        { lblFA(), { columns.goals, columns.goalsWidth } }, { lblPoint(), { columns.points, columns.pointsWidth } }
    };
    for (auto& [label, column] : figures)
        if (label)
            label->setFrame({ column.first, 0, column.second, height });
}

std::shared_ptr<kit::View> RankViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<RankViewCell>();
    cell->setFrame({ 0, 0, 375, 45 });
    cell->contentView()->setFrame(cell->bounds());
    auto& content = *cell->contentView();
    double size = isIPad() ? 16 : 13;

    auto rank = std::make_shared<kit::View>();
    rank->layer().cornerRadius = 4;
    auto number = RowParts::label(appFont("-Semibold", size), kit::TextAlignment::Center);
    auto logo = std::make_shared<kit::ImageView>();
    logo->setContentMode(kit::ContentMode::ScaleAspectFit);
    auto name = RowParts::label(appFont("-Regular", size + 1), kit::TextAlignment::Left);
    // A factory, because each column needs a label object of its own.
    auto figure = [&] { return RowParts::label(appFont("-Regular", size), kit::TextAlignment::Center); };
    auto played = figure(), won = figure(), drawn = figure(), lost = figure(), goals = figure();
    auto points = RowParts::label(appFont("-Bold", size), kit::TextAlignment::Center);

    // The order is also the stacking order: the coloured square comes first so that the number,
    // which shares its frame, is drawn on top.
    std::pair<std::shared_ptr<kit::View>, const char*> views[] = { { rank, "vRank" }, { number, "lblRankNumber" },
        { logo, "imgLogo" }, { name, "lblTeamName" }, { played, "lblP" }, { won, "lblWon" }, { drawn, "lblDraw" },
        { lost, "lblLose" }, { goals, "lblFA" }, { points, "lblPoint" } };
    for (auto& [view, identifier] : views) {
        view->setIdentifier(identifier);
        content.addSubview(view);
    }
    // Set before awakeFromNib(), which clears the square through m_vRank.
    cell->m_vRank = rank;
    cell->m_lblRankNumber = number;
    cell->m_imgLogo = logo;
    cell->m_lblTeamName = name;
    cell->m_lblP = played;
    cell->m_lblWon = won;
    cell->m_lblDraw = drawn;
    cell->m_lblLose = lost;
    cell->m_lblFA = goals;
    cell->m_lblPoint = points;
    cell->awakeFromNib();
    return cell;
}
