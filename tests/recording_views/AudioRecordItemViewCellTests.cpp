// The audio file cell: what each item fills in, which thumbnail wins, which
// addresses are fetched, the check box of choose mode, and what the menu and
// the play button tell the delegate.
#include "Core/CMSConfig.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "Views/DPArrowMenu.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Nib.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks the audio file cell by giving each picture source its own solid colour and reading back
// the colour shown. AudioCellTest points the main bundle at a folder of such pictures, loads a
// cell from its nib and gives it a Recorder, which turns delegate calls into strings. The tests
// configure the cell with items, tap its buttons and compare labels, colours and calls.
// ShippedAudioRowTest leaves the main bundle alone and checks that the menu button is really
// drawn.
constexpr uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, yellow = 0xFFFFFF00;

kit::ImagePtr solid(uint32_t argb, int side = 16)
{
    auto image = std::make_shared<kit::Image>(side, side);
    // The buffer is filled as side * side packed 32-bit pixels with no gap between rows, 256 of
    // them at the default side of 16.
    auto* pixels = reinterpret_cast<uint32_t*>(image->data());
    for (int i = 0; i < side * side; ++i)
        pixels[i] = argb;
    return image;
}

// Which of the four test colours a picture mostly is (JPEG shifts them a bit).
uint32_t colourOf(const kit::ImagePtr& image)
{
    // No image gives 0, which cannot be mistaken for a colour, since any picture's result has its
    // alpha set to FF.
    if (!image)
        return 0;
    const uint32_t p = image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
    // Each channel of the centre pixel is rounded to fully on or off at 128. A slightly shifted
    // red such as FE0302 becomes FF0000 again, and yellow keeps both red and green.
    const bool r = ((p >> 16) & 0xFF) > 128, g = ((p >> 8) & 0xFF) > 128, b = (p & 0xFF) > 128;
    return 0xFF000000 | (r ? 0xFF0000 : 0) | (g ? 0xFF00 : 0) | (b ? 0xFF : 0);
}

// Writes each delegate call as one string into a single list, so a test can compare the kind, item
// and order of the calls at once, as in "more:edit:take". A missing item is written as "none".
struct Recorder : AudioRecordItemViewCellDelegate {
    std::vector<std::string> calls;
    void didSelectedMoreAction(const std::optional<MediaItem>& item, const std::string& type) override
    {
        calls.push_back("more:" + type + ":" + (item ? item->title : "none"));
    }
    void didSelectedShare(const std::optional<MediaItem>& item, AudioRecordItemViewCell&) override
    {
        calls.push_back("share:" + (item ? item->title : "none"));
    }
    void didClickedPlay(const MediaItem& item, bool isPlay) override
    {
        calls.push_back("play:" + item.title + (isPlay ? ":play" : ":pause"));
    }
};

class AudioCellTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::installDrawing();
        CMSConfig::resetToDefaults();
        // The main bundle root outlives a single test, so it is kept here and put back in
        // TearDown. Otherwise ShippedAudioRowTest could draw these solid squares instead of the
        // shipped pictures.
        savedBundle = kit::Bundle::main().root();
        auto bundle = home / "bundle";
        std::filesystem::create_directories(bundle);
        // One colour per file, so the colour on screen names the file it came from: blue is the
        // wave, yellow the play button, green the ticked box and red the empty one.
        kit::writePNG(*solid(blue), bundle / "soundwave.png");
        kit::writePNG(*solid(yellow), bundle / "play.png");
        kit::writePNG(*solid(green), bundle / "checked.png");
        kit::writePNG(*solid(red), bundle / "circle.png");
        // The switch comes before the nibs are registered and the cell is loaded, so that pictures
        // looked up from then on come from the test folder.
        kit::Bundle::setMainRoot(bundle);
        AudioRecordItemViewCell::registerNibs();
        show(std::make_shared<kit::ViewController>());
        cell = load(AudioRecordItemViewCell::nibName);
        cell->delegate = recorder;
    }
    void TearDown() override
    {
        kit::Bundle::setMainRoot(savedBundle);
        UITest::TearDown();
    }
    std::shared_ptr<AudioRecordItemViewCell> load(const char* nib)
    {
        auto loaded = kit::Nib::load<AudioRecordItemViewCell>(nib);
        window->addSubview(loaded);
        return loaded;
    }
    uint32_t thumbnailColour() { return colourOf(cell->imvThumbnail.lock()->image()); }

    std::filesystem::path savedBundle;
    std::shared_ptr<AudioRecordItemViewCell> cell;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

} // namespace

