// The store's container: opening, the in-memory fallback, saveContext.
#include "StoreTestSupport.h"

#include "Core/CoreDataModel.h"
#include "Core/RadioFavouriteModel.h"
#include "kit/base/AppPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using PersistentContainerTest = StoreTest;

TEST_F(PersistentContainerTest, KeepsRowsAcrossLaunches)
{
    CoreDataModel::shared().saveSearchKeyword("kept");
    EXPECT_FALSE(StoreContainer::shared().isInMemory());
    StoreContainer::reset();
    EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), std::vector<std::string> { "kept" });
}

TEST_F(PersistentContainerTest, AStoreThatCannotOpenIsReportedAndReplacedInMemory)
{
    // A folder where the store file should be makes the open fail.
    std::filesystem::create_directories(home / "Library" / "RadioFavouriteModel.sqlite" / "blocked");

    testing::internal::CaptureStderr();
    auto& container = StoreContainer::shared();
    auto report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.rfind("error: Unresolved error ", 0), 0u) << report;
    EXPECT_TRUE(container.isInMemory());

    CoreDataModel::shared().saveSearchKeyword("still works");
    EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), std::vector<std::string> { "still works" });
}

TEST_F(PersistentContainerTest, SaveContextWritesPendingChangesOnly)
{
    auto& context = *StoreContainer::shared().viewContext();
    StoreContainer::saveContext();
    EXPECT_FALSE(context.hasChanges());

    context.insert(RadioFavouriteModel::radioFavourite)->setValue("channelID", "c1");
    EXPECT_TRUE(context.hasChanges());
    StoreContainer::saveContext();
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(rowCount(RadioFavouriteModel::radioFavourite), 1u);

    context.insert(RadioFavouriteModel::history);
    context.failNextSave("disk full");
    testing::internal::CaptureStderr();
    StoreContainer::saveContext();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: Unresolved error disk full, {}\n");
    EXPECT_EQ(rowCount(RadioFavouriteModel::history), 0u);
}

// A store opened on a worker ahead of its first use is the one that use
// finds: rows of the last launch are there, a save is kept. Asked for
// twice, or after the store opened, nothing more happens.
TEST_F(PersistentContainerTest, AStoreOpenedAheadOnAWorkerIsTheOneFirstUseFinds)
{
    CoreDataModel::shared().saveSearchKeyword("kept");
    StoreContainer::reset();

    StoreContainer::openSoon();
    StoreContainer::openSoon();
    EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), std::vector<std::string> { "kept" });
    EXPECT_FALSE(StoreContainer::shared().isInMemory());
    tick();
    CoreDataModel::shared().saveSearchKeyword("later");
    StoreContainer::openSoon();
    StoreContainer::reset();
    EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), (std::vector<std::string> { "later", "kept" }));
}

// A store the worker cannot open is opened again at first use, with the
// same report and fallback as without the worker; a reset while it opens
// waits for it, so the next home's store is the next home's.
TEST_F(PersistentContainerTest, AStoreOpenedAheadFallsBackAsAnyOtherAndAResetWaitsForIt)
{
    std::filesystem::create_directories(home / "Library" / "RadioFavouriteModel.sqlite" / "blocked");
    StoreContainer::openSoon();
    testing::internal::CaptureStderr();
    auto& container = StoreContainer::shared();
    auto report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.rfind("error: Unresolved error ", 0), 0u) << report;
    EXPECT_TRUE(container.isInMemory());

    std::filesystem::remove_all(home / "Library" / "RadioFavouriteModel.sqlite");
    StoreContainer::reset();
    StoreContainer::openSoon();
    StoreContainer::reset();
    CoreDataModel::shared().saveSearchKeyword("on file");
    EXPECT_FALSE(StoreContainer::shared().isInMemory());
    StoreContainer::reset();
    EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), std::vector<std::string> { "on file" });
}

} // namespace
