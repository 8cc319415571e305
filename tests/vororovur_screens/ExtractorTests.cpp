// The format picker and the audio extractor: the highlighted tile and the
// stored "AudioFileFormatKey" (a stored key the picker lacks is not taken),
// the output name, the export handing its file to the importer as
// "audiofromvideo", and the failure alert.
#include "AudioToolsTestSupport.h"

#include "Core/QelUtils.h"
#include "Core/Utils.h"
#include "VorOrovur/ExtractAudioVC.h"
#include "VorOrovur/ImportAudioViewController.h"
#include "VorOrovur/MediaFormatCollectionViewCell.h"
#include "VorOrovur/MediaFormatView.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/PhotoLibrary.h"

namespace fs = std::filesystem;

namespace {

// The tests follow a chosen format from the picker, through the output name on the extractor
// screen, to the exported file in the importer. Format items are built here by hand, and the
// choice is shared through the stored defaults key, which the picker and each newly opened
// extractor read. The videos are made on the spot and placed in a photo library folder under the
// test's home. The video's URL arrives some time after the screen opens, so tests wait for it
// before they export.
PlaylistItem format(const std::string& title, const std::string& key)
{
    PlaylistItem item;
    item.title = title;
    item.key = key;
    item.type = "format";
    return item;
}

// Keeps every key the picker reports, in order and with repeats, so a second report of the same
// format can be seen.
struct Choices : MediaFormatViewDelegate {
    std::vector<std::string> keys;
    void didSelectedMediaFormat(const PlaylistItem& item) override { keys.push_back(item.key); }
};

class ExtractorTest : public AudioToolsTest {
protected:
    void SetUp() override
    {
        AudioToolsTest::SetUp();
        auto& library = kit::PhotoLibrary::shared();
        library.setFolder(home / "Pictures"); // never the machine's own pictures
        library.setAuthorizationStatus(kit::PhotoAuthorizationStatus::Authorized);
        fs::create_directories(library.folder());
    }
    // The video is made under another name, copied into the library folder and then deleted, so
    // only the library holds it and later file counts aren't disturbed. A tone length of 0 makes a
    // video without sound.
    std::optional<kit::PhotoAsset> libraryVideo(const std::string& name, double toneSeconds)
    {
        auto made = kit::testing::makeColourVideo("made-" + name, 32, 24, {{0, 0xff00ff00}}, 2.0, toneSeconds);
        fs::copy_file(made, kit::PhotoLibrary::shared().folder() / name);
        fs::remove(made);
        return kit::PhotoLibrary::shared().asset(name);
    }
    // The asset is set before the push because the screen takes its names from it when it loads.
    std::shared_ptr<ExtractAudioVC> open(std::optional<kit::PhotoAsset> asset)
    {
        auto extractor = ExtractAudioVC::instantiate();
        extractor->videoAsset = std::move(asset);
        pushOnStack(extractor);
        return extractor;
    }
    // Reads the choice off the tiles rather than from the picker's own state: the first tile whose
    // title has the highlight colour gives its key, and no such tile gives an empty string. Layout
    // runs first so that the cells exist.
    std::string highlighted(MediaFormatView& picker)
    {
        window->layoutIfNeeded();
        auto collection = picker.dataCollectionView.lock();
        for (int index = 0; index < collection->numberOfItems(0); ++index) {
            auto tile = std::dynamic_pointer_cast<MediaFormatCollectionViewCell>(collection->cellForItem(kit::IndexPath::forItem(index, 0)));
            if (tile && tile->lblTitle.lock()->textColor() == *CMSConfig::settings().themeStyle.highlightColor)
                return picker.dataItems()[static_cast<size_t>(index)].key;
        }
        return {};
    }
    static std::string datedName(const std::string& extension)
    {
        return Utils::sanitizeFileName(QelUtils::currentDateString()) + "." + extension;
    }
};

} // namespace

