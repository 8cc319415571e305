// The sound tiles and rows: subtitles, the more menu by download state, and
// what a download or a removal writes, against a loopback server.
#include "../kit_media/MediaFixtures.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Core/StoreContainer.h"
#include "Radio/RadioModel.h"
#include "Sounds/CarouselItemCollectionViewCell.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sounds/SoundViewCell.h"
#include "Views/DPArrowMenu.h"
#include "kit/base/AppPaths.h"
#include "kit/base/UserDefaults.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit::testing::LoopbackServer;
using kit::testing::ScriptedReply;

// A short sound as a server sends it (downloads keep only audio that decodes).
ScriptedReply soundReply(const std::string& name)
{
    // The tone is made as a real file, read back into memory and deleted, so the reply holds the
    // sole copy. If the read fails, the body is empty and would not decode as audio.
    const auto made = kit::testing::makeTone(name, 0.5);
    auto bytes = kit::readFile(made);
    std::filesystem::remove(made);
    return ScriptedReply::text(bytes.value_or(""));
}

// One call to the shell's badge hook, kept as it came. An absent value stays distinct from an
// empty text.
struct Badge {
    std::optional<std::string> value;
    std::string type;
};

// Keeps the ids in the order the tile reported them, so comparing with a one-element vector also
// shows that a callback did not come twice.
class ReloadRecorder : public SoundCollectionViewCellDelegate {
public:
    void didSelectedPlayWithRadioItem(const RadioItem& sound) override { played.push_back(sound.channelID); }
    void reloadSoundDataWithSoundItem(const RadioItem& sound) override { reloaded.push_back(sound.channelID); }
    std::vector<std::string> played;
    std::vector<std::string> reloaded;
};

class CarouselRecorder : public CarouselItemCollectionViewCellDelegate {
public:
    void didSelectedPlaySoundItem(const RadioItem& sound) override { played.push_back(sound.channelID); }
    std::vector<std::string> played;
};

