// Once-callbacks, weak receivers, thread checks and the two clocks.
#include "kit/base/Checks.h"
#include "kit/base/Date.h"
#include "kit/base/OnceCallback.h"
#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/base/WeakBind.h"
#include "kit/testing/TestEnvironment.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kit;

namespace {

// Tests that expect a failed check search `failures` for its text, and tests that expect none
// assert that it is empty. GoogleTest builds a new fixture object for each test, so no message
// carries over.
class CallbackRulesTest : public kit::testing::AppTest {
protected:
    // Failed checks are collected instead of aborting the test program.
    std::vector<std::string> failures;
    // Must stay declared after `failures`: the handler pushes into that vector through `this`, so
    // the vector has to be built first and destroyed last.
    ScopedCheckFailureHandler capture { [this](const std::string& message) { failures.push_back(message); } };
};

// Substring match, so the tests pin only the telling part of a message. An empty list gives false.
bool mentions(const std::vector<std::string>& failures, const std::string& text)
{
    for (auto& failure : failures)
        if (failure.find(text) != std::string::npos)
            return true;
    return false;
}

// Deriving from enable_shared_from_this lets a weak reference be had from a plain `Receiver&`,
// which is what the tests mostly hand to weakBind.
struct Receiver : std::enable_shared_from_this<Receiver> {
    std::vector<int> got;
    void take(int value) { got.push_back(value); }
};

} // namespace

TEST(ChecksBuild, AreOnInTests)
{
    // Tests below wait for a failed check to report. Without checks compiled in they would fail
    // with a puzzling empty list, and this test names the cause.
    EXPECT_EQ(KIT_CHECKS, 1) << "tests must build with KICKMORA_CHECKS on";
}

TEST_F(CallbackRulesTest, OnceCallbackRunsOnceAndASecondCallFailsTheCheck)
{
    int runs = 0;
    // Adds instead of assigning, so a second call that got through would show as 7, not 2.
    OnceCallback<void(int)> callback = [&](int value) { runs += value; };
    ASSERT_TRUE(callback);
    callback(2);
    EXPECT_EQ(runs, 2);
    // A spent callback tests false like an empty one, but calling it again is reported, while
    // calling an empty one is not.
    EXPECT_FALSE(callback);
    EXPECT_TRUE(callback.hasRun());
    EXPECT_TRUE(failures.empty());

    callback(5);
    EXPECT_EQ(runs, 2) << "the second call must not reach the callable";
    EXPECT_TRUE(mentions(failures, "called a second time"));
}

TEST_F(CallbackRulesTest, OnceCallbackIsMoveOnlyAndCarriesMoveOnlyState)
{
    static_assert(!std::is_copy_constructible_v<OnceCallback<void()>>);
    auto owned = std::make_unique<int>(7);
    int seen = 0;
    // The unique_ptr makes this lambda move-only, so a std::function could not hold it. The result
    // is 7 + 1 = 8, and it is asked of the moved-to callback because the move leaves the source
    // empty.
    OnceCallback<int(int)> callback = [owned = std::move(owned), &seen](int add) { seen = *owned + add; return seen; };
    OnceCallback<int(int)> moved = std::move(callback);
    EXPECT_FALSE(callback);
    EXPECT_EQ(moved(1), 8);
    // A posted block may own a completion (blocks are once-callbacks too).
    OnceCallback<void(int)> completion = [&](int value) { seen = value; };
    // `mutable` is needed because calling the completion changes it. Nothing runs until drain(),
    // which takes `seen` from 8 to 42.
    mainQueue().async([completion = std::move(completion)]() mutable { completion(42); });
    mainRunLoop().drain();
    EXPECT_EQ(seen, 42);
}

TEST_F(CallbackRulesTest, EmptyCallbacksAreFalseAndCallingThemDoesNothing)
{
    std::function<void()> none;
    void (*nullFunction)() = nullptr;
    OnceCallback<void()> empty, fromNull = nullptr;
    // Goes through pointers because a braced list of the callbacks themselves would have to copy
    // them.
    for (auto* callback : { &empty, &fromNull }) {
        EXPECT_FALSE(*callback);
        (*callback)();
    }
    // An empty std::function must not count as a target: the callback would test true and its call
    // would throw.
    EXPECT_FALSE(OnceCallback<void()>(none));
    EXPECT_FALSE(OnceCallback<void()>(nullFunction));
    EXPECT_TRUE(failures.empty());
}

