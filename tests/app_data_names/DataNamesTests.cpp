// The app's own data names things the code must have: every menu type, list
// key and picture name in the shipped bundle (Branding/manifest.json,
// Branding/sections.json) and in the sample world (SampleData/settings.json,
// its radio and sound lists) is one the code answers or the bundle holds,
// and every picture name the code asks for is in the bundle. Pictures that
// tools/make-icons draws are committed in the bundle, so they count.
#include "PictureNameScan.h"

#include "App/AppScreens.h"
#include "App/SideMenuTableView.h"
#include "Core/IdMarks.h"
#include "Core/SectionItems.h"
#include "Radio/RadioCategoryViewController.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "Recording/RecordViewController.h"
#include "Views/IconGlyph.h"
#include "kit/base/Bundle.h"
#include "kit/image/NamedImage.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Known gaps, each owned by an open fault report; a name leaves this list
// when its picture lands (the test then says so).
// "zoom_in" and "zoom_out": the video player's zoom button draws the icon
// font's "expand" in their place (a title, not a picture), so adding the
// pictures alone would draw both; they come with the video player's work.
const std::set<std::string> dataNamesKnownMissingPictures = { "zoom_in", "zoom_out" };
const std::set<std::string> dataNamesKnownUnansweredTypes = {};

std::filesystem::path dataNamesSourceDir() { return KICKMORA_SOURCE_DIR; }

kit::Json dataNamesReadJson(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    auto json = kit::parseJson(text.str());
    return json ? *json : kit::Json();
}

// The data files with lists of section items, by the name a failure shows.
const std::vector<std::pair<std::string, std::filesystem::path>>& dataNamesFiles()
{
    static const std::vector<std::pair<std::string, std::filesystem::path>> files = {
        { "manifest", dataNamesSourceDir() / "Resources/Branding/manifest.json" },
        { "sections", dataNamesSourceDir() / "Resources/Branding/sections.json" },
        { "sample settings", dataNamesSourceDir() / "Resources/SampleData/settings.json" },
    };
    return files;
}

bool dataNamesPictureExists(const std::string& name)
{
    return kit::namedImageExists(name) || dataNamesKnownMissingPictures.count(name);
}

// A list of the data files and what each of its items must name; the rule
// gives the fault of one item, or nothing.
struct DataNamesRule {
    const char* list;
    std::function<std::optional<std::string>(const PlaylistItem&)> fault;
};

std::optional<std::string> dataNamesGlyph(const PlaylistItem& item)
{
    if (!item.icon || !iconGlyph(*item.icon))
        return "icon \"" + item.icon.value_or("") + "\" is no icon-font glyph";
    return std::nullopt;
}

std::optional<std::string> dataNamesType(const char* list, const PlaylistItem& item, bool answered)
{
    if (answered || dataNamesKnownUnansweredTypes.count(std::string(list) + "/" + item.type))
        return std::nullopt;
    return "type \"" + item.type + "\" (key \"" + item.key + "\") is answered by no code";
}

