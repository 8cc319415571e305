// The picture-name scan on small planted sources: each row is one way a
// name reaches the bundle lookup (or one way it does not), and the scan must
// find exactly the names that do.
#include "PictureNameScan.h"

#include <gtest/gtest.h>

namespace {

// Rows are filled by position, so the order of these fields has to match the braces in the table
// below.
struct ScanRow {
    const char* way;
    // The paths are only keys and no file is opened, but folder and stem matter: "a/Cell.h" and
    // "a/Cell.cpp" share the place "a/Cell", which lets placeholderName in the header be found
    // from the call in the other.
    std::map<std::filesystem::path, std::string> sources;
    std::set<std::string> asked;
};

// The helper row takes the most rounds: the lookup reads the member imageName, Row's constructor
// takes that as argument 1, make_shared<Row>(title, image) hands it image, and image is argument 1
// of miniRow, whose caller gives "up-arrow". "Full" is argument 0 and stays out.
TEST(PictureNameScanTest, FollowsEveryWayANameReachesTheLookup)
{
    // In the last row the line break inside the raw string matters: it ends the "//" comment, and
    // without it f() would be blanked along with the prose.
    const ScanRow rows[] = {
        { "written into the call, both branches of a choice",
            { { "a/Cell.cpp", R"(void f() { b->setImage(kit::namedImage(on ? "pause" : "play")); })" } },
            { "pause", "play" } },
        { "through a local variable and a constant of the class",
            { { "a/Cell.h", R"(constexpr const char* placeholderName = "sound";)" },
                { "a/Cell.cpp", R"(void f() { auto p = kit::namedImage(placeholderName); std::string n = big ? "circle_m" : "circle_s"; kit::namedImage(n); })" } },
            { "sound", "circle_m", "circle_s" } },
        { "a menu row's picture, through the row's member and constructor",
            { { "v/Row.h", R"(struct Row { Row(std::optional<std::string> title, std::optional<std::string> imageName) : imageName(std::move(imageName)) { } std::optional<std::string> imageName; };)" },
                { "v/MenuCell.cpp", R"(void f(Row* model) { const std::string imageName = model && model->imageName ? *model->imageName : std::string(); kit::namedImage(imageName); })" },
                { "m/Menu.cpp", R"(auto rows() { return { std::make_shared<Row>("Remove", "trash") }; } void g(Row& row) { row.imageName = done ? "tick" : "save"; })" } },
            { "trash", "tick", "save" } },
        { "a helper that builds menu rows",
            { { "v/Row.h", R"(struct Row { Row(std::optional<std::string> title, std::optional<std::string> imageName) : imageName(std::move(imageName)) { } std::optional<std::string> imageName; };)" },
                { "v/MenuCell.cpp", R"(void f(Row& model) { kit::namedImage(*model.imageName); })" },
                { "m/Mini.cpp", R"(std::shared_ptr<Row> miniRow(const char* title, const char* image) { return std::make_shared<Row>(title, image); } void g() { rows.push_back(miniRow("Full", "up-arrow")); })" } },
            { "up-arrow" } },
        { "not: comments, conditions, pieces of a built name, titles, data fields",
            { { "a/Cell.cpp", R"(// kit::namedImage("prose")
void f() { kit::namedImage(text == "cond" ? "shown" : "other"); kit::namedImage(std::string("ic_") + kind); kit::namedImage(*item.icon); item.icon = "glyph"; })" },
                { "v/Row.h", R"(struct Row { Row(std::optional<std::string> title, std::optional<std::string> imageName); };)" },
                { "v/MenuCell.cpp", R"(void f(Row& model) { kit::namedImage(*model.imageName); })" },
                { "m/Menu.cpp", R"(auto r = std::make_shared<Row>("Title", "pic");)" } },
            { "shown", "other", "pic" } },
    };
    for (const auto& row : rows) {
        // A new scan for each row keeps the default notFollowed, which is what leaves "glyph" out
        // through item.icon.
        PictureNameScan scan;
        scan.sources = row.sources;
        // Whole sets are compared, so a name too many fails like a missing one, and the remaining
        // rows still run.
        EXPECT_EQ(scan.askedNames(), row.asked) << row.way;
    }
}

} // namespace
