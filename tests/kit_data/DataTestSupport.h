// Shared pieces of the kit/data tests: a model with one attribute of each
// type and a fixture that opens it as a file store in the test's app home.
#pragma once

#include "kit/data/ObjectContext.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace kit::testing {

inline EntityDescription sampleEntity()
{
    return EntityDescription("Sample")
        .text("title", AttributeOptions().withIndex())
        .integer16("small")
        .integer32("medium")
        .integer64("large")
        .real("ratio")
        .boolean("flag")
        .date("updateTime", AttributeOptions().withIndex())
        .binary("payload");
}

inline ObjectModel sampleModel()
{
    return ObjectModel("SampleModel", { sampleEntity() });
}

class DataTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        reopen();
    }

    // Drops the context and store and opens the store file again.
    void reopen(ObjectModel model = sampleModel())
    {
        context.reset();
        store.reset();
        auto opened = ObjectStore::open(std::move(model));
        ASSERT_TRUE(opened) << opened.error().message;
        store = *opened;
        context = ObjectContext::make(store);
    }

    std::vector<std::shared_ptr<ManagedObject>> fetchAll(std::optional<Predicate> predicate = std::nullopt,
        std::vector<SortDescriptor> sorts = {})
    {
        FetchRequest request("Sample");
        request.predicate = std::move(predicate);
        request.sortDescriptors = std::move(sorts);
        auto fetched = context->fetch(request);
        EXPECT_TRUE(fetched) << fetched.error().message;
        return fetched ? *fetched : std::vector<std::shared_ptr<ManagedObject>> {};
    }

    std::size_t countAll(std::optional<Predicate> predicate = std::nullopt)
    {
        FetchRequest request("Sample");
        request.predicate = std::move(predicate);
        auto counted = context->count(request);
        EXPECT_TRUE(counted) << counted.error().message;
        return counted ? *counted : 0;
    }

    std::shared_ptr<ObjectStore> store;
    std::shared_ptr<ObjectContext> context;
};

} // namespace kit::testing