const std::vector<DataNamesRule>& dataNamesRules()
{
    static const std::vector<DataNamesRule> rules = {
        { "recordMenuItems", [](const PlaylistItem& item) -> std::optional<std::string> {
             if (auto fault = dataNamesType("recordMenuItems", item, RecordViewController::answersMenuType(item.type)))
                 return fault;
             // The menu tile shows the bundle picture of that name.
             if (!item.icon || !dataNamesPictureExists(*item.icon))
                 return "icon \"" + item.icon.value_or("") + "\" is no bundle picture";
             return std::nullopt;
         } },
        { "moreSections", [](const PlaylistItem& item) {
             return dataNamesType("moreSections", item, RadioCategoryViewController::answersSegment(item));
         } },
        { "sideMenu", [](const PlaylistItem& item) -> std::optional<std::string> {
             if (auto fault = dataNamesType("sideMenu", item, SideMenuTableView::answersType(item.type)))
                 return fault;
             return dataNamesGlyph(item);
         } },
        { "menuHeader", dataNamesGlyph },
        { "categorySections", dataNamesGlyph },
        { "tabbarControllerSections", [](const PlaylistItem& item) -> std::optional<std::string> {
             if (auto fault = dataNamesType("tabbarControllerSections", item, kit::Storyboard("Main").has(item.type)))
                 return fault;
             // The tab's picture is the bundle picture its "note" names.
             if (!item.note || !dataNamesPictureExists(*item.note))
                 return "note \"" + item.note.value_or("") + "\" is no bundle picture";
             return std::nullopt;
         } },
        { "soundCategoryItems", [](const PlaylistItem& item) -> std::optional<std::string> {
             // The source tag sits in "icon"; a local category is a list
             // file of the bundle's AppData, which the sample world fills.
             if (item.icon != "local" && item.icon != "firebase")
                 return "source \"" + item.icon.value_or("") + "\" is neither \"local\" nor \"firebase\"";
             if (item.icon == "local" && !kit::Bundle::main().path(item.key, "json", "AppData")
                 && !std::filesystem::exists(dataNamesSourceDir() / "Resources/SampleData/AppData" / (item.key + ".json")))
                 return "local list \"" + item.key + "\" is in neither the bundle nor the sample world";
             return std::nullopt;
         } },
    };
    return rules;
}

class DataNamesTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerAppScreens();
    }
};

TEST_F(DataNamesTest, EveryListItemNamesWhatTheCodeAnswersOrTheBundleHolds)
{
    std::vector<std::string> faults;
    for (const auto& [fileName, path] : dataNamesFiles()) {
        const kit::Json root = dataNamesReadJson(path);
        ASSERT_TRUE(root.is_object()) << path;
        for (const auto& rule : dataNamesRules()) {
            if (!root.contains(rule.list))
                continue;
            for (const auto& item : parseSectionItems(root[rule.list]))
                if (auto fault = rule.fault(item))
                    faults.push_back(fileName + " " + rule.list + " \"" + item.title + "\": " + *fault);
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Every picture name the sources hand to the bundle lookup, on whatever
// way it gets there (a menu row's picture, a helper that builds rows, a
// member set on one screen and looked up in another), is a bundle picture.
TEST_F(DataNamesTest, EveryPictureTheCodeAsksForIsInTheBundle)
{
    const PictureNameScan scan = PictureNameScan::ofFolder(dataNamesSourceDir() / "src");
    std::set<std::string> asked = scan.askedNames();
    // Picture file names spelled out anywhere in the code count too, but
    // the video site's own thumbnail names, never looked up in the bundle.
    const std::set<std::string> notBundleNames = { "default.jpg", "hqdefault.jpg" };
    const std::regex pictureFile(R"re("([A-Za-z0-9_@-]+\.(png|jpg|gif))")re");
    for (const auto& [path, text] : scan.sources) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const auto first = line.find_first_not_of(' ');
            if (first != std::string::npos && line.compare(first, 2, "//") == 0)
                continue;
            for (std::sregex_iterator name(line.begin(), line.end(), pictureFile), end; name != end; ++name)
                if (!notBundleNames.count((*name)[1]))
                    asked.insert((*name)[1]);
        }
    }
    // Tables of picture names the code hands over whole.
    for (const auto& row : AudioRecordItemViewCell::moreActions())
        if (row->imageName)
            asked.insert(*row->imageName);
    EXPECT_GT(asked.size(), 60u) << "the scan found too few names to be reading the sources";

    std::vector<std::string> missing;
    for (const auto& name : asked)
        if (!dataNamesPictureExists(name))
            missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// Every user-defaults key the sources declare is one the id-mark guard
// knows, so no id from outside data can stand in for it.
TEST_F(DataNamesTest, EverySettingsKeyTheCodeDeclaresIsGuarded)
{
    // Constants named like keys that name no user default: playlist keys,
    // a notification's payload key and name, media asset keys.
    const std::set<std::string> notSettingsKeys = { "categoryKey", "recentKey", "gcmMessageIDKey", "playableKey",
        "protectedContentKey", "updateNotiKey" };
    const std::regex declared(R"re((?:constexpr const char\*|std::string) (\w*(?:Key|KeyDefault)) = "([^"]+)")re");
    std::vector<std::string> unguarded;
    size_t found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataNamesSourceDir() / "src")) {
        if (entry.path().extension() != ".h" && entry.path().extension() != ".cpp")
            continue;
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line))
            for (std::sregex_iterator match(line.begin(), line.end(), declared), end; match != end; ++match) {
                if (notSettingsKeys.count((*match)[1]))
                    continue;
                ++found;
                if (!IdMarks::isAppSettingsKey((*match)[2].str()))
                    unguarded.push_back((*match)[1].str() + " = " + (*match)[2].str());
            }
    }
    EXPECT_GT(found, 20u) << "the scan found too few keys to be reading the sources";
    EXPECT_TRUE(unguarded.empty()) << ::testing::PrintToString(unguarded);
}

