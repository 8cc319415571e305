// scripts/check-rules run on a small planted project: each rule finds its
// break, leaves the look-alikes alone, and the allow-list only shrinks.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the script could not be started or did not exit normally, so such a
// run meets neither the 0 nor the 1 the tests expect.
struct RulesRun {
    int exitCode = -1;
    std::string output;
};

// Each test has its own temporary project with one clean header and an allow-list that holds
// nothing but a comment. A break found in a run therefore comes from what the test itself has
// written.
class CheckRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kickmora-rules-XXXXXX").string();
        // The template's six X's are replaced in place, so the string passed must be writable.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_project = pattern;
        fs::create_directories(m_project / "kit/base");
        fs::create_directories(m_project / "src/Home");
        write("kit/base/Clean.h", "#pragma once\nvoid clean();\n");
        write("scripts/check-rules.allow", "# nothing known\n");
    }
    void TearDown() override { fs::remove_all(m_project); }

    // Replaces the file's whole content if it exists. The allow-list test depends on this when it
    // writes a new list over the old one, and two cases planted in the same run must not share a
    // path.
    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_project / path).parent_path());
        std::ofstream(m_project / path) << text;
    }

    // Runs the script on the project and collects its output and its error stream in one string,
    // in which the tests then search for the reported places.
    RulesRun run()
    {
        std::string command = std::string("'") + KICKMORA_CHECK_RULES + "' '" + m_project.string() + "' 2>&1";
        RulesRun result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return result;
        std::array<char, 4096> buffer {};
        size_t read = 0;
        // The pipe is emptied before pclose waits for the script. Closing it early could end the
        // script with a signal while it is still printing.
        while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.output.append(buffer.data(), read);
        int status = pclose(pipe);
        // The wait status carries the exit code only for a process that exited by itself; one
        // ended by a signal gives -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    fs::path m_project;
};

struct PlantedCase {
    const char* what;
    const char* path;
    const char* text;
    // The line is counted within the planted text, from 1.
    const char* reported; // "path:line: rule", or nullptr when nothing is broken
};