TEST_F(AudioCellTest, FillsEachLabelFromTheItem)
{
    struct Row {
        const char* what;
        std::optional<long long> duration;
        std::optional<std::string> durationText;
        std::optional<std::string> note;
        std::string shownDuration;
        bool noteShown;
    };
    // 75 seconds is 1 minute and 15 seconds, shown as 01:15. 3725 is 3600 + 2 * 60 + 5, shown as
    // 01:02:05, with the hour field only from an hour on. A missing, zero or negative duration
    // shows nothing, a given text replaces the computed one, and an empty note counts as no note.
    const Row rows[] = {
        { "no duration", std::nullopt, std::nullopt, std::nullopt, "", false },
        { "zero seconds", 0, std::nullopt, "", "", false },
        { "negative", -5, std::nullopt, std::nullopt, "", false },
        { "below an hour", 75, std::nullopt, "n", "01:15", true },
        { "an hour and more", 3725, std::nullopt, std::nullopt, "01:02:05", false },
        { "text wins", 75, "Topic 7", "note", "Topic 7", true },
    };
    for (const auto& row : rows) {
        MediaItem item;
        item.title = row.what;
        item.duration = row.duration;
        item.durationText = row.durationText;
        item.note = row.note;
        // The same cell takes every row, as a reused list cell would, so leftovers show up: the
        // row after the one with note "n" has none, and its note icon must be hidden again.
        cell->configure(item);
        EXPECT_EQ(cell->lblTopicName.lock()->text(), row.shownDuration) << row.what;
        EXPECT_EQ(!cell->imvNote.lock()->isHidden(), row.noteShown) << row.what;
        EXPECT_EQ(cell->lblAudioName.lock()->text(), row.what);
        EXPECT_TRUE(cell->lblDate.lock()->isHidden()) << "no update time hides the date";
        EXPECT_EQ(cell->lblFileSize.lock()->text(), "");
    }
    MediaItem dated;
    dated.updateTime = "Yesterday, 10:00";
    dated.fileSizeText = "1.50 MB";
    // The tag is set to 1 beforehand, so the 0 expected below can only come from configure.
    cell->btnPlay.lock()->setTag(1);
    cell->configure(dated);
    EXPECT_FALSE(cell->lblDate.lock()->isHidden());
    EXPECT_EQ(cell->lblDate.lock()->text(), "Yesterday, 10:00");
    EXPECT_EQ(cell->lblFileSize.lock()->text(), "1.50 MB");
    EXPECT_EQ(cell->btnPlay.lock()->tag(), 0) << "configure shows play again";
    EXPECT_EQ(colourOf(cell->btnPlay.lock()->image(kit::ControlState::Normal)), yellow);
}

