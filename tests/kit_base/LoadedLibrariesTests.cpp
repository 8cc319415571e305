/*
 * Checks that a function found by name can be called, and that a missing library or name ends the
 * process with a message naming it.
 */
#include "kit/base/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <cstring>

using kit::LoadedLibraries;

TEST(LoadedLibraries, NamesAreLookedUpInEachLibraryInTurn)
{
    LoadedLibraries libraries("test", { "libm.so.6", "libc.so.6" });
    auto length = reinterpret_cast<decltype(&std::strlen)>(libraries.symbol("strlen"));
    ASSERT_TRUE(length);
    EXPECT_EQ(length("kickoff"), 7u);
}

TEST(LoadedLibrariesDeathTest, AMissingLibraryOrNameEndsTheProgramSayingWhich)
{
    // Each statement runs in a child process, whose stderr is matched against the pattern.
    EXPECT_DEATH(LoadedLibraries("kit/test", { "libkickmora-none.so.1" }), "kit/test: cannot load .*libkickmora-none");
    EXPECT_DEATH(LoadedLibraries("kit/test", { "libc.so.6" }).symbol("kickmora_no_such_function"),
        "kit/test: cannot load kickmora_no_such_function");
}