TEST_F(CheckRulesTest, EachRuleFindsItsBreakAndLeavesTheLookAlikes)
{
    const PlantedCase cases[] = {
        { "a completion parameter", "src/Home/Loader.h",
            "#pragma once\n#include <functional>\nvoid load(std::function<void(int rows)> completion);\n",
            "src/Home/Loader.h:3: function-completion" },
        { "a completion member by reference", "kit/base/Job.h",
            "struct Job {\n    const std::function<void()>& onDone;\n};\n", "kit/base/Job.h:2: function-completion" },
        { "a completion alias", "src/Home/Model.h", "using SaveCompletion = std::function<void(bool saved)>;\n",
            "src/Home/Model.h:1: function-completion" },
        { "an answer inside a prompt", "kit/base/Prompt.h",
            "using Prompt = std::function<void(std::function<void(bool granted)> answer)>;\n",
            "kit/base/Prompt.h:1: function-completion" },
        { "a predicate named done", "kit/base/Loop.h", "bool runUntil(const std::function<bool()>& done);\n", nullptr },
        { "an observer", "kit/base/Observer.h", "void observe(std::function<void(int)> onChange);\n", nullptr },
        { "a completion in a source file", "src/Home/Loader.cpp", "static std::function<void()> completion;\n", nullptr },
        { "a completion in a comment", "src/Home/Note.h", "// takes a std::function<void()> completion\n", nullptr },
        { "a capture of weak_from_this", "src/Home/Screen.cpp",
            "void Screen::load()\n{\n    post([weak = weak_from_this()]() { });\n}\n", "src/Home/Screen.cpp:3: weak-capture" },
        { "a captured weakSelf", "kit/base/Worker.cpp", "auto block = [weakSelf, id](int) { };\n",
            "kit/base/Worker.cpp:1: weak-capture" },
        { "a weak_ptr made in the capture", "src/Home/Cell.cpp",
            "auto f = [owner = std::weak_ptr<Cell>(self), row] { };\n", "src/Home/Cell.cpp:1: weak-capture" },
        { "weakBind", "src/Home/Bound.cpp", "load(kit::weakBind(*this, [](Bound& self, int rows) { }));\n", nullptr },
        { "a subscript named weak", "src/Home/Table.cpp", "values[weak] = 1;\nauto x = values[weakest];\n", nullptr },
        { "std::cout in src", "src/Home/Print.cpp", "void f()\n{\n    std::cout << \"saved!\" << std::endl;\n}\n",
            "src/Home/Print.cpp:3: console" },
        { "std::cout after code on a line", "kit/base/Print.cpp", "int n = 1; std::cout << n; // count\n",
            "kit/base/Print.cpp:1: console" },
        { "std::cout in a trailing comment", "src/Home/Quiet.cpp", "KIT_LOG_INFO() << n; // was std::cout\n", nullptr },
        { "std::cerr", "src/Core/Store.cpp", "void f()\n{\n    std::cerr << error << std::endl;\n}\n",
            "src/Core/Store.cpp:3: console" },
        { "std::clog", "kit/base/Note.cpp", "std::clog << 1;\n", "kit/base/Note.cpp:1: console" },
        { "printf", "src/App/Main.cpp", "int main()\n{\n    printf(\"%d\\n\", 1);\n}\n", "src/App/Main.cpp:3: console" },
        { "std::puts", "src/App/Version.cpp", "std::puts(\"1.0\");\n", "src/App/Version.cpp:1: console" },
        { "fprintf to stderr", "kit/base/Fail.cpp", "std::fprintf(stderr, \"%s\", text);\n", "kit/base/Fail.cpp:1: console" },
        { "snprintf and fprintf to a file", "kit/base/Text.cpp",
            "std::snprintf(buffer, 8, \"%d\", n);\nfprintf(file, \"%d\", n);\nlog.printf(n);\n", nullptr },
        { "a weak_ptr declared, then captured by another name", "src/Home/CellLoad.cpp",
            "void Cell::load()\n{\n    std::weak_ptr<CellDelegate> receiver = delegate;\n    post([receiver, row] { });\n}\n",
            "src/Home/CellLoad.cpp:4: weak-capture" },
        { "weak_from_this kept in auto, captured by init", "kit/base/Job.cpp",
            "auto owner = weak_from_this();\nrun([self = owner] { });\n", "kit/base/Job.cpp:2: weak-capture" },
        { "a shared_ptr captured", "src/Home/Shared.cpp",
            "std::shared_ptr<Cell> cell = make();\npost([cell] { });\n", nullptr },
        // Completions found by use, whatever their names.
        { "a parameter kept by a lambda", "src/Home/Loader.cpp",
            "void Loader::load(std::function<void(int rows)> then)\n{\n    post([then] { then(1); });\n}\n",
            "src/Home/Loader.cpp:1: function-completion" },
        { "a parameter moved into a lambda", "kit/base/Load.cpp",
            "void load(int id, std::function<void()> whenLoaded)\n{\n    post([w = std::move(whenLoaded)]() mutable { w(); });\n}\n",
            "kit/base/Load.cpp:1: function-completion" },
        { "a parameter by const reference, copied into a lambda", "src/Home/Ask.cpp",
            "void ask(const std::function<void(bool)>& ok)\n{\n    later([ok, n = 1] { ok(true); });\n}\n",
            "src/Home/Ask.cpp:1: function-completion" },
        { "a parameter kept by a lambda that copies all", "src/Home/All.cpp",
            "void all(std::function<void()> next)\n{\n    later([=] { next(); });\n}\n", "src/Home/All.cpp:1: function-completion" },
        { "a parameter of an alias", "src/Home/Alias.cpp",
            "using Loaded = std::function<void(int rows)>;\nvoid fetch(Loaded rows)\n{\n    later([rows] { rows(1); });\n}\n",
            "src/Home/Alias.cpp:2: function-completion" },
        { "a parameter of a class's alias", "src/Home/Nested.cpp",
            "struct Model {\n    using Loaded = std::function<void()>;\n};\nvoid Other::get(Model::Loaded then)\n{\n"
            "    later([then] { then(); });\n}\n",
            "src/Home/Nested.cpp:4: function-completion" },
        { "a constructor's parameter", "kit/base/JobStart.cpp",
            "Job::Job(std::function<void()> then)\n    : m_id(1)\n    , m_name { \"job\" }\n{\n    later([then] { then(); });\n}\n",
            "kit/base/JobStart.cpp:1: function-completion" },
        { "a parameter of an inline function in a header", "src/Home/Inline.h",
            "struct Inline {\n    void run(std::function<void(int)> with) const { post([with] { with(2); }); }\n};\n",
            "src/Home/Inline.h:2: function-completion" },
        { "a member taken out with std::exchange", "kit/base/Saver.cpp",
            "struct Saver {\n    std::function<void()> m_hook;\n    void save() { if (auto h = std::exchange(m_hook, nullptr)) h(); }\n};\n",
            "kit/base/Saver.cpp:3: function-completion" },
        { "a member moved out", "src/Home/Ender.cpp",
            "struct Ender {\n    std::function<void(bool)> pending;\n    void end() { auto run = std::move(pending); run(true); }\n};\n",
            "src/Home/Ender.cpp:3: function-completion" },
        { "a parameter used while the call runs", "src/Home/Each.cpp",
            "void each(const std::function<void()>& body)\n{\n    auto run = [&] { body(); };\n    run();\n}\n", nullptr },
        { "a handler kept as a member", "kit/base/Tap.cpp",
            "void View::setOnTap(std::function<void()> tap) { m_onTap = std::move(tap); }\n", nullptr },
        { "a once-callback kept by a lambda", "src/Home/Once.cpp",
            "void once(kit::OnceCallback<void()> then)\n{\n    later([then = std::move(then)]() mutable { then(); });\n}\n",
            nullptr },
        { "a predicate kept by a lambda", "src/Home/Test.cpp",
            "void check(std::function<bool()> test)\n{\n    later([test] { test(); });\n}\n", nullptr },
        { "a handler swapped for another", "kit/base/Swap.cpp",
            "std::function<void()> g_handler;\nvoid set(std::function<void()> h) { auto old = std::exchange(g_handler, std::move(h)); }\n",
            nullptr },
        { "a kept completion in a comment and a string", "src/Home/Said.cpp",
            "// void f(std::function<void()> then) { post([then] { then(); }); }\n"
            "auto text = \"void f(std::function<void()> then) { post([then] {}); }\";\n",
            nullptr },
    };
    // Two runs, not one per case (a busy machine makes each run slow): the
    // look-alikes together pass; the breaks together fail, each on its line.
    for (const PlantedCase& c : cases)
        if (!c.reported)
            write(c.path, c.text);
    // Any false alarm makes the exit code 1, so one run is enough to clear all the look-alikes.
    // The output in the message names the one that was reported.
    RulesRun lookAlikes = run();
    EXPECT_EQ(lookAlikes.exitCode, 0) << lookAlikes.output;
    for (const PlantedCase& c : cases)
        if (!c.reported)
            fs::remove(m_project / c.path);

    // src/Home/Loader.cpp appears in both groups, once as a look-alike and once as a break, so the
    // two groups cannot lie in the project together.
    for (const PlantedCase& c : cases)
        if (c.reported)
            write(c.path, c.text);
    RulesRun breaks = run();
    // The exit code shows only that something was found. The loop below then asks for each break
    // by path, line and rule, so that one missed break cannot hide behind the rest.
    EXPECT_EQ(breaks.exitCode, 1);
    for (const PlantedCase& c : cases) {
        // Names the case in a failure, since many cases share this one expectation.
        SCOPED_TRACE(c.what);
        if (c.reported) {
            // The two spaces pin the start of the path, so that it cannot match as the tail of a
            // longer one, and the colon after it ends the rule's name.
            EXPECT_NE(breaks.output.find(std::string("  ") + c.reported + ": "), std::string::npos) << breaks.output;
        }
    }
    // The look-alikes are already gone by now. fs::remove just returns false for a path that does
    // not exist, so the loop need not tell the groups apart.
    for (const PlantedCase& c : cases)
        fs::remove(m_project / c.path);
    // The project passes again once the files are removed, which shows that the failure came from
    // them and not from something left in the project.
    EXPECT_EQ(run().exitCode, 0) << "the planted files are gone";
}

