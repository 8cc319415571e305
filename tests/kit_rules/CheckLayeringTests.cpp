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

// Each test gets a fresh project in a temporary folder, adds files to it and runs the real script
// on it. Nothing in the project is compiled, so the files need only the text the script reads.
class CheckLayeringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable string
        // that ends in them.
        std::string pattern = (fs::temp_directory_path() / "kickmora-layering-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_project = pattern;
        // The second argument lists the libraries linked, and the third gives the target's name
        // where it differs from its folder, as with Sports/Rows and SportsRows. This set must
        // agree with the script's table, or the first run in the tests below fails.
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
        // library("Audio", "Views Core") gives src/Audio/CMakeLists.txt the call
        // kickmora_library(Audio SOURCES Lib.cpp LIBS kit_base Views Core), spread over three
        // lines.
        write("src/" + folder + "/CMakeLists.txt",
            "kickmora_library(" + name + "\n  SOURCES Lib.cpp\n  LIBS kit_base " + links + ")\n");
        // The header has the same name in each library, so an include is told apart by its folder
        // alone.
        write("src/" + folder + "/Lib.h", "#pragma once\n");
    }

    // Appends to a file that is already there. A case can so add a link to a CMakeLists.txt that
    // SetUp wrote, while a test that wants to replace a file must remove it first. Missing folders
    // are made on the way.
    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_project / path).parent_path());
        std::ofstream(m_project / path, std::ios::app) << text;
    }

    // Runs the script on the project and returns its exit code with all it printed. The code is -1
    // when the script could not be started or did not exit normally, which matches neither the 0
    // nor the 1 the tests expect.
    std::pair<int, std::string> run()
    {
        // The quotes keep a path with spaces in one piece, and 2>&1 brings the error stream into
        // the same pipe, so faults are found whichever stream they are printed on.
        std::string command = std::string("'") + KICKMORA_CHECK_LAYERING + "' '" + m_project.string() + "' 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return { -1, {} };
        std::array<char, 4096> buffer {};
        size_t read = 0;
        // Reads to the end before pclose, since a script still writing to a closed pipe would be
        // stopped by a signal and its exit code lost.
        while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            output.append(buffer.data(), read);
        int status = pclose(pipe);
        // pclose returns a wait status, not an exit code; the code has to be taken out of it, and
        // only when the process exited by itself.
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
    // The project must pass before anything is planted. Otherwise a later failure would say
    // nothing about the planted edges, so this check ends the test.
    auto [clean, cleanOutput] = run();
    ASSERT_EQ(clean, 0) << cleanOutput;

    // Where the expected text names a line it is 1, because the case makes a new file that starts
    // with the include. The same include written plainly, in angle brackets, from the root or up a
    // folder is expected under one name: "../Radio/Lib.h" in src/Audio is reported as Radio/Lib.h.
    const PlantedEdge cases[] = {
        { "a lower library includes a higher one", "src/Audio/Player.cpp", "#include \"Radio/Lib.h\"\n",
            "src/Audio/Player.cpp:1: Audio includes Radio/Lib.h" },
        { "a library links one its line does not name", "src/Audio/Extras/CMakeLists.txt",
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
        { "a library's tests link one above it", "tests/audio_screens/CMakeLists.txt",
            "kickmora_test(audio_screens_tests SOURCES a.cpp LIBS Audio Radio kit_testing_ui)\n",
            "audio_screens links Radio" },
        { "a library's tests link the app's test world", "tests/core_things/CMakeLists.txt",
            "kickmora_test(core_things_tests\n  SOURCES a.cpp\n  LIBS Core app_testing)\n", "core_things links App" },
        { "a library's tests link what lies below", "tests/radio_lists/CMakeLists.txt",
            "kickmora_test(radio_lists_tests SOURCES a.cpp LIBS Radio Audio Views Core kit_testing_ui)\n", nullptr },
        { "a library's tests include a higher one", "tests/audio_screens/Screen.cpp", "#include \"Radio/Lib.h\"\n",
            "tests/audio_screens/Screen.cpp:1: audio_screens includes Radio/Lib.h" },
        { "a library's tests include App in angle brackets", "tests/core_things/Angle.cpp", "#include <App/Lib.h>\n",
            "tests/core_things/Angle.cpp:1: core_things includes App/Lib.h" },
        { "a library's tests include App from the root", "tests/core_things/Root.cpp", "#include \"src/App/Lib.h\"\n",
            "tests/core_things/Root.cpp:1: core_things includes App/Lib.h" },
        { "a library's tests include App up two folders", "tests/views_things/Up.cpp",
            "#include \"../../src/App/Lib.h\"\n", "tests/views_things/Up.cpp:1: views_things includes App/Lib.h" },
        { "a library's tests include a higher library's test helpers", "tests/core_things/Fake.cpp",
            "#include \"Radio/testing/FakeRadio.h\"\n", "core_things includes Radio/testing/FakeRadio.h" },
        { "a library's tests include their own and lower helpers", "tests/radio_lists/Fake.cpp",
            "#include \"Radio/testing/FakeRadio.h\"\n#include \"Audio/testing/FakeAudio.h\"\n#include \"Core/Lib.h\"\n"
            "#include \"kit/testing/TestEnvironment.h\"\n",
            nullptr },
        { "a Sports library's tests include a lower Sports library", "tests/sports_rows/Row.cpp",
            "#include \"Sports/Reminder/Lib.h\"\n", nullptr },
        { "a Sports library's tests link a library beside the Sports ones", "tests/sports_bells/CMakeLists.txt",
            "kickmora_test(sports_bells_tests SOURCES a.cpp LIBS SportsReminder)\n"
            "target_link_libraries(sports_bells_tests PRIVATE Audio)\n",
            "sports_bells links Audio" },
        { "the app's tests use anything", "tests/app_shell/Shell.cpp", "#include \"App/Lib.h\"\n#include \"Radio/Lib.h\"\n",
            nullptr },
        { "kit's tests include the app", "tests/kit_base/Base.cpp", "#include \"Core/Lib.h\"\n",
            "tests/kit_base/Base.cpp:1: kit_base includes Core/Lib.h" },
        { "a test folder of no library", "tests/misc/CMakeLists.txt", "kickmora_test(misc_tests SOURCES a.cpp LIBS Core)\n",
            "tests/misc: test folder of no library" },
    };
    // Two runs, not one per case (the check reads the whole project, and a
    // busy machine makes each run slow): every look-alike together must pass;
    // every break together must fail, each with its own line.
    for (const auto& planted : cases)
        if (!planted.reported)
            write(planted.path, planted.text);
    // The output goes into the failure message, because with all look-alikes planted together it
    // is what tells which one was wrongly reported.
    auto [clean2, lookAlikes] = run();
    EXPECT_EQ(clean2, 0) << lookAlikes;

    // Starts over with a new project, so that the broken run holds the breaks alone. The
    // framework's own TearDown later removes this second folder.
    TearDown();
    SetUp();
    for (const auto& planted : cases)
        if (planted.reported)
            write(planted.path, planted.text);
    auto [broken, output] = run();
    // Exactly 1, not just any failure: a shell that cannot find the script exits with 127, which
    // must not pass for faults found.
    EXPECT_EQ(broken, 1) << output;
    // One exit code stands for the whole run, so each break is looked up in the output by its own
    // text. A break the script missed would otherwise hide behind the others. The trace names the
    // case in the failure.
    for (const auto& planted : cases) {
        SCOPED_TRACE(planted.what);
        if (planted.reported) {
            EXPECT_NE(output.find(planted.reported), std::string::npos) << output;
        }
    }
}

// An entry in the allow-list lets a known break pass, and an entry whose break is gone is itself a
// fault. The test takes one folder through both states.
TEST_F(CheckLayeringTest, TheTestsAllowListCoversItsBreaksAndOnlyShrinks)
{
    // The folder breaks the order twice, by linking app_testing, which counts as App, and by
    // including an App header. The single entry "core_things App" covers both.
    write("tests/core_things/CMakeLists.txt", "kickmora_test(core_things_tests SOURCES a.cpp LIBS Core app_testing)\n");
    write("tests/core_things/Old.cpp", "#include \"App/Lib.h\"\n");
    write("scripts/check-layering.allow", "# the app delegate's reset\ncore_things App\n");
    auto [listed, listedOutput] = run();
    EXPECT_EQ(listed, 0) << listedOutput;

    // The folder moves off App; its line must go too.
    fs::remove(m_project / "tests/core_things/Old.cpp");
    // write appends, so without this removal the old call with app_testing would stay in the file
    // and the break would still be there.
    fs::remove(m_project / "tests/core_things/CMakeLists.txt");
    write("tests/core_things/CMakeLists.txt", "kickmora_test(core_things_tests SOURCES a.cpp LIBS Core)\n");
    auto [stale, staleOutput] = run();
    EXPECT_EQ(stale, 1) << staleOutput;
    EXPECT_NE(staleOutput.find("check-layering.allow lists core_things App, which is no longer a break"), std::string::npos)
        << staleOutput;
}

} // namespace
