/*
 * Checks where log statements go, how they are marked and which of them the level lets through.
 * Most cases set the level with ScopedLogLevel and run their statements inside captureLog, which
 * returns what reached stdout and stderr. The level taken from KICKMORA_LOG is tested in child
 * processes instead, because it is read only once per process.
 */
#include "kit/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using kit::log::Level;

struct CapturedLog {
    std::string out;
    std::string err;
};

// GoogleTest allows one capture per stream at a time, so calls must not be nested. Both captures
// are ended here even when a case looks at only one stream.
template <typename Write>
CapturedLog captureLog(Write write)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    write();
    CapturedLog captured;
    captured.err = testing::internal::GetCapturedStderr();
    captured.out = testing::internal::GetCapturedStdout();
    return captured;
}

TEST(Log, InfoLinesAreTheAppsConsoleTextOnStdoutByteForByte)
{
    kit::log::ScopedLogLevel level(Level::info);
    auto captured = captureLog([] {
        KIT_LOG_INFO() << "saved!";
        // The std::endl adds no second line end: the expected text has a single newline after
        // "abc".
        KIT_LOG_INFO() << "Updated time for video id = " << "abc" << std::endl;
        KIT_LOG_INFO() << "statusCode = " << 200;
    });
    EXPECT_EQ(captured.out, "saved!\nUpdated time for video id = abc\nstatusCode = 200\n");
    EXPECT_EQ(captured.err, "");
}

TEST(Log, ErrorAndDebugLinesGoToStderrMarkedWithTheirLevel)
{
    kit::log::ScopedLogLevel level(Level::debug);
    auto captured = captureLog([] {
        KIT_LOG_ERROR() << "kit/cloud: write failed: " << "disk full";
        KIT_LOG_DEBUG() << "rows = " << 3;
    });
    EXPECT_EQ(captured.err, "error: kit/cloud: write failed: disk full\ndebug: rows = 3\n");
    EXPECT_EQ(captured.out, "");
}

TEST(Log, LinesBelowTheLevelAreNotWrittenNorTheirArgumentsEvaluated)
{
    struct Row {
        Level level;
        bool debugWritten, infoWritten, errorWritten;
    };
    // Each row sets a threshold: a statement is written when its level is at or above it, in the
    // order debug, info, error.
    const Row rows[] = {
        { Level::debug, true, true, true },
        { Level::info, false, true, true },
        { Level::error, false, false, true },
    };
    for (const Row& row : rows) {
        kit::log::ScopedLogLevel level(row.level);
        int evaluated = 0;
        // Counts how many statements had their arguments evaluated. At Level::info the debug
        // statement is skipped whole, so the total is 2.
        auto count = [&] { return ++evaluated; };
        auto captured = captureLog([&] {
            KIT_LOG_DEBUG() << "d" << count();
            KIT_LOG_INFO() << "i" << count();
            KIT_LOG_ERROR() << "e" << count();
        });
        EXPECT_EQ(captured.err.find("debug: d") != std::string::npos, row.debugWritten) << captured.err;
        EXPECT_EQ(captured.out.rfind("i", 0) == 0, row.infoWritten) << captured.out;
        EXPECT_EQ(captured.err.find("error: e") != std::string::npos, row.errorWritten) << captured.err;
        EXPECT_EQ(evaluated, int(row.debugWritten) + int(row.infoWritten) + int(row.errorWritten));
    }
}

TEST(Log, AStatementIsOneLineEvenWithNewlinesInside)
{
    kit::log::ScopedLogLevel level(Level::info);
    // The inner newline comes out as a backslash and an n, the trailing ones are dropped, and one
    // real newline ends the line.
    auto captured = captureLog([] { KIT_LOG_INFO() << "first\nsecond\n\n"; });
    EXPECT_EQ(captured.out, "first\\nsecond\n");
}

TEST(Log, WorksAsTheBranchOfAnIfWithoutBraces)
{
    kit::log::ScopedLogLevel level(Level::info);
    // The macro has to act as a single statement: an unguarded `if` inside it would capture the
    // `else` below, and "Error" would not be printed for false.
    auto captured = captureLog([] {
        for (bool saved : { true, false })
            if (saved)
                KIT_LOG_INFO() << "saved!";
            else
                KIT_LOG_INFO() << "Error";
    });
    EXPECT_EQ(captured.out, "saved!\nError\n");
}

TEST(Log, LevelNamesAreParsedExactly)
{
    EXPECT_EQ(kit::log::parseLevel("debug"), Level::debug);
    EXPECT_EQ(kit::log::parseLevel("info"), Level::info);
    EXPECT_EQ(kit::log::parseLevel("error"), Level::error);
    // Case, a trailing space and a level's number all count as mismatches.
    for (const char* bad : { "", "DEBUG", "warn", "info ", "2" })
        EXPECT_EQ(kit::log::parseLevel(bad), std::nullopt) << '"' << bad << '"';
}

// The level is read from the environment once, in a fresh process.
void logOneOfEachAndExit()
{
    KIT_LOG_DEBUG() << "d";
    KIT_LOG_INFO() << "i";
    KIT_LOG_ERROR() << "e";
    // Written to stderr because that is the stream EXPECT_EXIT matches; the info line goes to
    // stdout and so is absent from the patterns.
    std::cerr << "[level " << int(kit::log::level()) << "]";
    std::exit(0);
}

TEST(LogDeathTest, TheLevelComesFromKickmoraLog)
{
    // This style starts the test program anew for each child, so the level is read from the
    // variable as set just before. A plain fork would inherit a level this process had already
    // read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("KICKMORA_LOG", "debug", 1);
    EXPECT_EXIT(logOneOfEachAndExit(), testing::ExitedWithCode(0), "^debug: d\nerror: e\n\\[level 0\\]$");
    setenv("KICKMORA_LOG", "error", 1);
    EXPECT_EXIT(logOneOfEachAndExit(), testing::ExitedWithCode(0), "^error: e\n\\[level 2\\]$");
    // Without the variable the level is 1, info.
    unsetenv("KICKMORA_LOG");
    EXPECT_EXIT(logOneOfEachAndExit(), testing::ExitedWithCode(0), "^error: e\n\\[level 1\\]$");
    // An unknown word falls back to info too, but with an error line ahead of the first
    // statement's own output.
    setenv("KICKMORA_LOG", "loud", 1);
    EXPECT_EXIT(logOneOfEachAndExit(), testing::ExitedWithCode(0),
        "^error: kit: KICKMORA_LOG=loud is not debug, info or error; using info\nerror: e\n\\[level 1\\]$");
    unsetenv("KICKMORA_LOG");
}

} // namespace