// An alias's name alone does not decide whether a parameter is a completion. The script has to
// follow the file's includes to the header that defines the alias, or one of the two runs here
// goes wrong.
TEST_F(CheckRulesTest, AnAliasMeansWhatTheHeaderTheFileIncludesSays)
{
    // Two aliases share a name: a function in one header, a number in another.
    write("src/Home/Reply.h", "#pragma once\nusing Handler = std::function<void(int)>;\n");
    write("kit/base/Code.h", "#pragma once\nusing Handler = int;\n");
    // The parameter is kept by a lambda just as a completion would be, but in this header Handler
    // is an int. The run must pass although src/Home/Reply.h, with the other meaning, is in the
    // project too.
    write("kit/base/Code.cpp", "#include \"kit/base/Code.h\"\nvoid keep(Handler code)\n{\n    later([code] { use(code); });\n}\n");
    RulesRun number = run();
    EXPECT_EQ(number.exitCode, 0) << number.output;

    // The include has no src/ in front, so it has to be resolved from the src folder. Through it
    // Handler is a function returning void, and the same code shape is now a break.
    write("src/Home/Reply.cpp", "#include \"Home/Reply.h\"\nvoid keep(Handler reply)\n{\n    later([reply] { reply(1); });\n}\n");
    RulesRun function = run();
    EXPECT_EQ(function.exitCode, 1);
    EXPECT_NE(function.output.find("src/Home/Reply.cpp:2: function-completion"), std::string::npos) << function.output;
}

