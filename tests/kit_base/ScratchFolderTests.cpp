// The scratch folders of runs: a run's own and a live run's stay; a gone
// run's are swept, but for its kept files, which one run claims. A run is
// gone when its process is, whatever process now has its id.
#include "kit/base/AppPaths.h"
#include "kit/base/ScratchFolder.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/testing/ChildProcess.h"
#include "kit/testing/TestEnvironment.h"

#include <fstream>
#include <sstream>

#include <signal.h>

using namespace kit;
namespace fs = std::filesystem;

namespace {

class ScratchFolderTest : public kit::testing::AppTest {
protected:
    struct ChildRun {
        fs::path folder;
        pid_t pid = 0;
        fs::path written;
    };
    // Starts a run of the child program in this home and reads what it made.
    ChildRun startRun(kit::testing::ChildProcess& child)
    {
        ChildRun run;
        auto line = child.readLine();
        EXPECT_TRUE(line) << "the child run said nothing";
        if (line) {
            std::istringstream words(*line);
            std::string folder, written;
            words >> folder >> run.pid >> written;
            run.folder = folder;
            run.written = written;
        }
        return run;
    }
    std::vector<std::string> args(const char* mode, const std::string& target = {})
    {
        std::vector<std::string> list { home.string(), mode };
        if (!target.empty())
            list.push_back(target);
        return list;
    }
};

TEST_F(ScratchFolderTest, OwnAndLiveRunsAreLeftAlone)
{
    const fs::path own = ScratchFolder::current();
    EXPECT_EQ(ScratchFolder::current(), own);
    EXPECT_EQ(own.parent_path(), home / "tmp");
    std::ofstream(own / "writing.part") << "mine";
    std::ofstream(ScratchFolder::kept() / "take-9.m4a") << "my take";

    kit::testing::ChildProcess child(SCRATCH_CHILD_PROGRAM, args("hold"));
    const ChildRun live = startRun(child);
    ASSERT_TRUE(fs::is_directory(live.folder));
    EXPECT_NE(live.folder, own);

    EXPECT_TRUE(ScratchFolder::abandonedKeptFiles().empty());
    EXPECT_EQ(ScratchFolder::sweepAbandoned(), 0);
    EXPECT_TRUE(fs::exists(own / "writing.part"));
    EXPECT_TRUE(fs::exists(ScratchFolder::kept() / "take-9.m4a"));
    EXPECT_TRUE(fs::exists(live.folder / "download-0.part"));
    EXPECT_TRUE(fs::exists(live.folder / "kept" / "take-0.m4a"));

    ASSERT_TRUE(child.kill());
    EXPECT_EQ(ScratchFolder::abandonedKeptFiles(), (std::vector<fs::path> { live.folder / "kept" / "take-0.m4a" }))
        << "killed, it is gone";
}

TEST_F(ScratchFolderTest, AGoneRunIsSweptButForItsKeptFilesWhichOneRunClaims)
{
    kit::testing::ChildProcess child(SCRATCH_CHILD_PROGRAM, args("exit"));
    const ChildRun gone = startRun(child);
    ASSERT_EQ(child.wait(), 0);

    const fs::path take = gone.folder / "kept" / "take-0.m4a";
    ASSERT_EQ(ScratchFolder::abandonedKeptFiles(), std::vector<fs::path> { take });
    EXPECT_EQ(ScratchFolder::sweepAbandoned(), 1) << "the partial download";
    EXPECT_FALSE(fs::exists(gone.folder / "download-0.part"));
    ASSERT_TRUE(fs::exists(take)) << "kept until claimed";

    std::ofstream(ScratchFolder::kept() / "take-0.m4a") << "this run's own take of that name";
    auto claimed = ScratchFolder::claim(take);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->parent_path(), ScratchFolder::kept());
    EXPECT_EQ(readFile(*claimed), "a take");
    EXPECT_EQ(readFile(ScratchFolder::kept() / "take-0.m4a"), "this run's own take of that name");
    EXPECT_FALSE(ScratchFolder::claim(take)) << "claimed once only";
    EXPECT_TRUE(ScratchFolder::abandonedKeptFiles().empty());

    ScratchFolder::sweepAbandoned();
    EXPECT_FALSE(fs::exists(gone.folder));
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(home / "tmp"))
        left.push_back(entry.path());
    EXPECT_EQ(left.size(), 2u) << "this run's folder and its lock";
}

// A process id is reused: the id of a gone run may belong to a live program.
// The run is gone all the same, and what it was writing is swept.
TEST_F(ScratchFolderTest, ARunIsGoneWhenItsProcessIdLivesOnInAnotherProgram)
{
    const fs::path target = AppPaths::documents() / "export.m4a";
    kit::testing::ChildProcess child(SCRATCH_CHILD_PROGRAM, args("exec", target.string()));
    const ChildRun run = startRun(child);
    ASSERT_EQ(child.readLine(), "exec'd");
    ASSERT_EQ(::kill(run.pid, 0), 0) << "its id lives on";
    ASSERT_TRUE(fs::exists(run.written));
    EXPECT_TRUE(AppPaths::isInside(run.written, run.folder)) << "a scratch file, not one beside the user's";
    EXPECT_TRUE(fs::is_empty(AppPaths::documents()));

    EXPECT_EQ(ScratchFolder::abandonedKeptFiles().size(), 1u);
    EXPECT_EQ(ScratchFolder::sweepAbandoned(), 2) << "the partial download and the export's scratch file";
    EXPECT_FALSE(fs::exists(run.written));
}

// A target on another file system than the scratch folder is written beside
// itself under a hidden name, so moving it into place stays a rename.
TEST_F(ScratchFolderTest, WritesGoThroughTheScratchFolderOnItsFileSystem)
{
    const fs::path target = AppPaths::documents() / "notes.json";
    EXPECT_EQ(scratchPathFor(target).parent_path(), ScratchFolder::current());
    EXPECT_NE(scratchPathFor(target), scratchPathFor(target)) << "fresh each time";
    ASSERT_TRUE(writeFileAtomically(target, "{}"));
    EXPECT_EQ(readFile(target), "{}");
    std::error_code error;
    ASSERT_TRUE(copyFileWhole(target, AppPaths::documents() / "copy.json", error)) << error.message();
    EXPECT_FALSE(copyFileWhole(target, AppPaths::documents() / "copy.json", error)) << "never over a file";
    for (const auto& entry : fs::directory_iterator(ScratchFolder::current()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was left behind";

    if (fs::is_directory("/dev/shm")) {
        const fs::path elsewhere = fs::path("/dev/shm") / ("kickmora-scratch-" + std::to_string(::getpid()) + ".txt");
        const fs::path scratch = scratchPathFor(elsewhere);
        EXPECT_EQ(scratch.parent_path(), elsewhere.parent_path());
        EXPECT_EQ(scratch.filename().string().front(), '.');
        ASSERT_TRUE(writeFileAtomically(elsewhere, "on another disk"));
        EXPECT_EQ(readFile(elsewhere), "on another disk");
        fs::remove(elsewhere, error);
    }
}

} // namespace
