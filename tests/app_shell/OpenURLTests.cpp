// Files opened into the app: only existing regular local files, copied
// into Documents under a safe name and handed to the import screen, which
// imports each once.
#include "ShellTestSupport.h"

#include "Recording/RecordViewController.h"
#include "VorOrovur/ImportAudioViewController.h"
#include "kit/base/AppPaths.h"
#include "kit/host/DesktopHost.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

class OpenURLTest : public ShellTest {
protected:
    // Writes a file outside Documents, as another program would have left it, and gives its path.
    // A few bytes are enough, since the tests compare contents and do not play them.
    fs::path outsideFile(const std::string& name, const std::string& bytes = "ID3 audio")
    {
        auto folder = home / "Elsewhere";
        fs::create_directories(folder);
        EXPECT_TRUE(kit::writeFileAtomically(folder / name, bytes));
        return folder / name;
    }
    // Goes through the application's own entry point; the result tells whether the file was
    // accepted.
    bool open(const std::string& url) { return kit::Application::shared().handleOpenURL(url); }
};

TEST_F(OpenURLTest, AFileOpenedIntoTheRunningAppIsCopiedAndShownForImport)
{
    launch();
    auto source = outsideFile("My Song (live).mp3");

    ASSERT_TRUE(open("file://" + source.string()));
    ASSERT_TRUE(appDelegate().launch().importingURL());
    // A copy is taken at once, because the pending address is cleared when the import has
    // finished.
    auto stored = *appDelegate().launch().importingURL();
    runFor(1);
    EXPECT_TRUE(kit::AppPaths::isInside(stored, kit::AppPaths::documents()));
    // The name is put in lower case, and each run of spaces and brackets becomes one hyphen, with
    // none left before the extension: "My Song (live).mp3" gives "my-song-live.mp3".
    EXPECT_EQ(stored.filename(), "my-song-live.mp3");
    EXPECT_EQ(kit::readFile(stored), "ID3 audio");
    // The file is copied, not moved, so the other program keeps its own.
    EXPECT_TRUE(fs::exists(source));

    auto screen = std::dynamic_pointer_cast<ImportAudioViewController>(AppDelegate::topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->audioURL, stored);
    EXPECT_EQ(static_cast<kit::ViewController*>(screen->navigationController().get()), tabs()->selectedViewController().get());

    // A second file of the same name does not overwrite the first copy.
    ASSERT_TRUE(open(source.string()));
    // The number goes before the extension, so the file type stays readable. This time a plain
    // path was opened, which works like a file address.
    EXPECT_EQ(appDelegate().launch().importingURL()->filename(), "my-song-live-1.mp3");
}

TEST_F(OpenURLTest, AFileOpenedAtAColdStartWaitsForTheTabBar)
{
    // Until the reader answers there is no tab bar, and so no stack to push the import screen on.
    useRemoteSettings();
    launch();
    auto source = outsideFile("track.m4a");
    ASSERT_TRUE(open("file://" + source.string()));
    runFor(1);
    EXPECT_FALSE(std::dynamic_pointer_cast<ImportAudioViewController>(AppDelegate::topViewController()));
    // The file is already accepted and copied; only showing it has to wait.
    ASSERT_TRUE(appDelegate().launch().importingURL());
    auto stored = *appDelegate().launch().importingURL();

    reader->answer(manifest());
    runFor(1);
    auto screen = std::dynamic_pointer_cast<ImportAudioViewController>(AppDelegate::topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->audioURL, stored);
}

