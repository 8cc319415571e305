// The kickmora program started as `make run` starts it (run bundle pointing
// at the sample service), headless, writing a screenshot.
#include "SampleFixture.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Json.h"
#include "kit/ui/TabBar.h"
#include "kit/image/ImageIO.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

class AppScreenshotTest : public SampleFixture { };

// Runs the program with extra environment entries; its exit status, or -1
// when it could not start or had to be stopped after `limitSeconds`.
int runProgram(std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment, int limitSeconds)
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

    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

TEST_F(AppScreenshotTest, HeadlessRunAgainstTheServiceWritesAPicture)
{
    auto bundle = useRunBundle();
    auto picture = home / "first-tab.png";
    int status = runProgram({ KICKMORA_APP_BINARY, "--screenshot", picture.string(), "--after", "0.5" },
        { "KICKMORA_RESOURCES=" + bundle.string(), "KICKMORA_HOME=" + (home / "app").string(),
            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy" },
        60);
    ASSERT_EQ(status, 0);
    auto bytes = kit::readFile(picture);
    ASSERT_TRUE(bytes && !bytes->empty());
    auto image = kit::decodeImage(*bytes);
    ASSERT_TRUE(image);
    EXPECT_GT(image->pixelWidth(), 0);
    EXPECT_GT(image->pixelHeight(), 0);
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
    auto picture = home / "more-tab.png";
    int status = runProgram({ KICKMORA_APP_BINARY, "--screenshot", picture.string(), "--after", "0.5" },
        { "KICKMORA_RESOURCES=" + bundle.string(), "KICKMORA_HOME=" + (home / "app").string(),
            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy" },
        60);
    ASSERT_EQ(status, 0);
    auto bytes = kit::readFile(picture);
    ASSERT_TRUE(bytes);
    auto image = kit::decodeImage(*bytes);
    ASSERT_TRUE(image);
    // The highlight's pixels in the first and the last of the bar's five slots.
    auto highlighted = [&](int slot) {
        int count = 0, bar = static_cast<int>(kit::TabBar::barHeight * 2);
        for (int y = image->pixelHeight() - bar; y < image->pixelHeight(); ++y)
            for (int x = image->pixelWidth() * slot / 5; x < image->pixelWidth() * (slot + 1) / 5; ++x) {
                uint32_t p = image->pixel(x, y);
                int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                count += std::abs(r - 0x2e) < 24 && std::abs(g - 0xcc) < 24 && std::abs(b - 0x71) < 24 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(highlighted(4), 100) << "the More item is selected";
    EXPECT_EQ(highlighted(0), 0) << "not the first tab";
}

} // namespace
