// What the launch does with files: it recovers what a killed run left of
// its own scratch files (once the first frame is on screen), and nothing a
// user imported, whatever its name, stops it or is taken for scratch.
#include "ShellTestSupport.h"

#include "App/OpenedFile.h"
#include "Core/QelCoreDataModel.h"
#include "kit/base/AppPaths.h"
#include "kit/testing/AwaitedFirstFrame.h"
#include "kit/base/ScratchFolder.h"
#include "kit/playback/AudioRecorder.h"
#include "kit/testing/ChildProcess.h"

#include "../kit_media/MediaFixtures.h"

#include <fstream>
#include <sstream>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class LaunchRecoveryTest : public ShellTest {
protected:
    // Imports a file of that name, as opening it from another program does;
    // the path it got in Documents.
    fs::path import(const std::string& name, const std::string& bytes)
    {
        const fs::path outside = home / "outside";
        fs::create_directories(outside);
        std::ofstream(outside / name, std::ios::binary) << bytes;
        auto stored = OpenedFile::storeInDocuments((outside / name).string());
        EXPECT_TRUE(stored) << name;
        return stored.value_or(fs::path());
    }
};

// The id of a process that has ended.
std::string endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
}

} // namespace

// A number too large for any process id used to stop every launch.
TEST_F(LaunchRecoveryTest, NoImportedNameStopsTheLaunchOrIsTaken)
{
    const std::vector<std::string> names {
        "song.m4a.take-99999999999999999999999",
        "song.m4a.take-184467440737095516160",
        "a.take-00000000000000000000000000000000000001",
        "clip.tmp-99999999999999999999999-1",
        "download-99999999999999999999999.part",
    };
    std::vector<std::pair<fs::path, std::string>> imported;
    for (const auto& name : names)
        imported.emplace_back(import(name, "the user's own " + name), "the user's own " + name);

    writeManifest(manifest());
    launch();
    for (const auto& [path, bytes] : imported) {
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(kit::readFile(path), bytes) << path;
    }
}

// Names of the scratch files of earlier versions, under a process id that has
// ended: the user's files all the same, neither swept nor made records of.
TEST_F(LaunchRecoveryTest, ImportedFilesNamedLikeScratchFilesStayTheUsers)
{
    const std::string dead = endedProcessId();
    const std::vector<std::string> names {
        "song.m4a.tmp-" + dead + "-0",
        "download-" + dead + ".part",
        "download-" + dead + "-0-2718281828.part",
        "song.m4a.take-" + dead,
        "voice.take-" + dead,
    };
    // The takes' look-alikes are sound a take could be made of.
    const auto tone = kit::testing::makeTone("tone.m4a", 2.0);
    const std::string sound = kit::readFile(tone).value_or("");
    fs::remove(tone);
    std::vector<std::pair<fs::path, std::string>> imported;
    for (const auto& name : names) {
        const std::string bytes = name.find(".take-") != std::string::npos ? sound : "the user's own " + name;
        imported.emplace_back(import(name, bytes), bytes);
    }

    writeManifest(manifest());
    launch();
    for (const auto& [path, bytes] : imported) {
        EXPECT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(kit::readFile(path), bytes) << path;
    }
    EXPECT_TRUE(QelCoreDataModel::shared().loadAllMediaItems().empty()) << "no take was made of them";
}

// A run killed while it writes leaves its scratch folder; the next launch
// sweeps it, also when another program has taken the run's process id since.
TEST_F(LaunchRecoveryTest, TheLaunchSweepsWhatAGoneRunWasWriting)
{
    const fs::path target = kit::AppPaths::documents() / "export.m4a";
    kit::testing::ChildProcess child(SCRATCH_CHILD_PROGRAM, { home.string(), "exec", target.string() });
    auto said = child.readLine();
    ASSERT_TRUE(said);
    std::istringstream words(*said);
    std::string folder, written;
    pid_t pid = 0;
    words >> folder >> pid >> written;
    ASSERT_EQ(child.readLine(), "exec'd");
    ASSERT_EQ(::kill(pid, 0), 0) << "its id lives on";
    ASSERT_TRUE(fs::exists(written));

    const fs::path liveFile = kit::ScratchFolder::current() / "writing.part";
    std::ofstream(liveFile) << "this run's own";
    writeManifest(manifest());
    launch();
    EXPECT_FALSE(fs::exists(written));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(liveFile)) << "a live run's scratch stays";
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(QelCoreDataModel::shared().loadAllMediaItems().empty()) << "its take held nothing to recover";
}

// A take a killed run was recording becomes a voice record once the first
// frame is on screen, not before: the launch draws first.
TEST_F(LaunchRecoveryTest, AKilledRunsTakeIsRecoveredOnceTheFirstFrameIsShown)
{
    kit::testing::ChildProcess child(TAKE_CHILD_PROGRAM, { home.string(), "1.5" });
    ASSERT_TRUE(child.readLine()) << "the child recorded";
    ASSERT_TRUE(child.kill());
    ASSERT_EQ(kit::AudioRecorder::interruptedTakes().size(), 1u);

    kit::testing::AwaitedFirstFrame frame;
    writeManifest(manifest());
    launch();
    EXPECT_EQ(kit::AudioRecorder::interruptedTakes().size(), 1u) << "left until the first frame is shown";
    EXPECT_TRUE(QelCoreDataModel::shared().loadAllMediaItems().empty());

    frame.show();
    EXPECT_TRUE(kit::AudioRecorder::interruptedTakes().empty());
    const auto items = QelCoreDataModel::shared().loadAllMediaItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->type, "record");
}
