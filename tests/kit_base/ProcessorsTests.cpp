/*
 * Narrows a thread to chosen processors, applies one of the kit's affinity calls and compares
 * where the thread may run with a table of expected sets. Affinity belongs to a thread, so the
 * cases run on short-lived threads and the test's own thread keeps its processors. The first two
 * tests cover moves that last, on the calling thread and on another one; the next two cover
 * objects that give the processors back when they go out of scope. Tests that need two processors
 * skip themselves when fewer are allowed.
 */
#include "kit/base/Processors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

// Asks the system directly, so the kit's result is checked against an independent reading. Numbers
// come out ascending, which lets the tests compare vectors with ==; a failed call gives an empty
// vector.
std::vector<int> allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int processor = 0; processor < CPU_SETSIZE; ++processor)
            if (CPU_ISSET(processor, &set))
                processors.push_back(processor);
    return processors;
}

// The 0 means the calling thread, so this has to run on the thread being narrowed. It returns
// false when the system refuses the set, for instance one with no usable processor in it.
bool allowOnly(const std::vector<int>& processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int processor : processors)
        CPU_SET(processor, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// Where a thread may run before (`before`), which processor it is to keep
// off, whether it moves, and where it may run while it keeps off it.
struct KeepOffCase {
    const char* name;
    std::vector<int> before;
    int keepOff;
    bool moved;
    std::vector<int> kept;
};

// The cases every way of keeping off meets, over two processors the test may use.
std::vector<KeepOffCase> keepOffCases(int first, int second)
{
    // With first = 0 and second = 1, keeping { 0, 1 } off 0 leaves { 1 } and counts as a move.
    // Keeping { 0 } off 0 would leave nowhere to run, so the set stays { 0 } and the answer is
    // false.
    return {
        { "off one of two", { first, second }, first, true, { second } },
        { "off the other of two", { first, second }, second, true, { first } },
        { "off its only one", { first }, first, false, { first } },
        { "off one it may not use", { second }, first, false, { second } },
        { "off an unknown one", { first, second }, -1, false, { first, second } },
    };
}

TEST(Processors, AHelperKeepsOffTheProcessorItIsToldWhenItMayRunOnAnother)
{
    const auto allowed = allowedProcessors();
    if (allowed.size() < 2)
        GTEST_SKIP() << "the test may run on one processor only";
    const int first = allowed[0], second = allowed[1];
    // Stays -1 when every number in the set is allowed; the case that needs a forbidden processor
    // is then left out.
    int notAllowed = -1;
    for (int processor = 0; processor < CPU_SETSIZE && notAllowed < 0; ++processor)
        if (std::find(allowed.begin(), allowed.end(), processor) == allowed.end())
            notAllowed = processor;
    std::vector<KeepOffCase> cases = keepOffCases(first, second);
    // Valid numbers end at CPU_SETSIZE - 1, so this is the first one a cpu_set_t cannot hold.
    cases.push_back({ "off one past the set", { first, second }, CPU_SETSIZE, false, { first, second } });
    if (notAllowed >= 0)
        cases.push_back({ "off one the process may not use", { first, second }, notAllowed, false, { first, second } });
    for (const auto& c : cases) {
        // A thread of its own, as the helpers are: only its affinity changes.
        std::thread([&] {
            // A failed ASSERT returns from this lambda only, so the thread is still joined and the
            // other cases still run.
            ASSERT_TRUE(allowOnly(c.before)) << c.name;
            EXPECT_EQ(kit::keepOffProcessor(c.keepOff), c.moved) << c.name;
            EXPECT_EQ(allowedProcessors(), c.kept) << c.name;
        }).join();
    }
    EXPECT_EQ(allowedProcessors(), allowed) << "the test's own thread may run where it could";
}

TEST(Processors, AHelperJustBegunIsKeptOffTheProcessorItsBeginnerTellsWhenItMayRunOnAnother)
{
    const auto allowed = allowedProcessors();
    if (allowed.size() < 2)
        GTEST_SKIP() << "the test may run on one processor only";
    const int first = allowed[0], second = allowed[1];
    // `before` is the beginner's, which the helper starts with; `kept` the helper's.
    const std::vector<KeepOffCase> cases = keepOffCases(first, second);
    for (const auto& c : cases) {
        std::thread([&] {
            ASSERT_TRUE(allowOnly(c.before)) << c.name;
            // Holds the helper until its affinity has been changed. Without the wait it could read
            // its processors too early, or end before the call reaches it.
            std::promise<void> told;
            std::vector<int> helperAllowed;
            std::thread helper([&, toldFuture = told.get_future()]() mutable {
                toldFuture.wait();
                helperAllowed = allowedProcessors();
            });
            EXPECT_EQ(kit::keepOffProcessor(helper, c.keepOff), c.moved) << c.name;
            told.set_value();
            // The join also orders the helper's write to helperAllowed before the read below.
            helper.join();
            EXPECT_EQ(helperAllowed, c.kept) << c.name;
            EXPECT_EQ(allowedProcessors(), c.before) << c.name << ": the beginner stays where it was";
        }).join();
    }
    // A default-constructed std::thread has no thread behind it, so there is nothing to move and
    // the answer is false.
    std::thread notBegun;
    EXPECT_FALSE(kit::keepOffProcessor(notBegun, first)) << "a thread that is not running";
}

TEST(Processors, AJobKeptOffAProcessorGivesItsThreadBackWhereItCouldRunAfter)
{
    const auto allowed = allowedProcessors();
    if (allowed.size() < 2)
        GTEST_SKIP() << "the test may run on one processor only";
    const int first = allowed[0], second = allowed[1];
    // `before` is the pool thread's, before the job and after it; `kept` during the job.
    const std::vector<KeepOffCase> cases = keepOffCases(first, second);
    for (const auto& c : cases) {
        std::thread([&] {
            ASSERT_TRUE(allowOnly(c.before)) << c.name;
            {
                // The inner scope ends the job: the destructor must have run before the check
                // after it looks for the old set.
                const kit::KeptOffProcessor job(c.keepOff);
                EXPECT_EQ(job.movedOff(), c.moved) << c.name;
                EXPECT_EQ(allowedProcessors(), c.kept) << c.name;
            }
            EXPECT_EQ(allowedProcessors(), c.before) << c.name << ": the next job may run where the thread could";
        }).join();
    }
}

// Where a thread may run before (`before`), the processors it is held to in
// turn, whether the last hold took, and where it may run while held.
struct HoldCase {
    const char* name;
    std::vector<int> before;
    std::vector<int> holds;
    bool held;
    std::vector<int> during;
};

TEST(Processors, AThreadHeldToAProcessorRunsOnlyThereThenGetsItsProcessorsBack)
{
    const auto allowed = allowedProcessors();
    if (allowed.size() < 2)
        GTEST_SKIP() << "the test may run on one processor only";
    const int first = allowed[0], second = allowed[1];
    const std::vector<HoldCase> cases = {
        { "to one of two", { first, second }, { second }, true, { second } },
        { "to the other of two", { first, second }, { first }, true, { first } },
        { "on to the next in turn", { first, second }, { first, second }, true, { second } },
        { "to one it may not use", { first }, { second }, false, { first } },
        { "held, then to one it may not use", { first, second }, { first, -1 }, false, { first } },
        { "to an unknown one", { first, second }, { -1 }, false, { first, second } },
        { "to one past the set", { first, second }, { CPU_SETSIZE }, false, { first, second } },
    };
    for (const auto& c : cases) {
        std::thread([&] {
            ASSERT_TRUE(allowOnly(c.before)) << c.name;
            EXPECT_EQ(kit::allowedProcessors(), c.before) << c.name;
            {
                kit::HeldToProcessor held;
                // Overwritten by each hold, so only the last one counts. For { first, -1 } it goes
                // true, then false, while the thread stays held to first: a refused hold does not
                // undo the one before.
                bool took = false;
                for (int processor : c.holds)
                    took = held.holdTo(processor);
                EXPECT_EQ(took, c.held) << c.name;
                EXPECT_EQ(allowedProcessors(), c.during) << c.name;
                // Only a set of one settles which processor the thread is on; with two, either
                // would be right.
                if (c.during.size() == 1) {
                    EXPECT_EQ(kit::currentProcessor(), c.during.front()) << c.name;
                }
            }
            EXPECT_EQ(allowedProcessors(), c.before) << c.name << ": the thread may run where it could before";
        }).join();
    }
}

TEST(Processors, TheCurrentProcessorIsOneTheThreadMayRunOn)
{
    const auto allowed = allowedProcessors();
    std::thread([&] {
        // Narrowed to a single processor, the thread can give only one correct answer.
        ASSERT_TRUE(allowOnly({ allowed.back() }));
        EXPECT_EQ(kit::currentProcessor(), allowed.back());
    }).join();
}

} // namespace
