// What the launch does with files: it recovers what a killed run left of
// its own scratch files, and nothing a user imported, whatever its name,
// stops it or is taken for scratch.
#include "ShellTestSupport.h"

#include "App/OpenedFile.h"
#include "kit/base/AppPaths.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class LaunchRecoveryTest : public ShellTest {
protected:
    // Imports a file of that name, as opening it from another program does;
    // the path it got in Documents.
    fs::path import(const std::string& name, const std::string& bytes)
    {
        const fs::path outside = home / "outside";
        fs::create_directories(outside);
        std::ofstream(outside / name, std::ios::binary) << bytes;
        auto stored = OpenedFile::storeInDocuments((outside / name).string());
        EXPECT_TRUE(stored) << name;
        return stored.value_or(fs::path());
    }
};

} // namespace

// A number too large for any process id used to stop every launch.
TEST_F(LaunchRecoveryTest, NoImportedNameStopsTheLaunchOrIsTaken)
{
    const std::vector<std::string> names {
        "song.m4a.take-99999999999999999999999",
        "song.m4a.take-184467440737095516160",
        "a.take-00000000000000000000000000000000000001",
        "clip.tmp-99999999999999999999999-1",
        "download-99999999999999999999999.part",
    };
    std::vector<std::pair<fs::path, std::string>> imported;
    for (const auto& name : names)
        imported.emplace_back(import(name, "the user's own " + name), "the user's own " + name);

    writeManifest(manifest());
    launch();
    for (const auto& [path, bytes] : imported) {
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(kit::readFile(path), bytes) << path;
    }
}