// Puts cells in a real window with a fake shell, an analytics sink and a loopback server, so that
// a test can follow a menu choice through to the file, the setting, the badge and the event it
// leaves behind.
class SoundTileTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        CMSConfig::settings().isEnableDownloadAudio = true;
        // The menu is one shared object, so a menu left open by an earlier test would otherwise
        // carry over into this one.
        DPArrowMenu::resetShared();
        window->setFrame(kit::Screen::main().bounds());
        window->makeKeyAndVisible();
        // The hook captures this fixture and appends to its badges, so it must not be called once
        // the fixture is gone.
        FakeShell::installed().setTabBadge = [this](const std::optional<std::string>& value,
                                                    const std::string& type) { badges.push_back({ value, type }); };
        kit::Analytics::addSink(sink);
        server = std::make_unique<LoopbackServer>();
    }
    void TearDown() override
    {
        // The server goes first, while the base fixture's surroundings still exist.
        server.reset();
        UITest::TearDown();
    }

    // The last part of the path becomes the stored file name: "/s/bark.mp3" ends up as "bark.mp3"
    // in the documents folder and in the setting named by the id. Sounds that must not share a
    // file need different paths.
    RadioItem sound(const std::string& id, const std::string& path = "/s/bark.mp3")
    {
        RadioItem item;
        item.channelID = id;
        item.channelName = "Bark";
        item.channelUrl = server->url(path);
        item.type = "pets";
        item.frequency = "Dog";
        item.channelContent = "A dog";
        return item;
    }
    // The view must really be a Cell: a failed cast gives null, and the next line would
    // dereference it. Layout is forced here so that the cell has its final frames before a test
    // acts on it.
    template <typename Cell>
    std::shared_ptr<Cell> place(std::shared_ptr<kit::View> view)
    {
        auto cell = std::dynamic_pointer_cast<Cell>(view);
        cell->setFrame({ 0, 100, 365, 125 });
        window->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
    // Goes through configureCell, the board's way of filling the tile. The home tile uses
    // configure on the same class and shows a different subtitle.
    std::shared_ptr<SoundCollectionViewCell> tile(const RadioItem& item)
    {
        auto cell = place<SoundCollectionViewCell>(SoundCollectionViewCell::loadNib(nullptr));
        cell->configureCell(item);
        return cell;
    }
    std::shared_ptr<CarouselItemCollectionViewCell> carouselTile(const RadioItem& item)
    {
        auto cell = place<CarouselItemCollectionViewCell>(CarouselItemCollectionViewCell::loadNib(nullptr));
        cell->configure(item);
        return cell;
    }
    // Picks a row of the open menu and lets its dismissal finish.
    void choose(int row)
    {
        // A failed assertion here leaves this helper but not the calling test, which then goes on
        // with no row chosen. Row -1 closes the menu without a choice.
        ASSERT_TRUE(DPArrowMenu::shared()->isOnScreen());
        DPArrowMenu::shared()->finishWithSelectedIndex(row);
        runFor(1);
    }
    // Writes each row as "title|image", for instance "Remove|trash", so one comparison covers both
    // texts and the order of rows. A menu that was never built gives an empty list.
    static std::vector<std::string> titles(const std::optional<DPArrowMenuViewModels>& rows)
    {
        std::vector<std::string> result;
        if (rows)
            for (const auto& row : *rows)
                result.push_back(row->title.value_or("") + "|" + row->imageName.value_or(""));
        return result;
    }
    // Events without a content_type give an empty string, so positions still match the order of
    // logging and back() is the latest event.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    static std::vector<std::string> recordIds()
    {
        std::vector<std::string> ids;
        for (const auto& item : CoreDataModel::shared().loadAudioRecordItems())
            ids.push_back(item.channelID);
        return ids;
    }
    static bool hasDocument(const std::string& name) { return std::filesystem::exists(kit::AppPaths::documents() / name); }
    // Stopping the spinner is taken as the end of the download, whether it succeeded or failed.
    // The extra second lets work queued behind it finish before the test looks at the results.
    void waitForSpinner(const std::shared_ptr<kit::ActivityIndicatorView>& spinner)
    {
        ASSERT_TRUE(runUntilDone([&] { return !spinner->isAnimating(); }));
        runFor(1);
    }

    std::vector<Badge> badges;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(SoundTileTest, SubtitlesAcrossTheFamily)
{
    struct Row {
        std::string type;
        std::string frequency;
        std::string homeTile;
        std::string boardTile;
        std::string searchRow;
    };
    // The board's tile leaves out an empty part; the search row reads
    // type, ", " and frequency whatever they hold.
    const Row rows[] = {
        { "pets", "Dog", "Dog", "pets, Dog", "pets, Dog" },
        { "", "Dog", "Dog", "Dog", ", Dog" },
        { "sound", "", "", "sound", "sound, " },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type + "|" + row.frequency);
        auto item = sound("s1");
        item.type = row.type;
        item.frequency = row.frequency;
        // The same class is placed twice for each row, once through configure and once through
        // tile(), because the two ways give different subtitles: "Dog" and "pets, Dog" for the
        // first row.
        auto home = place<SoundCollectionViewCell>(SoundCollectionViewCell::loadNib(nullptr));
        home->configure(item);
        EXPECT_EQ(home->lblSubtitle.lock()->text(), row.homeTile);
        EXPECT_EQ(tile(item)->lblSubtitle.lock()->text(), row.boardTile);
        auto search = std::dynamic_pointer_cast<SoundViewCell>(SoundViewCell::loadNib(nullptr));
        search->configure(item);
        EXPECT_EQ(search->lblSubtitle.lock()->text(), row.searchRow);
        EXPECT_EQ(search->lblTitle.lock()->text(), "Bark");
    }
}