TEST_F(AudioCellTest, ThumbnailPrecedenceAndWhatIsFetched)
{
    kit::testing::LoopbackServer server;
    // The server's picture is green, the one in Documents red and the saved one yellow. With the
    // bundle's blue wave, every source can be told apart.
    server.reply("/thumb.png", kit::testing::ScriptedReply::text(*kit::encodePNG(*solid(green))));
    kit::writePNG(*solid(red), kit::AppPaths::documents() / "picture.png");
    sharedMediaHelper().saveImage(*solid(yellow), "saved-id");

    struct Row {
        const char* what;
        std::string mediaId;
        std::optional<std::string> imageUrl;
        uint32_t shown;
    };
    // The first row has both a saved picture and a working address, so yellow shows which one
    // wins. The last row expects 0, meaning no image at all, because its name leads out of
    // Documents.
    const Row rows[] = {
        { "a saved picture wins", "saved-id", server.url("/thumb.png"), yellow },
        { "no address shows the bundle's wave", "other", std::nullopt, blue },
        { "an empty address shows the bundle's wave", "other", "", blue },
        { "a name without http reads Documents", "other", "picture.png", red },
        { "a name with a path in it reads nothing", "other", "../picture.png", 0 },
    };
    for (const auto& row : rows) {
        MediaItem item;
        item.mediaId = row.mediaId;
        item.imageUrl = row.imageUrl;
        cell->configure(item);
        EXPECT_EQ(thumbnailColour(), row.shown) << row.what;
    }

    // Only web addresses are fetched; the picture stays as it was otherwise.
    MediaItem ftp;
    // The address has "http" in its path but not as its scheme, so a check that merely searched
    // the text for "http" would take it for a web address. It uses the test server's port, so that
    // a request made there could be counted.
    ftp.imageUrl = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/http-thumb.png";
    cell->imvThumbnail.lock()->setImage(solid(blue));
    cell->configure(ftp);
    EXPECT_EQ(thumbnailColour(), blue);

    MediaItem web;
    web.imageUrl = server.url("/thumb.png");
    cell->configure(web);
    // The fetched picture arrives later, so the test waits for the colour to change before it
    // looks at the request counts.
    ASSERT_TRUE(runUntilDone([&] { return thumbnailColour() == green; }));
    // Two items have carried this address, the one with the saved picture and the one just
    // configured. A count of 1 leaves room only for the second.
    EXPECT_EQ(server.requestCount("/thumb.png"), 1u) << "the saved picture was not fetched over";
    EXPECT_EQ(server.requestCount("/http-thumb.png"), 0u);

    // Drawn headless: the thumbnail's region shows the picture (the play
    // button sits over its middle).
    auto picture = kit::Renderer::renderView(*cell, 1.0);
    auto frame = cell->imvThumbnail.lock()->convert(cell->imvThumbnail.lock()->bounds(), cell.get());
    // Samples 4 pixels in from the thumbnail's top left corner, clear of the play button. The
    // comparison below drops the alpha byte and looks at the colour alone.
    const uint32_t drawn = picture->pixel(static_cast<int>(frame.x()) + 4, static_cast<int>(frame.y()) + 4);
    EXPECT_EQ(drawn & 0xFFFFFF, 0x00FF00u);
}

TEST_F(AudioCellTest, ChooseModeTogglesTheCheckBoxAndTellsNobody)
{
    auto chooser = load(AudioRecordItemViewCell::chooseNibName);
    chooser->delegate = recorder;
    // Choose mode is switched on before configure, so the item is filled in with the mode already
    // known.
    chooser->isChooseMode = true;
    MediaItem item;
    chooser->configure(item);
    auto box = chooser->btnMore.lock();
    // The check box is btnMore, the same button that opens the menu in a normal row. Its tag holds
    // the state, 1 for ticked and 0 for not, and the picture has to follow it both ways.
    ASSERT_TRUE(kit::testing::tap(*box));
    EXPECT_EQ(box->tag(), 1);
    EXPECT_EQ(colourOf(box->image(kit::ControlState::Normal)), green);
    ASSERT_TRUE(kit::testing::tap(*box));
    EXPECT_EQ(box->tag(), 0);
    EXPECT_EQ(colourOf(box->image(kit::ControlState::Normal)), red);
    EXPECT_TRUE(recorder->calls.empty());
    // A tap in choose mode must not also open the menu that this button has in the other mode.
    EXPECT_FALSE(DPArrowMenu::shared()->isOnScreen());
}

