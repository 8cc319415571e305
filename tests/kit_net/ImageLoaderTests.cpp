/*
 * Runs image loads against a local scripted server, with a fake decoder so that a short text can
 * stand for a picture. The tests start a load, turn the main run loop until the callback has come,
 * then compare the delivered picture with the server's request count to tell network, memory and
 * disk hits apart. The token a load returns has to stay in scope for as long as its callback is
 * wanted. The decoder is set on the class, not on one loader, so the fixture installs it before a
 * test and clears it afterwards.
 */
#include "kit/base/AppPaths.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace kit;
using kit::testing::ScriptedReply;

namespace {
// A stand-in codec: "IMG<width>" decodes to a width×1 picture, anything else fails.
ImagePtr decodeTestImage(const std::string& bytes, double scale)
{
    EXPECT_FALSE(isMainThread());
    if (bytes.rfind("IMG", 0) != 0)
        return nullptr;
    // "IMG7" leaves "7" after the prefix, so the width is 7 and the height 1. std::stoi throws
    // when no digits follow the prefix.
    return std::make_shared<Image>(std::stoi(bytes.substr(3)), 1, scale);
}
}

class ImageLoaderTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ImageLoader::setDecoder(decodeTestImage);
    }
    void TearDown() override
    {
        ImageLoader::setDecoder(nullptr);
        AppTest::TearDown();
    }

    // Turns an asynchronous load into a blocking one by running the main loop until the callback
    // sets done. The callback captures locals by reference and the token lives until the return,
    // so the load is not dropped during the wait.
    ImagePtr loadWith(ImageLoader& loader, const std::string& url)
    {
        bool done = false;
        ImagePtr image;
        auto token = loader.load(url, [&](ImagePtr loaded) {
            EXPECT_TRUE(isMainThread());
            // Fails if the callback comes a second time while the loop is still turning.
            EXPECT_FALSE(done);
            done = true;
            image = loaded;
        });
        EXPECT_TRUE(runUntilDone([&] { return done; }));
        return image;
    }

    kit::testing::LoopbackServer server;
};

TEST_F(ImageLoaderTest, SecondLoaderReadsTheDiskCache)
{
    server.reply("/logo.png", ScriptedReply::text("IMG7"));
    auto url = server.url("/logo.png?size=large");
    {
        ImageLoader first;
        auto image = loadWith(first, url);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 7);
        EXPECT_EQ(image->scale(), 2.0);
        // Memory hit: no second request.
        EXPECT_TRUE(loadWith(first, url));
    }
    EXPECT_EQ(server.requestCount("/logo.png"), 1u);

    auto file = ImageLoader().cacheFile(url);
    EXPECT_EQ(file.parent_path(), AppPaths::caches() / "images");
    // The name is a hash of the full URL, query included, while the server counts requests by path
    // alone. SHA-256 gives 32 bytes, hence 64 hex digits.
    EXPECT_EQ(file.filename().string(), ImageLoader::sha256Hex(url));
    EXPECT_EQ(file.filename().string().size(), 64u);
    EXPECT_EQ(readFile(file), "IMG7");

    // A new loader starts without the first one's memory cache, so an unchanged request count
    // means the picture came from disk.
    ImageLoader second;
    auto again = loadWith(second, url);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelWidth(), 7);
    EXPECT_EQ(server.requestCount("/logo.png"), 1u);
}

TEST_F(ImageLoaderTest, FailuresDeliverNullAndCacheNothing)
{
    // The body would decode to a picture 3 wide, so a null result shows that the 404 status alone
    // fails the load.
    server.reply("/missing.png", ScriptedReply::text("IMG3", 404));
    server.reply("/broken.png", ScriptedReply::text("not a picture"));
    ImageLoader loader;
    for (auto path : { "/missing.png", "/broken.png" }) {
        EXPECT_FALSE(loadWith(loader, server.url(path))) << path;
        EXPECT_FALSE(std::filesystem::exists(loader.cacheFile(server.url(path)))) << path;
    }
    EXPECT_FALSE(loadWith(loader, "no url at all"));
}

