// A radio test's world: a bundle of the test's own channel files, a fresh
// store under the test's app home, analytics actions kept in memory and a
// manual clock, so every listening gets a known time.
#pragma once

#include "kit/base/Json.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/data/ObjectContext.h"
#include "kit/testing/TestEnvironment.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class RadioTest : public kit::testing::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "<name>.json" at the top of the fixture bundle.
    void writeList(const std::string& name, const std::string& text);
    void writeList(const std::string& name, const kit::Json& records) { writeList(name, records.dump()); }
    static kit::Json channel(const std::string& id, const std::string& title, long long priority = 1);

    kit::ObjectContext& context();
    std::size_t rowCount(const std::string& entity);
    std::vector<std::string> actions() const;
    // Moves the manual clock on, so the next write is newer.
    void tick(double seconds = 1) { clock->advance(seconds); }

    std::filesystem::path bundleRoot;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();

private:
    std::filesystem::path m_savedRoot;
};
