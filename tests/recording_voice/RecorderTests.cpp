// The recorder: the permission flows and "ENABLE_MICRO", a record call with
// no recorder yet, and the state values.
#include "Recording/Recording.h"
#include "RecordingTestSupport.h"

#include "kit/base/UserDefaults.h"

namespace {

// Checks the recorder's permission paths and state changes against the fixture's scripted prompt
// and analytics sink. A small delegate collects what the recorder reports, where true means
// denied, the reverse of granted. The answers come on a later turn of the run loop, so a test sets
// the delegate, starts the check, and then runs the loop until a report is in. Only after that
// does the recorder exist, and only if permission was granted.
class Reports : public RecorderDelegate {
public:
    void audioPlayerDidFinishPlaying(bool success) override { finished.push_back(success); }
    void didShowError(const std::optional<kit::MediaError>&, bool) override { }
    void didUpdateRecordStatus(bool isDeny) override { denies.push_back(isDeny); }
    std::vector<bool> finished;
    std::vector<bool> denies;
};

} // namespace

TEST_F(RecordingTest, PermissionFlowsAndTheStoredAnswer)
{
    using Permission = kit::AudioSession::RecordPermission;
    // The stored permission is what the session already knows; promptAnswer is the reply the
    // prompt would give, and prompts is how often it may be asked.
    struct Row {
        const char* what;
        Permission stored;
        bool promptAnswer;
        const char* action;
        bool granted;
        int prompts;
    };
    // The rows already decided carry the opposite prompt answer, so a prompt asked by mistake
    // would show in the count and could not pass as the stored answer.
    const Row rows[] = {
        {"granted before", Permission::Granted, false, "recordgranted", true, 0},
        {"asked now, granted", Permission::Undetermined, true, "recordundetermined", true, 1},
        {"asked now, refused", Permission::Undetermined, false, "recordundetermined", false, 1},
        {"refused before", Permission::Denied, true, "recorddenied", false, 0},
    };
    for (const auto& row : rows) {
        kit::AudioSession::shared().setRecordPermission(row.stored);
        promptAnswer = row.promptAnswer;
        prompts = 0;
        // The sink and the defaults are shared by the rows; without clearing them a row could pass
        // on the log entry or answer of the one before.
        sink->clear();
        kit::UserDefaults::standard().removeObject(Recording::microphoneKey);
        auto reports = std::make_shared<Reports>();
        auto recording = std::make_shared<Recording>("recording.m4a");
        recording->delegate = reports;
        recording->checkPermission();
        EXPECT_TRUE(reports->denies.empty()) << row.what << ": answers arrive on a later turn";
        ASSERT_TRUE(runUntilDone([&] { return !reports->denies.empty(); })) << row.what;
        EXPECT_EQ(logged(row.action), 1u) << row.what;
        EXPECT_EQ(reports->denies, (std::vector<bool> {!row.granted})) << row.what;
        EXPECT_EQ(kit::UserDefaults::standard().boolForKey(Recording::microphoneKey), row.granted) << row.what;
        // Asked separately, so that a refusal counts as a stored false and not as a missing key.
        EXPECT_TRUE(kit::UserDefaults::standard().hasKey(Recording::microphoneKey)) << row.what;
        EXPECT_EQ(recording->hasRecorder(), row.granted) << row.what;
        EXPECT_EQ(prompts, row.prompts) << row.what;
    }
}

TEST_F(RecordingTest, RecordWithoutARecorderStartsNothing)
{
    kit::AudioSession::shared().setRecordPermission(kit::AudioSession::RecordPermission::Granted);
    auto reports = std::make_shared<Reports>();
    auto recording = std::make_shared<Recording>("recording.m4a");
    recording->delegate = reports;
    // A value here is an error. The call fails for want of a recorder, but it also starts the
    // permission check that makes one on a later turn.
    EXPECT_TRUE(recording->record().has_value());
    EXPECT_EQ(recording->state(), Recording::State::idle) << "a take that did not start is no recording";
    ASSERT_TRUE(runUntilDone([&] { return !reports->denies.empty(); }));
    EXPECT_TRUE(recording->hasRecorder()) << "the permission check it ran made one";
    EXPECT_FALSE(recording->record().has_value());
    EXPECT_EQ(recording->state(), Recording::State::recording);
    EXPECT_EQ(recording->recorder()->settings().format, kit::AudioRecorderSettings::Format::ALAC);
    EXPECT_FALSE(recording->hasMeterTimer()) << "no level meter without a delegate that wants one";
    // Stopping ends the take and lets go of the recorder too, not only the state.
    recording->stop();
    EXPECT_EQ(recording->state(), Recording::State::idle);
    EXPECT_FALSE(recording->hasRecorder());
    recording->stopPlaying();
    EXPECT_EQ(recording->state(), Recording::State::idle);
}

TEST(RecordingState, RawValues)
{
    EXPECT_EQ(Recording::stateFromRaw(0), Recording::State::idle);
    EXPECT_EQ(Recording::stateFromRaw(2), Recording::State::playing);
    // Raw values run from 0 to 2, so 3 and -1 are the nearest ones outside on either side; both
    // give an empty optional.
    EXPECT_FALSE(Recording::stateFromRaw(3));
    EXPECT_FALSE(Recording::stateFromRaw(-1));
}
