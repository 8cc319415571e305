/*
 * Checks the state that belongs to the whole app: the shared audio session with its category,
 * speaker override and record permission, and the now-playing information. Permission requests
 * pass from the session to a settable prompt, whose answer comes back on another thread, is stored
 * in the user defaults and then serves later requests. Callbacks here can run off the main thread,
 * so the tests keep their results in atomics and wait for a count before reading them.
 */
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/playback/AudioSession.h"
#include "kit/playback/NowPlayingInfoCenter.h"
#include "kit/base/NotificationCenter.h"
#include "kit/testing/TestEnvironment.h"

#include <atomic>
#include <thread>

using namespace kit;

namespace {

class SessionTest : public kit::testing::AppTest {};

TEST_F(SessionTest, CategoriesOverrideAndActivation)
{
    auto& session = AudioSession::shared();
    MediaError error;
    // The override is refused until the category is PlayAndRecord; the same call succeeds two
    // lines later.
    EXPECT_FALSE(session.overrideOutputAudioPort(AudioSession::PortOverride::Speaker, &error));
    ASSERT_TRUE(session.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::MixWithOthers));
    EXPECT_TRUE(session.overrideOutputAudioPort(AudioSession::PortOverride::Speaker));
    EXPECT_EQ(session.outputPortOverride(), AudioSession::PortOverride::Speaker);
    EXPECT_TRUE(session.setActive(true));
    // The second argument asks for other apps to be told, and the query below reports whether the
    // last deactivation did so.
    EXPECT_TRUE(session.setActive(false, true));
    EXPECT_TRUE(session.notifiedOthersOnLastDeactivation());
    // Going back to playback drops the speaker override.
    ASSERT_TRUE(session.setCategory(AudioSession::Category::Playback));
    EXPECT_EQ(session.outputPortOverride(), AudioSession::PortOverride::None);
    // The options are replaced along with the category, so MixWithOthers does not linger.
    EXPECT_EQ(session.categoryOptions(), 0u);
}

TEST_F(SessionTest, PermissionIsAskedOnceAnsweredOffMainAndPersisted)
{
    std::atomic<int> prompts{0};
    // The person answers from another thread, as a dialog would.
    AudioSession::setRecordPermissionPrompt([&](OnceCallback<void(bool)> answer) {
        ++prompts;
        // The answer can be given only once, so it is moved into the thread, and the lambda is
        // mutable because calling it uses it up.
        std::thread([answer = std::move(answer)]() mutable { answer(true); }).detach();
    });
    auto& session = AudioSession::shared();
    EXPECT_EQ(session.recordPermission(), AudioSession::RecordPermission::Undetermined);
    std::atomic<int> answers{0};
    std::atomic<bool> onMain{false};
    std::atomic<bool> allGranted{true};
    // The second request may come while the first is still unanswered. Both must get an answer
    // from a single prompt.
    for (int i = 0; i < 2; ++i)
        session.requestRecordPermission([&](bool granted) {
            onMain = onMain || isMainThread();
            allGranted = allGranted && granted;
            // Raised last, so a callback has set its flags by the time the waiting test sees its
            // count.
            ++answers;
        });
    ASSERT_TRUE(runUntilDone([&] { return answers == 2; }));
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(onMain);
    EXPECT_TRUE(allGranted);
    EXPECT_EQ(session.recordPermission(), AudioSession::RecordPermission::Granted);

    // A later session reads the stored answer and asks nobody.
    AudioSession::resetShared();
    EXPECT_EQ(AudioSession::shared().recordPermission(), AudioSession::RecordPermission::Granted);
    AudioSession::shared().requestRecordPermission([&](bool granted) {
        onMain = onMain || isMainThread();
        allGranted = allGranted && granted;
        ++answers;
    });
    ASSERT_TRUE(runUntilDone([&] { return answers == 3; }));
    EXPECT_FALSE(onMain);
    // Three requests have been answered by now, still from one prompt.
    EXPECT_EQ(prompts, 1);
}

TEST_F(SessionTest, WithoutAPromptPermissionIsDenied)
{
    std::atomic<int> answers{0};
    // Starts out true, so only a real refusal makes the check below pass.
    std::atomic<bool> granted{true};
    AudioSession::shared().requestRecordPermission([&](bool answer) { granted = answer; ++answers; });
    ASSERT_TRUE(runUntilDone([&] { return answers == 1; }));
    EXPECT_FALSE(granted);
    EXPECT_EQ(AudioSession::shared().recordPermission(), AudioSession::RecordPermission::Denied);
    // Going back to Undetermined removes the stored key, so nothing is left that a later session
    // would read as an answer.
    AudioSession::shared().setRecordPermission(AudioSession::RecordPermission::Undetermined);
    EXPECT_FALSE(UserDefaults::standard().hasKey("kit.audioSession.recordPermission"));
}

TEST_F(SessionTest, NowPlayingInfoIsHeldAndCleared)
{
    auto& center = NowPlayingInfoCenter::defaultCenter();
    std::vector<std::string> seen;
    auto token = NotificationCenter::defaultCenter().addObserver(NowPlayingInfoCenter::didChangeNotification,
        [&](const Notification& n) { seen.push_back(n.object.get<std::string>()); });
    NowPlayingInfo info;
    info.title = "Radio One";
    info.artist = "Live";
    info.duration = 0;
    center.setNowPlayingInfo(info);
    ASSERT_TRUE(center.nowPlayingInfo());
    EXPECT_EQ(center.nowPlayingInfo()->title, "Radio One");
    center.setNowPlayingInfo(std::nullopt);
    EXPECT_FALSE(center.nowPlayingInfo());
    // Title and artist are joined into one line, and clearing sends an empty one. The run loop
    // isn't turned in between, so both notices arrive during the calls.
    EXPECT_EQ(seen, (std::vector<std::string>{"Radio One \u2014 Live", ""}));
}

} // namespace