// A sound category names the section it belongs to in its "type", and the
// board of a category finds its sounds: for a "local" section, a group of
// the bundle file the section's key names; for a "firebase" one, a node
// under "sound-items". The shipped sections against the sample world.
TEST_F(DataNamesTest, EverySoundCategoryNamesItsSectionAndHasSounds)
{
    const auto sampleDir = dataNamesSourceDir() / "Resources/SampleData";
    const kit::Json categoryFile = dataNamesReadJson(sampleDir / "AppData/soundcategory.json");
    const kit::Json database = dataNamesReadJson(sampleDir / "database.json");
    ASSERT_TRUE(categoryFile.is_object() && database.is_object());
    const kit::Json& soundData = database["sound-data"];
    std::vector<std::string> faults;
    size_t categories = 0;
    for (const auto& [fileName, path] : dataNamesFiles()) {
        const kit::Json root = dataNamesReadJson(path);
        if (!root.contains("soundCategoryItems"))
            continue;
        for (const auto& section : parseSectionItems(root["soundCategoryItems"])) {
            const bool local = section.icon == "local";
            const kit::Json* listed = local ? &categoryFile : &soundData["sounds-category"];
            const kit::Json groups = local ? dataNamesReadJson(sampleDir / "AppData" / (section.key + ".json"))
                                           : soundData["sound-items"].value(section.key, kit::Json());
            if (!listed->contains(section.key)) {
                faults.push_back(fileName + " \"" + section.title + "\": no categories under \"" + section.key + "\"");
                continue;
            }
            for (const auto& [id, category] : (*listed)[section.key].items()) {
                ++categories;
                const std::string name = category.value("title", id);
                if (category.value("type", "") != section.key)
                    faults.push_back(name + ": type \"" + category.value("type", "") + "\" is not its section \"" + section.key + "\"");
                const std::string key = category.value("key", "");
                if (!groups.is_object() || !groups.contains(key) || groups[key].empty())
                    faults.push_back(name + ": no sounds under \"" + section.key + "/" + key + "\"");
            }
        }
    }
    EXPECT_GE(categories, 4u) << "the sample's categories were read";
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The allow-lists hold only gaps that are still open.
TEST_F(DataNamesTest, TheKnownGapsAreStillGaps)
{
    for (const auto& name : dataNamesKnownMissingPictures)
        EXPECT_FALSE(kit::namedImageExists(name)) << name << " is in the bundle now: take it off the known gaps";
    for (const auto& [fileName, path] : dataNamesFiles()) {
        const kit::Json root = dataNamesReadJson(path);
        if (!root.contains("moreSections"))
            continue;
        for (const auto& item : parseSectionItems(root["moreSections"])) {
            if (dataNamesKnownUnansweredTypes.count("moreSections/" + item.type)) {
                EXPECT_FALSE(RadioCategoryViewController::answersSegment(item))
                    << "the radio answers \"" << item.type << "\" now: take it off the known gaps";
            }
        }
    }
}

} // namespace
