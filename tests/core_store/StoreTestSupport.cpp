/*
 * Wires the store tests' fixture to the app: events go to the in-memory sink, and the context is
 * fetched from the shared container on each call, so it stays right after a reset.
 */
#include "StoreTestSupport.h"

#include "Core/CMSConfig.h"
#include "kit/cloud/Analytics.h"

void StoreTest::SetUp()
{
    AppTest::SetUp();
    kit::Analytics::addSink(sink);
}

void StoreTest::TearDown()
{
    AppTest::TearDown();
}

kit::ObjectContext& StoreTest::context() { return *StoreContainer::shared().viewContext(); }

std::vector<std::string> StoreTest::actions() const
{
    std::vector<std::string> names;
    for (const auto& event : sink->events())
        names.push_back(event.parameters.value("content_type", ""));
    return names;
}

// A count that gives no value is returned as 0, the same as an entity without rows.
std::size_t StoreTest::rowCount(const std::string& entity)
{
    auto count = context().count(kit::FetchRequest(entity));
    return count ? *count : 0;
}
