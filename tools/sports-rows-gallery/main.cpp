// sports-rows-gallery: draws the football rows, the day header, the fixture
// tile and the strips with sample matches and the built-in theme, on the
// phone, notch phone and pad profiles, one PNG per view and profile, to
// check their look without running the app.
//
// Usage: sports-rows-gallery OUTPUT_FOLDER
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Sports/Matches/HotMatchViewCell.h"
#include "Sports/Matches/LiveViewCell.h"
#include "Sports/Matches/MatchLiveCell.h"
#include "Sports/Matches/MatchViewCell.h"
#include "Sports/Matches/ScoreHeaderCellView.h"
#include "Sports/RowNibs/SportsRowNibs.h"
#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleViewCell.h"
#include "kit/draw/Drawing.h"
#include "kit/image/ImageIO.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Builds one match from fixed league, date, time and playing time, so rows differ only in id,
// status, teams and scores. Without score arguments fs_A and fs_B stay empty optionals, which is
// how the fixtures and the cancelled match are made.
std::shared_ptr<Match> sample(const std::string& id, const char* status, const char* home, const char* away,
    std::optional<std::string> scoreA = {}, std::optional<std::string> scoreB = {})
{
    auto match = std::make_shared<Match>();
    match->matchId = id;
    match->leagueId = "17";
    match->leagueName = "Premier League";
    match->status = status;
    match->playingTime = "67";
    match->date_utc = "2026-12-14";
    match->time_utc = "19:45:00";
    match->team_A_name = home;
    match->team_B_name = away;
    match->fs_A = scoreA;
    match->fs_B = scoreB;
    return match;
}

// Asks the main screen on each call instead of keeping the value, because main switches the device
// profile between rounds.
double width() { return kit::Screen::main().bounds().width(); }

// Plain root view, as wide as the current screen, in the theme's background colour, or black when
// the theme sets none.
std::shared_ptr<kit::View> backdrop(double height)
{
    auto view = std::make_shared<kit::View>(kit::Rect { 0, 0, width(), height });
    view->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor.value_or(kit::Color::black()));
    return view;
}

// Rows stacked as a table would place them, each the screen's width.
std::shared_ptr<kit::View> stack(const std::vector<std::shared_ptr<kit::View>>& rows)
{
    // The heights are summed in a first pass because the backdrop needs its full height when it is
    // created. Rows 40 and 60 high, for example, give a root 100 high with the rows at y 0 and 40.
    double height = 0;
    for (auto& row : rows)
        height += row->frame().height();
    auto root = backdrop(height);
    double y = 0;
    for (auto& row : rows) {
        // Each row keeps the height it came with; only its origin and width are replaced.
        double rowHeight = row->frame().height();
        row->setFrame({ 0, y, width(), rowHeight });
        // The content view is fitted by hand, after setFrame, so that it matches the cell's new
        // bounds. Rows that are not table cells fail the cast and skip this.
        if (auto cell = std::dynamic_pointer_cast<kit::TableViewCell>(row))
            cell->contentView()->setFrame(cell->bounds());
        root->addSubview(row);
        y += rowHeight;
    }
    return root;
}

std::shared_ptr<kit::View> matchRow(const std::shared_ptr<Match>& match)
{
    // Only the exact status "Playing" picks the live nib; "Fixture", "Played" and "Cancelled" all
    // use the ordinary one.
    auto cell = kit::Nib::load<MatchViewCell>(match->status == "Playing" ? MatchViewCell::liveNibName : MatchViewCell::nibName);
    cell->configure(match);
    return cell;
}

