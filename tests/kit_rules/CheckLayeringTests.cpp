// scripts/check-layering run on a small planted project that follows its
// table: the project passes, and each planted edge against the order fails
// with the place named.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class CheckLayeringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kickmora-layering-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_project = pattern;
        library("Core", "");
        library("Views", "Core");
        library("Audio", "Views Core");
        library("Radio", "Audio Views Core");
        library("Sports", "Core");
        library("Sports/Reminder", "Sports Core", "SportsReminder");
        library("Sports/Rows", "SportsReminder Sports Views Core", "SportsRows");
        library("Sports/Matches", "SportsRows Sports Core", "SportsMatches");
        library("Sports/RowNibs", "SportsMatches", "SportsRowNibs");
        library("App", "Radio SportsRowNibs Views Core");
    }
    void TearDown() override { fs::remove_all(m_project); }

    // A library in src/`folder` with one header, `Folder.h`.
    void library(const std::string& folder, const std::string& links, std::string name = {})
    {
        if (name.empty())
            name = folder;
        write("src/" + folder + "/CMakeLists.txt",
            "kickmora_library(" + name + "\n  SOURCES Lib.cpp\n  LIBS kit_base " + links + ")\n");
        write("src/" + folder + "/Lib.h", "#pragma once\n");
    }

    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_project / path).parent_path());
        std::ofstream(m_project / path, std::ios::app) << text;
    }

    std::pair<int, std::string> run()
    {
        std::string command = std::string("'") + KICKMORA_CHECK_LAYERING + "' '" + m_project.string() + "' 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return { -1, {} };
        std::array<char, 4096> buffer {};
        size_t read = 0;
        while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            output.append(buffer.data(), read);
        int status = pclose(pipe);
        return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, output };
    }

    fs::path m_project;
};

struct PlantedEdge {
    const char* what;
    const char* path;
    const char* text;
    const char* reported; // a piece of the fault's line, or nullptr when the order holds
};

TEST_F(CheckLayeringTest, TheOrderHoldsAndEachPlantedEdgeAgainstItFails)
{
    auto [clean, cleanOutput] = run();
    ASSERT_EQ(clean, 0) << cleanOutput;

    const PlantedEdge cases[] = {
        { "a lower library includes a higher one", "src/Audio/Player.cpp", "#include \"Radio/Lib.h\"\n",
            "src/Audio/Player.cpp:1: Audio includes Radio/Lib.h" },
        { "a library links one its line does not name", "src/Audio/CMakeLists.txt",
            "kickmora_library(AudioExtras SOURCES x.cpp LIBS Radio)\n", "library AudioExtras is not in the table" },
        { "a link added against the order", "src/Views/CMakeLists.txt", "target_link_libraries(Views PRIVATE Audio)\n",
            "Views links Audio" },
        { "a new library missing from the table", "src/Extra/CMakeLists.txt", "kickmora_library(Extra SOURCES a.cpp)\n",
            "library Extra is not in the table" },
        { "a header two steps down the chain", "src/Sports/RowNibs/Nib.cpp", "#include \"Sports/Rows/Lib.h\"\n", nullptr },
        { "a header of a lower library's own folder", "src/Sports/Rows/Row.cpp", "#include \"Sports/Lib.h\"\n", nullptr },
        { "a sibling Sports library out of order", "src/Sports/Reminder/Bell.cpp", "#include \"Sports/Matches/Lib.h\"\n",
            "SportsReminder includes Sports/Matches/Lib.h" },
        { "test helpers may use App", "src/Core/testing/FakeShell.h", "#include \"App/Lib.h\"\n", nullptr },
        { "App uses anything", "src/App/Screens.cpp", "#include \"Sports/Rows/Lib.h\"\n", nullptr },
        { "kit reaches into the app", "kit/base/Thing.cpp", "#include \"Core/Lib.h\"\n", "kit reaches into the app" },
        { "an include in angle brackets", "src/Audio/Angle.cpp", "#include <Radio/Lib.h>\n",
            "src/Audio/Angle.cpp:1: Audio includes Radio/Lib.h" },
        { "an include from the project's root", "src/Audio/Rooted.cpp", "#include \"src/Radio/Lib.h\"\n",
            "src/Audio/Rooted.cpp:1: Audio includes Radio/Lib.h" },
        { "an include up a folder", "src/Audio/Relative.cpp", "#include \"../Radio/Lib.h\"\n",
            "src/Audio/Relative.cpp:1: Audio includes Radio/Lib.h" },
        { "a relative include that stays below", "src/Radio/Up.cpp", "#include \"../Audio/Lib.h\"\n", nullptr },
        { "kit reaches into the app up two folders", "kit/base/Up.cpp", "#include \"../../src/App/Lib.h\"\n",
            "kit reaches into the app" },
        { "a kit library includes one above it", "kit/image/Draw.cpp", "#include \"kit/ui/View.h\"\n",
            "kit/image/Draw.cpp:1: kit/image includes kit/ui" },
        { "a kit library three steps up its order", "kit/host/Host.cpp", "#include \"kit/base/Log.h\"\n", nullptr },
        { "kit's test helpers use any of kit", "kit/testing/Fake.cpp", "#include \"kit/host/Host.h\"\n", nullptr },
        { "a kit library links one above it", "kit/cloud/CMakeLists.txt",
            "kickmora_library(kit_cloud SOURCES a.cpp LIBS kit_base kit_media)\n", "kit/cloud links kit_media" },
    };
    for (const auto& planted : cases) {
        SCOPED_TRACE(planted.what);
        TearDown();
        SetUp();
        write(planted.path, planted.text);
        auto [code, output] = run();
        if (planted.reported) {
            EXPECT_EQ(code, 1) << output;
            EXPECT_NE(output.find(planted.reported), std::string::npos) << output;
        } else {
            EXPECT_EQ(code, 0) << output;
        }
    }
}

} // namespace