TEST_F(CallbackRulesTest, AMustRunCallbackDroppedUnrunFailsTheCheckUnlessReleased)
{
    {
        // The inner scope ends the callback's life before the expectation reads `failures`. The
        // name given to requireRun comes back in the message.
        OnceCallback<void()> callback = [] {};
        callback.requireRun("Client::fetch");
    }
    EXPECT_TRUE(mentions(failures, "dropped without being called: Client::fetch"));

    failures.clear();
    {
        // Three ways to keep or lift the promise: run it, release it, or move it on. After the
        // move only `movedInto` carries the promise, so the emptied `target` ends silently.
        OnceCallback<void()> ran = [] {};
        ran.requireRun("ran");
        ran();
        OnceCallback<void()> released = [] {};
        released.requireRun("released");
        released.release();
        OnceCallback<void()> plain = [] {}; // no promise, no check
        OnceCallback<void()> target = [] {};
        target.requireRun("moved");
        OnceCallback<void()> movedInto = std::move(target);
        movedInto();
    }
    // The streamed front() is evaluated only when the expectation fails, so it never touches an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();

    // Overwriting an unrun must-run callback drops it too.
    OnceCallback<void()> overwritten = [] {};
    overwritten.requireRun("overwritten");
    // The assignment itself has to report, since `failures` is read while the callback is still
    // alive.
    overwritten = [] {};
    EXPECT_TRUE(mentions(failures, "overwritten"));
}

TEST_F(CallbackRulesTest, RunLoopResetDropsQueuedMustRunWorkWithoutAFailure)
{
    OnceCallback<void()> completion = [] {};
    completion.requireRun("queued");
    // The queued block owns the completion, so reset() destroys both before the ten seconds are
    // up. Elsewhere such a drop is reported; here it must stay silent.
    mainQueue().asyncAfter(10, [completion = std::move(completion)]() mutable { completion(); });
    mainRunLoop().reset();
    EXPECT_TRUE(failures.empty());
}

TEST_F(CallbackRulesTest, WeakBindCallsWhileTheReceiverLivesAndNothingAfter)
{
    auto receiver = std::make_shared<Receiver>();
    auto byMember = weakBind(*receiver, &Receiver::take);
    auto byLambda = weakBind(*receiver, [](Receiver& self, int value) { self.take(value * 10); });
    auto byPointer = weakBind(receiver, &Receiver::take);
    // Both conversions copy the bound callable, so `byLambda` and `byMember` stay usable. Only the
    // lambda form multiplies, hence 20 among the expected values.
    std::function<void(int)> asFunction = byLambda;
    OnceCallback<void(int)> asOnce = byMember;

    const auto constBound = byMember; // callable from a const lambda's captures too

    byMember(1);
    asFunction(2);
    asOnce(3);
    byPointer(4);
    constBound(5);
    EXPECT_EQ(receiver->got, (std::vector<int> { 1, 20, 3, 4, 5 }));

    std::weak_ptr<Receiver> watch = receiver;
    // Drops the only strong reference. Had a bound callable kept a shared_ptr, `watch` would not
    // expire.
    receiver.reset();
    EXPECT_TRUE(watch.expired()) << "a bound callback must not keep its receiver alive";
    // `asOnce` is left out: it has already run, and another call would fail its own check.
    byMember(6);
    asFunction(7);
    byPointer(8);
    constBound(9);
    EXPECT_TRUE(failures.empty());
}

TEST_F(CallbackRulesTest, WeakBindOnAnUnownedReceiverFailsTheCheck)
{
    Receiver onTheStack;
    auto callback = weakBind(onTheStack, &Receiver::take);
    // No shared_ptr owns the receiver, so there is no lifetime to watch and the call must not
    // reach it. Whether binding or calling reports is left open.
    callback(1);
    EXPECT_TRUE(onTheStack.got.empty());
    EXPECT_TRUE(mentions(failures, "not owned by a shared_ptr"));
}

TEST_F(CallbackRulesTest, MainThreadCheckPassesOnMainAndFailsOnAWorker)
{
    KIT_ASSERT_MAIN_THREAD();
    EXPECT_TRUE(failures.empty());
    std::thread worker([] { KIT_ASSERT_MAIN_THREAD(); });
    // Joining first makes the worker's message visible before `failures` is read.
    worker.join();
    EXPECT_TRUE(mentions(failures, "must run on the main queue"));
}

TEST_F(CallbackRulesTest, ChangingTheDateMovesNoTimerButLettingTimePassDoes)
{
    int fired = 0;
    auto timer = Timer::scheduled(60, false, [&](Timer&) { ++fired; });
    mainQueue().asyncAfter(60, [&] { ++fired; });
    double before = Date::now().secondsSince1970;

    clock->set(before + 86400); // the user moves the date a day ahead
    runFor(1);
    EXPECT_EQ(fired, 0);
    clock->set(before - 86400); // and a day back
    // 1 + 58 seconds have passed, one short of 60, so neither the timer nor the queued block may
    // fire. The next second releases both.
    runFor(58);
    EXPECT_EQ(fired, 0);
    runFor(1);
    EXPECT_EQ(fired, 2);
    // Dates follow the wall clock, which runFor moved along with the timers.
    EXPECT_DOUBLE_EQ(Date::now().secondsSince1970, before - 86400 + 59);
}
