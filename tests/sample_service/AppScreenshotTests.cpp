// The kickmora program started as `make run` starts it (run bundle pointing
// at the sample service), headless, writing a screenshot.
#include "SampleFixture.h"

#include "kit/base/AppPaths.h"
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

} // namespace