TEST_F(CheckRulesTest, TheAllowListCountsEachKnownBreakAndOnlyShrinks)
{
    write("src/Home/Print.cpp", "void f()\n{\n    std::cout << 1;\n    std::cout << 2;\n}\n");

    // An entry stands for one break, so two breaks of the same rule in one file need the same
    // entry twice.
    write("scripts/check-rules.allow", "# known\nsrc/Home/Print.cpp console\nsrc/Home/Print.cpp console\n");
    RulesRun known = run();
    EXPECT_EQ(known.exitCode, 0) << known.output;

    write("scripts/check-rules.allow", "src/Home/Print.cpp console\n");
    RulesRun oneMore = run();
    EXPECT_EQ(oneMore.exitCode, 1);
    EXPECT_NE(oneMore.output.find("new breaks"), std::string::npos) << oneMore.output;
    EXPECT_NE(oneMore.output.find("src/Home/Print.cpp:4: console"), std::string::npos) << oneMore.output;

    // Three entries against two breaks leave 3 - 2 = 1 too many, so a list must be shortened when
    // a break is mended.
    write("scripts/check-rules.allow", "src/Home/Print.cpp console\nsrc/Home/Print.cpp console\nsrc/Home/Print.cpp console\n");
    RulesRun mended = run();
    EXPECT_EQ(mended.exitCode, 1);
    EXPECT_NE(mended.output.find("src/Home/Print.cpp console (1 line(s) too many"), std::string::npos) << mended.output;

    // Both console breaks are covered here, and yet the run fails: the file has no weak capture,
    // so the entry for that rule has 0 breaks to cover and is 1 too many.
    write("scripts/check-rules.allow", "src/Home/Print.cpp console\nsrc/Home/Print.cpp console\nsrc/Home/Print.cpp weak-capture\n");
    RulesRun otherRule = run();
    EXPECT_EQ(otherRule.exitCode, 1) << "an allowance is for its own rule only";
    EXPECT_NE(otherRule.output.find("src/Home/Print.cpp weak-capture (1 line(s) too many"), std::string::npos)
        << otherRule.output;
}

} // namespace