TEST_F(OpenURLTest, AnImportedFileIsNotImportedAgainWhenTheTabsAreRebuilt)
{
    // Offline start first; the remote settings arrive later and build the
    // tabs again.
    useRemoteSettings();
    setOnline(false);
    launch();
    ASSERT_TRUE(open(outsideFile("song.mp3").string()));
    ASSERT_TRUE(std::dynamic_pointer_cast<ImportAudioViewController>(AppDelegate::topViewController()));
    // Long enough for the import to finish, which logs the success and clears the pending address.
    // That clearing is what keeps the rebuilt tabs from importing the file again.
    runFor(1.5);
    EXPECT_EQ(countAction("imported-audio-file-success"), 1);
    EXPECT_FALSE(appDelegate().launch().importingURL());

    reader->answer(manifest());
    runFor(1.5);
    // The rebuilt tabs open with the recorder, as an offline start does, and not with the import
    // screen.
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordViewController>(AppDelegate::topViewController()));
    EXPECT_EQ(countAction("imported-audio-file-success"), 1);
}

TEST_F(OpenURLTest, AnythingButAnExistingRegularLocalFileIsIgnored)
{
    launch();
    auto folder = home / "Elsewhere";
    auto target = outsideFile("real.mp3");
    // The link points to a real, regular file, so it can only be refused for being a link.
    fs::create_symlink(target, folder / "link.mp3");
    // In order: a remote address, a missing file, a folder, a link, a relative path, a file
    // address that names another host, and an empty string.
    for (const std::string& url : { std::string("https://example.com/song.mp3"), "file://" + (folder / "missing.mp3").string(),
             "file://" + folder.string(), "file://" + (folder / "link.mp3").string(), std::string("relative/song.mp3"),
             std::string("file://other-host/song.mp3"), std::string() }) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(open(url));
        EXPECT_FALSE(appDelegate().launch().importingURL());
    }
    // A refused file must not leave a copy behind either.
    EXPECT_TRUE(fs::is_empty(kit::AppPaths::documents()));
}

// "kickmora FILE" (or a desktop's "Open with", through the program's desktop
// entry) takes the file where a file opened into the app goes.
TEST_F(OpenURLTest, AFileTheProgramIsStartedWithIsShownForImport)
{
    launch();
    // The percent sign is not followed by two hex digits, so a path wrongly decoded like an
    // address would not find the file.
    auto source = outsideFile("Crowd 100% loud.m4a", "m4a bytes");
    std::string error;
    // The value after the device option must not be taken for a file; only the last argument is
    // one.
    auto options = kit::HostOptions::parse({ "--device", "phone", source.string() }, error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(kit::DesktopHost::openFiles(options->files));
    runFor(1);
    auto screen = std::dynamic_pointer_cast<ImportAudioViewController>(AppDelegate::topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->audioURL);
    EXPECT_TRUE(kit::AppPaths::isInside(*screen->audioURL, kit::AppPaths::documents()));
    EXPECT_EQ(kit::readFile(*screen->audioURL), "m4a bytes");

    // A file that cannot be opened is reported to the caller by the result.
    EXPECT_FALSE(kit::DesktopHost::openFiles({ home / "Elsewhere" / "missing.mp3" }));
}

TEST(ProgramDesktopEntry, OpensAudioFilesWithTheProgram)
{
    std::ifstream file(std::filesystem::path(KICKMORA_SOURCE_DIR) / "src/App/kickmora.desktop");
    ASSERT_TRUE(file) << "no desktop entry";
    std::map<std::string, std::string> keys;
    std::string line;
    // Lines without an equals sign, such as the group header, are skipped. The split is at the
    // first one, so a value may contain more of them.
    while (std::getline(file, line))
        if (auto equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    EXPECT_EQ(keys["Type"], "Application");
    // The field code stands for a list of files, so several chosen at once are passed to one start
    // of the program.
    EXPECT_EQ(keys["Exec"], "kickmora %F");
    // The semicolon is part of the search, so a longer type that merely begins the same does not
    // match, and the last type in the list needs its semicolon too.
    for (const char* type : { "audio/mpeg;", "audio/mp4;", "audio/x-m4a;", "audio/x-wav;" })
        EXPECT_NE(keys["MimeType"].find(type), std::string::npos) << type;
}