TEST_F(ExtractorTest, ThePickerKeepsTheChosenFormat)
{
    const std::vector<PlaylistItem> items = { format("M4A", "m4a"), format("CAF", "caf"), format("WAV", "wav") };
    show(std::make_shared<kit::ViewController>());
    auto picker = std::make_shared<MediaFormatView>();
    window->rootViewController()->view()->addSubview(picker);
    auto choices = std::make_shared<Choices>();
    picker->delegate = choices;

    struct Case {
        std::optional<std::string> stored;
        std::string current;
    };
    // The order matters, because a stored key stays for the next case: the one with nothing stored
    // has to come first. "mp3" isn't among the items, so the picker falls back to "m4a".
    const Case cases[] = { { std::nullopt, "m4a" }, { std::string("wav"), "wav" }, { std::string("mp3"), "m4a" } };
    for (const auto& c : cases) {
        if (c.stored)
            kit::UserDefaults::standard().setString(MediaFormatView::formatDefaultsKey, *c.stored);
        // The stored key is taken up when the items are set, so it has to be written before this
        // call.
        picker->setDataItems(items);
        EXPECT_EQ(picker->currentMediaFormat(), c.current) << c.stored.value_or("(none)");
        EXPECT_EQ(highlighted(*picker), c.current);
    }
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey(MediaFormatView::formatDefaultsKey), "mp3") << "kept until a choice";

    // The choice isn't applied inside the call, so the old format still stands on the next line
    // and the new one shows only after the loop has run.
    picker->selectItem(1);
    EXPECT_EQ(picker->currentMediaFormat(), "m4a") << "taken on a later turn";
    runFor(0.1);
    EXPECT_EQ(picker->currentMediaFormat(), "caf");
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey(MediaFormatView::formatDefaultsKey), "caf");
    EXPECT_EQ(highlighted(*picker), "caf");
    picker->selectItem(1);
    runFor(0.1);
    // Selecting the tile that is already chosen is reported again, so the delegate hears "caf"
    // twice.
    EXPECT_EQ(choices->keys, (std::vector<std::string> { "caf", "caf" }));

    picker->setDataItems({});
    EXPECT_EQ(picker->dataCollectionView.lock()->numberOfItems(0), 0);
}

TEST_F(ExtractorTest, TheOutputNameFollowsTheFormat)
{
    // Nothing stored: "m4a"; a stored key the picker has names the output at load.
    auto asset = libraryVideo("holiday.mp4", 2.0);
    ASSERT_TRUE(asset);
    auto extractor = open(asset);
    EXPECT_EQ(extractor->lblTo()->text(), datedName("m4a"));
    // The output name is there as soon as the screen is up, but the source name is read only once
    // the video's URL has come.
    ASSERT_TRUE(runUntilDone([&] { return extractor->videoURL().has_value(); }));
    EXPECT_EQ(extractor->lblFrom()->text(), "holiday.mp4");
    extractor->didSelectedMediaFormat(format("WAV", "wav"));
    EXPECT_EQ(extractor->lblTo()->text(), datedName("wav"));
    EXPECT_EQ(logged("media-type-selected-wav"), 1u);
    // A key outside the picker's never names a file.
    extractor->didSelectedMediaFormat(format("MP3", "mp3"));
    // The unknown key falls back to "m4a", not to the "wav" chosen just before.
    EXPECT_EQ(extractor->lblTo()->text(), datedName("m4a"));

    kit::UserDefaults::standard().setString(MediaFormatView::formatDefaultsKey, "caf");
    // The key is read when a screen opens, so each stored value needs a new extractor. "caf" is
    // one of the formats on offer and is used; "ogg" is not and gives "m4a".
    auto second = open(asset);
    EXPECT_EQ(second->lblTo()->text(), datedName("caf"));
    kit::UserDefaults::standard().setString(MediaFormatView::formatDefaultsKey, "ogg");
    auto third = open(asset);
    EXPECT_EQ(third->lblTo()->text(), datedName("m4a"));
    // Lets the third screen's video arrive before the next screen replaces it.
    ASSERT_TRUE(runUntilDone([&] { return third->videoURL().has_value(); }));

    // Without a video: no names and nothing to export.
    auto empty = open(std::nullopt);
    EXPECT_TRUE(empty->lblTo()->text().empty());
    empty->btnExport_Clicked();
    runFor(0.5);
    // With no video the export does nothing: half a second later the extractor is still on top and
    // no importer has been pushed.
    EXPECT_EQ(navigation->topViewController(), empty);
}

