// The kickmora program started as `make run` starts it (run bundle pointing
// at the sample service), headless, writing a screenshot.
#include "SampleFixture.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Json.h"
#include "kit/ui/TabBar.h"
#include "kit/image/ImageIO.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

class AppScreenshotTest : public SampleFixture {
protected:
    // Runs the program on the run `bundle`, headless, as `make run` does,
    // and reads back the screenshot it wrote; null when it failed.
    std::shared_ptr<kit::Image> screenshot(const std::filesystem::path& bundle, const std::string& name);
};

// Waits for the child to end, at most `limitSeconds`: its process descriptor
// becomes readable when it exits. False when it is still running.
bool waitForExit(pid_t child, int limitSeconds)
{
    // Through syscall(): some C libraries declare pidfd_open without C linkage.
    int descriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (descriptor < 0) {
        ADD_FAILURE() << "pidfd_open: " << std::strerror(errno);
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int ready = 0;
    do {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd exited { descriptor, POLLIN, 0 };
        ready = poll(&exited, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    } while (ready < 0 && errno == EINTR);
    close(descriptor);
    return ready > 0;
}

// Runs the program with extra environment entries, what it says on stderr
// written to `said` when given; its exit status, or -1 when it could not
// start or had to be stopped after `limitSeconds`.
int runProgram(std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment, int limitSeconds,
    const std::filesystem::path& said = {})
{
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        auto name = text.substr(0, text.find('=') + 1);
        bool replaced = std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
            [&](const std::string& extra) { return extra.rfind(name, 0) == 0; });
        if (!replaced)
            environment.push_back(text);
    }
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!said.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    if (!waitForExit(child, limitSeconds))
        kill(child, SIGKILL);
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::shared_ptr<kit::Image> AppScreenshotTest::screenshot(const std::filesystem::path& bundle, const std::string& name)
{
    auto picture = home / name;
    int status = runProgram({ KICKMORA_APP_BINARY, "--screenshot", picture.string(), "--after", "0.5" },
        { "KICKMORA_RESOURCES=" + bundle.string(), "KICKMORA_HOME=" + (home / "app").string(),
            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy" },
        static_cast<int>(kit::testing::hangGuardSeconds));
    EXPECT_EQ(status, 0);
    auto bytes = kit::readFile(picture);
    if (status != 0 || !bytes || bytes->empty())
        return nullptr;
    return kit::decodeImage(*bytes);
}

TEST_F(AppScreenshotTest, HeadlessRunAgainstTheServiceWritesAPicture)
{
    auto image = screenshot(useRunBundle(), "first-tab.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 750) << "the phone at twice its size";
    EXPECT_EQ(image->pixelHeight(), 1334);
    // The first tab's screen is drawn, not a blank window: many colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < image->pixelHeight(); y += 4)
        for (int x = 0; x < image->pixelWidth(); x += 4)
            colours.insert(image->pixel(x, y));
    EXPECT_GT(colours.size(), 50u);
}

// A copy of the program away from its resources must not open an empty
// window or write an empty picture as if all went well: it says where it
// looked and stops.
TEST_F(AppScreenshotTest, AProgramAwayFromItsResourcesSaysSoAndDrawsNothing)
{
    auto empty = home / "not-resources";
    std::filesystem::create_directories(empty);
    auto picture = home / "away.png";
    auto said = home / "away.txt";
    int status = runProgram({ KICKMORA_APP_BINARY, "--screenshot", picture.string(), "--after", "0.5" },
        { "KICKMORA_RESOURCES=" + empty.string(), "KICKMORA_HOME=" + (home / "app").string(), "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy" },
        static_cast<int>(kit::testing::hangGuardSeconds), said);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(std::filesystem::exists(picture)) << "a picture of an empty window was written";
    auto message = kit::readFile(said);
    ASSERT_TRUE(message);
    EXPECT_NE(message->find(empty.string()), std::string::npos) << "the message names where it looked: " << *message;
    EXPECT_NE(message->find("KICKMORA_RESOURCES"), std::string::npos) << *message;
}

// The program opened on a remembered tab the bar has no room for: the bar
// shows the More item selected (in the theme's highlight) and that tab's
// screen, not the first tab.
TEST_F(AppScreenshotTest, ARememberedTabBeyondTheBarOpensThroughMore)
{
    auto bundle = useRunBundle();
    const auto& sections = CMSConfig::settings().tabbarControllerSections;
    ASSERT_TRUE(sections && sections->size() > 5u);
    auto preferences = home / "app" / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    kit::Json defaults = { { "APP_INIT_KEY", "YESV11" }, { "LAST_SELECTED_TABBAR_INDEX", sections->size() - 1 } };
    ASSERT_TRUE(kit::writeFileAtomically(preferences / "defaults.json", defaults.dump()));
    auto image = screenshot(bundle, "more-tab.png");
    ASSERT_TRUE(image);
    int bar = static_cast<int>(kit::TabBar::barHeight * 2);
    auto isHighlight = [&](int x, int y) {
        uint32_t p = image->pixel(x, y);
        int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        return std::abs(r - 0x2e) < 24 && std::abs(g - 0xcc) < 24 && std::abs(b - 0x71) < 24;
    };
    auto slotStart = [&](int slot) { return image->pixelWidth() * slot / 5; };
    // The highlight's pixels in one of the bar's five slots.
    auto highlighted = [&](int slot) {
        int count = 0;
        for (int y = image->pixelHeight() - bar; y < image->pixelHeight(); ++y)
            for (int x = slotStart(slot); x < slotStart(slot + 1); ++x)
                count += isHighlight(x, y) ? 1 : 0;
        return count;
    };
    // Rows of the last slot whose first three runs of highlight are the
    // More item's dots: alike in width and evenly spaced. A bar holding
    // every tab would show the remembered tab's own picture there instead.
    auto dotRows = [&] {
        int rows = 0;
        for (int y = image->pixelHeight() - bar; y < image->pixelHeight(); ++y) {
            std::vector<std::pair<int, int>> runs; // first and last x
            for (int x = slotStart(4); x < slotStart(5); ++x) {
                if (!isHighlight(x, y))
                    continue;
                if (!runs.empty() && runs.back().second == x - 1)
                    runs.back().second = x;
                else
                    runs.emplace_back(x, x);
            }
            if (runs.size() < 3)
                continue;
            auto width = [&](size_t i) { return runs[i].second - runs[i].first + 1; };
            auto centre = [&](size_t i) { return (runs[i].first + runs[i].second) / 2.0; };
            double gap = centre(1) - centre(0);
            bool dots = width(0) >= 4 && std::abs(width(1) - width(0)) <= 2 && std::abs(width(2) - width(0)) <= 2
                && std::abs(centre(2) - centre(1) - gap) <= 2 && gap > width(0) + 2;
            rows += dots ? 1 : 0;
        }
        return rows;
    };
    EXPECT_GT(highlighted(4), 100) << "the last slot is selected";
    EXPECT_GE(dotRows(), 6) << "the selected item is More, drawn as three dots";
    EXPECT_EQ(highlighted(0), 0) << "not the first tab";
}

// The program's start maps only what the first screen needs: the libraries
// that only some screens use (the store, the page reader, media, sound and
// window, the network, pages) are opened on first use, since every library mapped at
// start costs the launch its loading and binding. The dynamic loader lists
// what it maps for the program and stops (as ldd has it do). The property
// list reader, which the start does use, is opened on its own as well: among
// the launch's libraries every name they bind would be looked for in it.
TEST_F(AppScreenshotTest, TheStartLoadsNoLibraryOnlySomeScreensUse)
{
    auto listing = home / "loaded-at-start.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = KICKMORA_APP_BINARY;
    std::vector<char*> argv { program.data(), nullptr };
    std::string trace = "LD_TRACE_LOADED_OBJECTS=1";
    std::vector<char*> envp { trace.data(), nullptr };
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(waitForExit(child, static_cast<int>(kit::testing::hangGuardSeconds)));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto loaded = kit::readFile(listing);
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded->find("libcairo"), std::string::npos) << "the listing names what the program maps: " << *loaded;
    for (const char* library : { "libsqlite3", "libxml2", "libavcodec", "libavformat", "libSDL2", "libcurl", "libWPE", "libplist" })
        EXPECT_EQ(loaded->find(library), std::string::npos) << library << " is mapped at start";
    // The dates and text the first screen shows need ICU: it is linked into
    // the program from its archives, so the loader maps none of its three.
    EXPECT_EQ(loaded->find("libicu"), std::string::npos) << "ICU's shared libraries are mapped at start";
    // So is the C++ runtime, whose symbols the loader would otherwise look
    // up by the thousand at every start.
    for (const char* library : { "libstdc++", "libgcc_s" })
        EXPECT_EQ(loaded->find(library), std::string::npos) << library << " is mapped at start";
}

// The program is position-independent, so its code and data land at a new
// address at each start, as the system libraries' do.
TEST(AppProgram, LoadsAtARandomAddress)
{
    std::ifstream file(KICKMORA_APP_BINARY, std::ios::binary);
    Elf64_Ehdr header {};
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(&header), sizeof header));
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    EXPECT_EQ(header.e_type, ET_DYN) << "the program is linked at a fixed address";
}

} // namespace
