// Every test runs with the variables the build gives it: the bundle and the
// icon font of this checkout, and no real video or sound device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(TestVariables, EveryTestSeesTheBundleTheIconFontAndNoDevices)
{
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::is_regular_file(fs::path(variable("KICKMORA_RESOURCES")) / "Branding" / "manifest.json"))
        << "KICKMORA_RESOURCES=" << variable("KICKMORA_RESOURCES");
    EXPECT_TRUE(fs::is_regular_file(fs::path(variable("KICKMORA_FONTAWESOME")) / "webfonts" / "fa-solid-900.ttf"))
        << "KICKMORA_FONTAWESOME=" << variable("KICKMORA_FONTAWESOME");
    EXPECT_EQ(variable("SDL_VIDEODRIVER"), "dummy");
    EXPECT_EQ(variable("SDL_AUDIODRIVER"), "dummy");
}

} // namespace