// The search row lies on the search list's dark background: its name,
// drawn in the theme's text colour, is not lost on a white band.
TEST_F(SoundTileTest, TheSearchRowShowsOnTheListsBackground)
{
    kit::installDrawing();
    const kit::Color dark = kit::Color::rgba(0.1, 0.1, 0.1);
    // White text on a dark window makes the two checks below pull apart: the background must stay
    // dark while the name must be light.
    CMSConfig::settings().themeStyle.textColor = kit::Color::white();
    window->setBackgroundColor(dark);
    auto row = std::dynamic_pointer_cast<SoundViewCell>(SoundViewCell::loadNib(nullptr));
    row->setFrame({ 0, 100, 375, 60 });
    window->addSubview(row);
    row->configure(sound("s1"));
    row->layoutIfNeeded();
    window->layoutIfNeeded();
    auto picture = kit::Renderer::renderView(*window, 1.0);
    // The picture is of the whole window, so the label's bounds are converted out of its own
    // coordinates first. At scale 1.0 these points can be used directly as pixel positions.
    const auto title = row->lblTitle.lock()->convert(row->lblTitle.lock()->bounds(), nullptr);
    // Beside the name, on the row: the list's own colour.
    const uint32_t beside = picture->pixel(static_cast<int>(title.maxX()) - 2, static_cast<int>(title.minY()) + 2);
    // Shifting by 16 picks out the red part. The window's 0.1 is about 26 of 255, well below the
    // limit of 64, while a white band would give 255.
    EXPECT_LT((beside >> 16) & 0xff, 0x40u) << "the row's background is the list's, not white";
    // The name itself shows light pixels.
    bool lit = false;
    // Looks through the first 40 columns of the label and stops at the first pixel whose red part
    // is above 0xc0. One is enough, since the exact shape of the letters does not matter.
    for (int x = static_cast<int>(title.minX()); x < static_cast<int>(title.minX()) + 40 && !lit; ++x)
        for (int y = static_cast<int>(title.minY()); y < static_cast<int>(title.maxY()) && !lit; ++y)
            lit = ((picture->pixel(x, y) >> 16) & 0xff) > 0xc0;
    EXPECT_TRUE(lit) << "the name shows";
}

TEST_F(SoundTileTest, MenuRowsFollowTheDownloadState)
{
    auto fresh = tile(sound("s1"));
    fresh->btnDownload_Clicked();
    EXPECT_EQ(titles(fresh->moreActionModel), std::vector<std::string> { "Download|cloud-download.png" });
    choose(-1);
    EXPECT_EQ(actions().back(), "cell-audio-more-cancel");

    // The setting named by the sound's id is the mark of a download. No file is written here, so
    // the menu goes by the setting alone.
    kit::UserDefaults::standard().setString("s2", "bark.mp3");
    auto downloaded = tile(sound("s2"));
    downloaded->btnDownload_Clicked();
    EXPECT_EQ(titles(downloaded->moreActionModel), std::vector<std::string> { "Remove|trash" });
    choose(-1);

    // The carousel has its own wording and a second row, Play, which the board's menu lacks.
    auto carousel = carouselTile(sound("s3"));
    carousel->btnMore_Clicked();
    EXPECT_EQ(titles(carousel->moreActionModel),
        (std::vector<std::string> { "Download this sound|save", "Play|play_small" }));
    choose(-1);
    auto carouselDownloaded = carouselTile(sound("s2"));
    carouselDownloaded->btnMore_Clicked();
    EXPECT_EQ(titles(carouselDownloaded->moreActionModel).front(), "Remove this sound|trash");
}

TEST_F(SoundTileTest, DownloadRecordsTheSoundAndOnlyTheBoardTileBadges)
{
    server->reply("/s/bark.mp3", soundReply("fixture-bark.mp3"));
    server->reply("/s/meow.mp3", soundReply("fixture-meow.mp3"));
    auto board = tile(sound("s1"));
    board->btnDownload_Clicked();
    choose(0);
    // The network indicator is on while the download runs and must be off again once the spinner
    // has stopped.
    EXPECT_TRUE(kit::Application::shared().isNetworkActivityIndicatorVisible);
    waitForSpinner(board->loadingIndicator.lock());

    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("s1"), "bark.mp3");
    EXPECT_TRUE(hasDocument("bark.mp3"));
    auto stored = CoreDataModel::shared().loadAudioRecordItem("s1");
    EXPECT_EQ(stored.channelName, "Bark");
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    EXPECT_FALSE(kit::Application::shared().isNetworkActivityIndicatorVisible);
    // The finished download rebuilds the rows without the menu being opened again, and with a
    // different text: "Remove this sound" here, but "Remove" when a tile opens its menu on a sound
    // already downloaded.
    EXPECT_EQ(titles(board->moreActionModel).front(), "Remove this sound|trash");
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0].value, "1");
    EXPECT_EQ(badges[0].type, "RecordListVC");
    auto logged = actions();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "cell-audio-player-download"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "soundvc-downloaded-item"), logged.end());

    // The first download has set this shared flag. Clearing it makes the later check prove that
    // the carousel's download sets it too.
    ReloadFlags::shared().isShouldReload = false;
    auto carousel = carouselTile(sound("s2", "/s/meow.mp3"));
    carousel->btnMore_Clicked();
    choose(0);
    waitForSpinner(carousel->loadingIndicator.lock());
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("s2"), "meow.mp3");
    EXPECT_TRUE(ReloadFlags::shared().isShouldReload);
    EXPECT_EQ(badges.size(), 1u) << "a carousel download sets no badge";
    EXPECT_EQ(titles(carousel->moreActionModel).front(), "Remove this sound|trash");
}

