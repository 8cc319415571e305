// The sample service started on the repository's sample world, and a run
// bundle that points the app's settings and local database at it.
#pragma once

#include "tools/sample-service/RunBundle.h"
#include "tools/sample-service/SampleMedia.h"
#include "tools/sample-service/SampleService.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/base/Bundle.h"
#include "kit/cloud/Database.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

class SampleFixture : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The app keeps the screen facts it first read for the whole process;
        // each test here launches it afresh on a device of its own.
        clock->set(1590969600.0 + 14 * 3600); // 2020-06-01 14:00 UTC, mid-afternoon
        resources = kit::Bundle::main().root();
        std::string error;
        auto world = SampleWorld::load(resources / "SampleData", error);
        ASSERT_TRUE(world) << error;
        ASSERT_TRUE(SampleMedia::ensure(mediaFolder(), error)) << error;
        ASSERT_TRUE(SampleMedia::ensureCrests(mediaFolder(), world->teams(), error)) << error;
        service = SampleService::start(std::move(*world), resources, 0, error, mediaFolder());
        ASSERT_TRUE(service) << error;
    }

    void TearDown() override
    {
        service.reset();
        kit::Bundle::setMainRoot(resources);
        AppTest::TearDown();
    }

    // Writes the run bundle under the test's home and makes it the app's
    // bundle, with the settings and database read from it as the app does.
    std::filesystem::path useRunBundle()
    {
        std::string error;
        auto world = SampleWorld::load(resources / "SampleData", error);
        auto bundle = home / "run" / "Resources";
        EXPECT_TRUE(world && RunBundle::write(resources, bundle, *world, service->renderer(), service->baseURL(), error))
            << error;
        kit::Bundle::setMainRoot(bundle);
        EXPECT_TRUE(CMSConfig::applyManifest([] { }));
        kit::Database::reset();
        return bundle;
    }

    // Shared by every test and with `make run` in the same build, so the
    // media are made once.
    static std::filesystem::path mediaFolder();

    std::filesystem::path resources;
    std::unique_ptr<SampleService> service;
};