TEST_F(AudioCellTest, MenuChoicesAndPlayTapsReachTheDelegate)
{
    // The tap itself has to land, so the empty call list shows that the cell ignored it for want
    // of an item.
    ASSERT_TRUE(kit::testing::tap(*cell->btnPlay.lock()));
    EXPECT_TRUE(recorder->calls.empty()) << "play before any item does nothing";

    MediaItem item;
    item.title = "take";
    cell->configure(item);
    ASSERT_TRUE(kit::testing::tap(*cell->btnMore.lock()));
    ASSERT_EQ(cell->moreActionModel.size(), 7u);
    // The position in this list is the index used below: 1 is share, 4 is edit and 5 is effect.
    const std::vector<std::string> types { "listen", "share", "note", "rename", "edit", "effect", "remove" };
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(cell->moreActionModel[i]->type, types[i]);
    runFor(0.2);
    // Share is picked through the real menu table and arrives through its own delegate method, so
    // it is recorded as "share:" and not as "more:share:". The waits before and after give the
    // menu time to open and to finish.
    ASSERT_TRUE(kit::testing::pickRow(*DPArrowMenu::shared()->popOverMenu()->menuTableView(), { 0, 1 }));
    runFor(0.25);
    for (int index : { 4, 5 })
        cell->didSelectMoreAction(index);
    ASSERT_TRUE(kit::testing::tap(*cell->btnPlay.lock()));
    // The tag decides what a tap on the play button reports. It is 0 after configure, which gives
    // play, and the test sets it to 1 to get pause.
    cell->btnPlay.lock()->setTag(1);
    ASSERT_TRUE(kit::testing::tap(*cell->btnPlay.lock()));
    // Comparing the whole list also catches a call that is extra, doubled or out of order.
    EXPECT_EQ(recorder->calls,
        (std::vector<std::string> { "share:take", "more:edit:take", "more:effect:take", "play:take:play", "play:take:pause" }));
}

namespace {

// The row as the shipped bundle draws it.
class ShippedAudioRowTest : public kit::testing::UITest {
protected:
    // The main bundle is not replaced here, so the nib and its pictures are the shipped ones. No
    // delegate is set, as this test taps nothing.
    void SetUp() override
    {
        UITest::SetUp();
        kit::installDrawing();
        CMSConfig::resetToDefaults();
        AudioRecordItemViewCell::registerNibs();
        show(std::make_shared<kit::ViewController>());
        cell = kit::Nib::load<AudioRecordItemViewCell>(AudioRecordItemViewCell::nibName);
        window->addSubview(cell);
    }
    void TearDown() override
    {
        UITest::TearDown();
    }
    std::shared_ptr<AudioRecordItemViewCell> cell;
};

TEST_F(ShippedAudioRowTest, TheMenuButtonShowsItsPicture)
{
    MediaItem item;
    item.mediaId = "row01";
    item.title = "A take";
    cell->configure(item);
    // A black background adds no light pixels of its own, so those counted below come from what is
    // drawn over it. It is set after configure, so configure cannot replace it.
    cell->setBackgroundColor(kit::Color::black());
    auto picture = kit::Renderer::renderView(*cell, 1.0);
    ASSERT_TRUE(picture);
    auto more = cell->btnMore.lock();
    // The button's frame is converted to the cell's coordinates because the cell is what was
    // rendered, and scale 1.0 makes those coordinates pixel positions.
    auto frame = more->convert(more->bounds(), cell.get());
    int light = 0;
    for (int y = static_cast<int>(frame.minY()); y < static_cast<int>(frame.maxY()); ++y)
        for (int x = static_cast<int>(frame.minX()); x < static_cast<int>(frame.maxX()); ++x) {
            const uint32_t pixel = picture->pixel(x, y);
            light += ((pixel >> 16) & 0xFF) > 0x80 && ((pixel >> 8) & 0xFF) > 0x80 && (pixel & 0xFF) > 0x80;
        }
    // More than 10 light pixels are needed, so a few stray bright ones do not pass for a picture.
    EXPECT_GT(light, 10) << "the row's menu button draws nothing";
}

} // namespace