TEST_F(SoundTileTest, RemovalKeepsTheFavouriteAndAsksTheOwnerToReload)
{
    server->reply("/s/bark.mp3", soundReply("fixture-bark.mp3"));
    auto item = sound("s1");
    // Made a favourite before the download, so that the removal has a favourite it could wrongly
    // delete.
    ASSERT_TRUE(RadioModel::addFavourite(item));
    auto owner = std::make_shared<ReloadRecorder>();
    auto board = tile(item);
    board->delegate = owner;
    board->btnDownload_Clicked();
    choose(0);
    waitForSpinner(board->loadingIndicator.lock());
    ASSERT_TRUE(hasDocument("bark.mp3"));

    // Row 0 now means removal, because the finished download has replaced the single row of the
    // menu.
    board->btnDownload_Clicked();
    choose(0);
    EXPECT_EQ(owner->reloaded, std::vector<std::string> { "s1" });
    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("s1"));
    EXPECT_TRUE(recordIds().empty());
    EXPECT_FALSE(hasDocument("bark.mp3"));
    EXPECT_TRUE(RadioModel::isFavouriteChannel("s1"));
    EXPECT_EQ(titles(board->moreActionModel).front(), "Download this sound|save");

    board->btnPlay_Clicked();
    EXPECT_EQ(owner->played, std::vector<std::string> { "s1" });
}

TEST_F(SoundTileTest, FailedDownloadStopsTheSpinnerAndWritesNothing)
{
    server->reply("/s/bark.mp3", ScriptedReply::text("gone", 404));
    auto board = tile(sound("s1"));
    board->btnDownload_Clicked();
    choose(0);
    // Held strongly so that the check and the wait below look at the same spinner.
    auto spinner = board->loadingIndicator.lock();
    EXPECT_TRUE(spinner->isAnimating());
    waitForSpinner(spinner);

    EXPECT_FALSE(kit::UserDefaults::standard().stringForKey("s1"));
    EXPECT_TRUE(recordIds().empty());
    EXPECT_TRUE(badges.empty());
    EXPECT_FALSE(ReloadFlags::shared().isShouldReload);
    EXPECT_FALSE(kit::Application::shared().isNetworkActivityIndicatorVisible);
    // The folder must be completely empty, so a partial file or the error text saved under another
    // name would fail too.
    EXPECT_TRUE(std::filesystem::is_empty(kit::AppPaths::documents()));
    // Still the rows built when the menu was opened, since a failed download does not replace
    // them.
    EXPECT_EQ(titles(board->moreActionModel), std::vector<std::string> { "Download|cloud-download.png" });
}

TEST_F(SoundTileTest, CarouselPlayRowGoesToTheCarousel)
{
    auto owner = std::make_shared<CarouselRecorder>();
    auto carousel = carouselTile(sound("s1"));
    carousel->delegage = owner;
    carousel->btnMore_Clicked();
    // Row 1 is Play in the carousel's menu; row 0 would start a download.
    choose(1);
    EXPECT_EQ(owner->played, std::vector<std::string> { "s1" });
    EXPECT_EQ(actions().back(), "cell-audio-player-full");
}

} // namespace