TEST_F(ImageLoaderTest, ImageViewBindingShowsPlaceholderThenPicture)
{
    server.reply("/a.png", ScriptedReply::text("IMG5"));
    ImageLoader loader;
    auto placeholder = std::make_shared<Image>(1, 1);
    std::vector<ImagePtr> shown;
    auto set = [&](ImagePtr image) { shown.push_back(image); };

    // Text that is not a URL leaves the image alone.
    auto none = loader.setImage("not a url", placeholder, set);
    auto spaced = loader.setImage("http://example.com/a b.png", placeholder, set);
    mainRunLoop().drain();
    EXPECT_TRUE(shown.empty());

    auto token = loader.setImage(server.url("/a.png"), placeholder, set);
    ASSERT_TRUE(runUntilDone([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown[0], placeholder);
    EXPECT_EQ(shown[1]->pixelWidth(), 5);

    // Already in memory: straight to the picture, no placeholder flash.
    shown.clear();
    auto cached = loader.setImage(server.url("/a.png"), placeholder, set);
    // Checked without turning the run loop, so the setter has to be called before setImage
    // returns.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->pixelWidth(), 5);
}

TEST_F(ImageLoaderTest, DroppedLoadDeliversNothing)
{
    ScriptedReply slow = ScriptedReply::text("IMG2");
    slow.held = true;
    server.reply("/slow.png", slow);
    ImageLoader loader;
    int calls = 0;
    {
        auto token = loader.load(server.url("/slow.png"), [&](ImagePtr) { ++calls; });
        // The token may be dropped only after the request has reached the server; otherwise the
        // test would cover a load that had not started.
        ASSERT_TRUE(runUntilDone([&] { return server.requestCount("/slow.png") == 1; }));
    }
    server.releaseStalls();
    // A later load of the same picture comes back; the dropped one stays silent.
    EXPECT_TRUE(loadWith(loader, server.url("/slow.png")));
    mainRunLoop().drain();
    EXPECT_EQ(calls, 0);
}

// A load reaches the network from a worker; the loader and the client it was
// handed may both be gone by the time a worker takes the load up.
TEST_F(ImageLoaderTest, ALoaderGoneBeforeItsWorkerStartsFetchesNothing)
{
    server.reply("/late.png", ScriptedReply::text("IMG4"));
    auto client = std::make_unique<HttpClient>();
    auto loader = std::make_unique<ImageLoader>(std::filesystem::path {}, *client);

    // Every shared worker is held, so the load waits for one.
    struct Hold {
        std::atomic<unsigned> held { 0 };
        std::atomic<bool> release { false };
    };
    // Shared with the queued blocks, so the flags outlive the test body if a worker is still
    // leaving its loop.
    auto hold = std::make_shared<Hold>();
    // hardware_concurrency may return 0, hence the floor of 2. The count must not exceed the
    // queue's workers, or the wait for held below would not end.
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i)
        globalQueue().async([hold] {
            ++hold->held;
            while (!hold->release)
                std::this_thread::yield();
        });
    while (hold->held < workers)
        std::this_thread::yield();

    bool done = false;
    // Starts non-null so that the final check proves the callback delivered null.
    ImagePtr image = std::make_shared<Image>(1, 1);
    auto token = loader->load(server.url("/late.png"), [&](ImagePtr loaded) {
        done = true;
        image = loaded;
    });
    // Both objects go while the workers are still held; releasing first would let the load start
    // with them alive.
    loader.reset();
    client.reset();
    hold->release = true;
    ASSERT_TRUE(runUntilDone([&] { return done; }));
    EXPECT_FALSE(image);
    EXPECT_EQ(server.requestCount("/late.png"), 0u);
}