TEST_F(ExtractorTest, TheExtractedFileGoesToTheImporter)
{
    auto asset = libraryVideo("holiday.mp4", 2.0);
    auto extractor = open(asset);
    ASSERT_TRUE(runUntilDone([&] { return extractor->videoURL().has_value(); }));
    extractor->didSelectedMediaFormat(format("WAV", "wav"));
    extractor->txtFileName()->setText("Beach");
    // Typing "Beach" sets the title the importer gets, while the file keeps the name shown in this
    // label. It is read before the export so it can be compared afterwards.
    const std::string name = extractor->lblTo()->text();
    extractor->btnExport_Clicked();
    std::shared_ptr<ImportAudioViewController> importer;
    // The export runs in the background, so the test polls the top of the stack until the cast
    // succeeds, which also leaves the importer in the variable for the checks below.
    ASSERT_TRUE(runUntilDone([&] {
        importer = std::dynamic_pointer_cast<ImportAudioViewController>(navigation->topViewController());
        return importer != nullptr;
    }));
    EXPECT_EQ(importer->audioURL, kit::AppPaths::documents() / name);
    ASSERT_TRUE(importer->sectionItem);
    EXPECT_EQ(importer->sectionItem->type, "audiofromvideo");
    EXPECT_EQ(importer->sectionItem->title, "Beach");
    EXPECT_EQ(importer->sectionItem->key, name);
    // The importer needs some time to build its media item from the file.
    runFor(1.2);
    ASSERT_TRUE(importer->mediaItem());
    EXPECT_EQ(importer->mediaItem()->fileName, name) << "taken over, not copied";
    EXPECT_EQ(importer->mediaItem()->title, "Beach");
    EXPECT_EQ(importer->mediaItem()->type, "audiofromvideo");
    settlePicture(importer->mediaItem()->mediaId);
    settleWaveform(importer->audioPlayerView());
    size_t audioFiles = 0;
    for (const auto& entry : fs::directory_iterator(kit::AppPaths::documents()))
        audioFiles += entry.path().extension() == ".wav";
    // Exactly one .wav in documents shows that the importer uses the exported file itself; a copy
    // would make two.
    EXPECT_EQ(audioFiles, 1u);
    EXPECT_EQ(logged("btnExport_Clicked"), 1u);
}

TEST_F(ExtractorTest, AVideoWithoutSoundIsReported)
{
    auto extractor = open(libraryVideo("mute.mp4", 0));
    // Waiting for the URL makes sure that the failure comes from the missing sound and not from a
    // video that hasn't arrived.
    ASSERT_TRUE(runUntilDone([&] { return extractor->videoURL().has_value(); }));
    extractor->btnExport_Clicked();
    ASSERT_TRUE(runUntilDone([] { return kit::testing::presentedAlert() != nullptr; }));
    auto alert = kit::testing::presentedAlert();
    EXPECT_EQ(alert->alertTitle(), "Export Audio Error");
    EXPECT_EQ(alert->message(), "Can not export audio from this type. Please try others!");
    EXPECT_EQ(logged("extract-audio-fail"), 1u);
    // After the failure the user stays on the extractor, and the importer is never opened.
    EXPECT_EQ(navigation->topViewController(), extractor);
}
