/*
 * Points the process-wide main bundle at a directory under the test's home, so the channel lists a
 * test writes are the ones the model loads. SetUp keeps the earlier root, and TearDown puts it
 * back before the base fixture ends. The other helpers build channel records, count stored rows
 * and turn recorded analytics events into a list of names.
 */
#include "RadioTestSupport.h"

#include "Core/CMSConfig.h"
#include "Core/StoreAccess.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/cloud/Analytics.h"

void RadioTest::SetUp()
{
    AppTest::SetUp();
    kit::Analytics::addSink(sink);
    m_savedRoot = kit::Bundle::main().root();
    bundleRoot = home / "Bundle";
    std::filesystem::create_directories(bundleRoot);
    kit::Bundle::setMainRoot(bundleRoot);
}

void RadioTest::TearDown()
{
    kit::Bundle::setMainRoot(m_savedRoot);
    AppTest::TearDown();
}

void RadioTest::writeList(const std::string& name, const std::string& text)
{
    ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / (name + ".json"), text));
}

kit::Json RadioTest::channel(const std::string& id, const std::string& title, long long priority)
{
    return { { "objectId", id }, { "title", title }, { "priority", priority }, { "link", "http://radio/" + id },
        { "image", "http://img/" + id }, { "frequency", "FM " + id } };
}

kit::ObjectContext& RadioTest::context() { return *StoreAccess::viewContext(); }

std::size_t RadioTest::rowCount(const std::string& entity)
{
    auto count = context().count(kit::FetchRequest(entity));
    // A refused count reads as 0, just like an entity without rows.
    return count ? *count : 0;
}

std::vector<std::string> RadioTest::actions() const
{
    std::vector<std::string> names;
    for (const auto& event : sink->events())
        names.push_back(event.parameters.value("content_type", ""));
    return names;
}