// Pairs each view name with a function that builds it. Building is delayed until the call so that
// every view is made afresh under the profile then in force. The name also becomes the start of
// the PNG's file name.
std::vector<std::pair<std::string, std::function<std::shared_ptr<kit::View>()>>> views()
{
    return {
        { "MatchViewCell",
            [] {
                auto header = std::make_shared<ScoreHeaderCellView>();
                header->lblLeageName()->setText("Today, Mon Dec 14");
                auto cancelled = sample("4", "Cancelled", "Eastfield", "Lakeside Town");
                return stack({ header, matchRow(sample("1", "Fixture", "Harbour City", "Northgate Rovers")),
                    matchRow(sample("2", "Playing", "Riverside", "Old Market", "1", "0")),
                    matchRow(sample("3", "Played", "Westbrook United", "Kingsway", "2", "3")), matchRow(cancelled) });
            } },
        { "HotAndLiveRows",
            [] {
                // These three rows get their label texts directly instead of through a Match. The
                // result of lock() is used untested, so each nib has to connect the labels named
                // here.
                auto hot = kit::Nib::load<HotMatchViewCell>(HotMatchViewCell::nibName);
                hot->lblLeageName.lock()->setText("Premier League");
                hot->lblTime.lock()->setText("67'");
                hot->lblTeamA.lock()->setText("Riverside");
                hot->lblTeamB.lock()->setText("Old Market");
                hot->lblScore.lock()->setText("1 - 0");
                auto bell = kit::Nib::load<MatchLiveCell>(MatchLiveCell::nibName);
                bell->lblLeageName.lock()->setText("Premier League");
                bell->lblTime.lock()->setText("19:45");
                bell->lblTeamA.lock()->setText("Harbour City");
                bell->lblTeamB.lock()->setText("Northgate");
                bell->lblScore.lock()->setText("? - ?");
                auto live = kit::Nib::load<LiveViewCell>(LiveViewCell::nibName);
                live->lblPlayingTime.lock()->setText("67'");
                live->lblMatchName.lock()->setText("Riverside - Old Market");
                live->lblScore.lock()->setText("1 - 0");
                return stack({ hot, bell, live });
            } },
        { "ScheduleCollectionViewCell",
            [] {
                // The tile has its own size, so it is placed by hand; stack would stretch it to
                // the screen's width. The height of 130 leaves 10 above and below the 110 high
                // tile.
                auto root = backdrop(130);
                auto tile = kit::Nib::load<ScheduleCollectionViewCell>(ScheduleCollectionViewCell::nibName);
                auto match = sample("5", "Fixture", "Harbour City", "Northgate Rovers");
                match->isAddedNoti = true;
                tile->configure(match);
                tile->setFrame({ 16, 10, 290, 110 });
                root->addSubview(tile);
                return root;
            } },
        { "HomeScheduleCollectionViewCell",
            [] {
                auto strip = kit::Nib::load<HomeScheduleCollectionViewCell>(HomeScheduleCollectionViewCell::nibName);
                strip->scheduleItems() = { sample("6", "Fixture", "Harbour City", "Northgate Rovers"),
                    sample("7", "Fixture", "Riverside", "Old Market"), sample("8", "Fixture", "Westbrook United", "Kingsway") };
                // Reload comes after the items are assigned, so the collection view is filled from
                // the new list before the strip is drawn.
                strip->scheduleCollectionView()->reloadData();
                return stack({ strip });
            } },
        { "ScheduleViewCell",
            [] {
                auto strip = kit::Nib::load<ScheduleViewCell>(ScheduleViewCell::nibName);
                strip->scheduleItems() = { sample("9", "Fixture", "Eastfield", "Lakeside Town"),
                    sample("10", "Fixture", "Harbour City", "Kingsway"), sample("11", "Fixture", "Riverside", "Westbrook") };
                strip->scheduleCollectionView()->reloadData();
                return stack({ strip });
            } },
    };
}

} // namespace

// Exits with 2 on a wrong argument count, 1 when the manifest is not applied or any picture fails,
// and 0 when all are written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sports-rows-gallery OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    // Creates missing parent folders too and accepts a folder that already exists; other failures
    // throw.
    std::filesystem::create_directories(out);
    kit::installDrawing();
    if (!CMSConfig::applyManifest([] { }))
        return 1;
    // Has to come before the first builder runs, since the builders load their cells by nib name.
    registerSportsRowNibs();
    bool ok = true;
    for (auto& [profileName, profile] : { std::pair { "phone", kit::DeviceProfile::phone() },
             std::pair { "notch", kit::DeviceProfile::notchPhone() }, std::pair { "pad", kit::DeviceProfile::pad() } }) {
        // The profile is set and the screen constants reset before any view is built, so that
        // layout uses the new screen's sizes.
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        for (auto& [name, make] : views()) {
            auto view = make();
            auto image = kit::Renderer::renderView(*view);
            // Joins view and profile, as in "MatchViewCell-phone.png", so the profiles do not
            // overwrite each other's pictures.
            auto path = out / (name + "-" + profileName + ".png");
            // The image is tested before it is dereferenced. A failure is reported and remembered
            // in ok, but the loop goes on, so one bad view does not hold back the rest.
            if (!image || !kit::writePNG(*image, path)) {
                std::fprintf(stderr, "sports-rows-gallery: cannot draw %s\n", path.c_str());
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
