// A fresh store per test: the store reopens under the test's app home (its
// reset runs with every singleton's between tests), analytics actions are
// collected in memory, the clock is manual so every write gets a distinct,
// known time.
#pragma once

#include "Core/StoreContainer.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/TestEnvironment.h"

#include <memory>
#include <string>
#include <vector>

class StoreTest : public kit::testing::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    kit::ObjectContext& context();
    // The analytics actions logged so far ("content_type" of each event).
    std::vector<std::string> actions() const;
    // Number of saved rows of the entity.
    std::size_t rowCount(const std::string& entity);
    // Moves the manual clock on, so the next write is newer.
    void tick(double seconds = 1) { clock->advance(seconds); }

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
};
