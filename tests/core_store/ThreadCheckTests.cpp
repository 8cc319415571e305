// The store's access object and the shell's operations are main-thread
// types: a call from another thread is a failed check, and the same call on
// the main thread passes.
#include "StoreTestSupport.h"

#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "kit/base/Checks.h"
#include "kit/testing/CheckFailures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class StoreThreadCheckTest : public StoreTest { };

struct ThreadCheckCase {
    const char* name;
    std::function<void()> call;
};

// Every call is run twice, first on a worker thread, where one check must fail, then on the test's
// own thread, where none may.
TEST_F(StoreThreadCheckTest, StoreAndShellCallsFromAnotherThreadFailTheirCheck)
{
    // With the checks compiled out no call could fail its check, so the test stops here with a
    // clear reason.
    ASSERT_TRUE(KIT_CHECKS) << "tests build with the checks on";
    // Both objects are fetched on the main thread first, so the worker runs just the call being
    // tested.
    auto& store = CoreDataModel::shared();
    auto& shell = ShellOperations::shared();
    PlaylistItem playlist;
    playlist.key = "PL1";
    playlist.title = "Saved";
    const ThreadCheckCase cases[] = {
        { "load playlists", [&] { store.loadPlaylists(std::nullopt); } },
        { "add playlist", [&] { store.addPlaylist(playlist); } },
        { "save keyword", [&] { store.saveSearchKeyword("goals"); } },
        { "load records", [&] { store.loadAudioRecordItems(); } },
        { "interstitial gate", [&] { shell.interstitialGate(); } },
        { "track screen", [&] { shell.trackScreen("home", "open"); } },
        { "player state", [&] { shell.playerState(); } },
        { "installed chrome", [&] { shell.chrome(); } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The second argument picks the thread, true for a worker. The messages of failed checks
        // come back as a list.
        const auto fromWorker = kit::testing::failedChecks(row.call, true);
        // Exactly one failure is wanted, and the assertion also guards the front() call below.
        ASSERT_EQ(fromWorker.size(), 1u);
        EXPECT_NE(fromWorker.front().find("main queue"), std::string::npos) << fromWorker.front();
        EXPECT_TRUE(kit::testing::failedChecks(row.call, false).empty());
    }
    EXPECT_EQ(store.loadAllPlaylists().size(), 1u) << "only the main thread's call stored the playlist";
}

} // namespace
