// A store that cannot be opened as it is: the user's data is kept (moved
// aside or read-only), the user is told once, and the next launch is on a
// file again.
#include "StoreTestSupport.h"

#include "Core/CoreDataModel.h"
#include "kit/base/AppPaths.h"
#include "kit/testing/ui/ScreenDriver.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using StoreOpenFallbackTest = StoreTest;

fs::path storeFile() { return kit::AppPaths::library() / "RadioFavouriteModel.sqlite"; }

std::vector<fs::path> keptAside()
{
    std::vector<fs::path> kept;
    for (auto& entry : fs::directory_iterator(kit::AppPaths::library())) {
        std::string name = entry.path().filename().string();
        bool journal = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("RadioFavouriteModel.sqlite.unreadable-") && !journal)
            kept.push_back(entry.path());
    }
    return kept;
}

// Fills the store with enough rows to span many pages, then closes it.
void fillAndClose()
{
    for (int i = 0; i < 400; ++i)
        CoreDataModel::shared().saveSearchKeyword("keyword number " + std::to_string(i) + std::string(40, 'x'));
    StoreContainer::reset();
}

TEST_F(StoreOpenFallbackTest, AnUnreadableStoreIsKeptAsideAndAFreshFileStoreStarts)
{
    struct Case {
        const char* name;
        std::function<std::string()> spoil; // returns the bytes that must be kept
    };
    const std::vector<Case> cases = {
        { "not a database", [] {
             fs::create_directories(storeFile().parent_path());
             std::ofstream(storeFile()) << "these are the user's bytes, but not a database" << std::string(200, '.');
             return *kit::readFile(storeFile());
         } },
        { "damaged interior pages", [] {
             fillAndClose();
             // Scribble over the head of every page but the first (which
             // holds the schema), as a failing disk might.
             auto size = fs::file_size(storeFile());
             std::fstream file(storeFile(), std::ios::in | std::ios::out | std::ios::binary);
             std::string garbage(64, '\xff');
             for (std::uintmax_t page = 4096; page < size; page += 4096) {
                 file.seekp(std::streamoff(page));
                 file.write(garbage.data(), std::streamsize(garbage.size()));
             }
             file.close();
             return *kit::readFile(storeFile());
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreContainer::reset();
        std::error_code ignored;
        fs::remove_all(kit::AppPaths::library(), ignored);
        sink->clear();
        std::string bytes = c.spoil();

        testing::internal::CaptureStderr();
        auto& container = StoreContainer::shared();
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(container.isInMemory()) << "a fresh file store, not memory";
        ASSERT_TRUE(container.storeNotice());
        EXPECT_NE(container.storeNotice()->find("could not be read"), std::string::npos) << *container.storeNotice();
        EXPECT_EQ(actions(), std::vector<std::string> { "coredata-open-error" });
        auto kept = keptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kit::readFile(kept[0]), bytes) << "the unreadable file is kept as it was";

        // Saves now last: the next launch reads them from the new file.
        CoreDataModel::shared().saveSearchKeyword("after");
        StoreContainer::reset();
        EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), std::vector<std::string> { "after" });
        EXPECT_FALSE(StoreContainer::shared().storeNotice()) << "told once, not on every launch";
    }
}

TEST_F(StoreOpenFallbackTest, AStoreThatCannotOpenAtAllRunsInMemoryAndTheUserIsToldInAnAlert)
{
    auto window = std::make_shared<kit::Window>(kit::Rect { 0, 0, 375, 667 });
    window->setRootViewController(std::make_shared<kit::ViewController>());
    window->makeKeyAndVisible();
    fs::create_directories(storeFile() / "in the way");

    testing::internal::CaptureStderr();
    auto& container = StoreContainer::shared();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(container.isInMemory());
    runFor(1);
    auto alert = kit::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message().find("won't be kept"), std::string::npos) << alert->message();
    EXPECT_TRUE(fs::is_directory(storeFile() / "in the way")) << "nothing of the user's is touched";
    EXPECT_TRUE(kit::testing::answerAlert("OK"));
}

} // namespace
