// What the recorder tests share: a tone for a microphone, a steerable
// permission prompt, and the analytics actions logged.
#pragma once

#include "Core/CMSConfig.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/playback/AudioCaptureSource.h"
#include "kit/playback/AudioSession.h"
#include "kit/testing/ui/UITest.h"

#include <atomic>
#include <memory>

// Base fixture that swaps the process-wide pieces a recording depends on for ones a test can
// steer: the capture source, the shared audio session, its permission prompt and the analytics
// sink. A test sets promptAnswer before the prompt is asked and reads prompts and the log
// afterwards. The prompt's callback captures the fixture, so TearDown takes it out before the
// fixture is destroyed.
class RecordingTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        CMSConfig::settings().themeStyle.highlightColor = kit::Color::fromRGB(0xE53935);
        kit::AudioCaptureSource::setDefaultFactory([] { return kit::AudioCaptureSource::makeTone(); });
        kit::AudioSession::resetShared();
        kit::AudioSession::setRecordPermissionPrompt([this](kit::OnceCallback<void(bool)> answer) {
            ++prompts;
            answer(promptAnswer.load());
        });
        kit::Analytics::addSink(sink);
        show(std::make_shared<kit::ViewController>());
    }
    void TearDown() override
    {
        kit::Analytics::removeAllSinks();
        kit::AudioSession::setRecordPermissionPrompt(nullptr);
        kit::AudioSession::resetShared();
        kit::AudioCaptureSource::setDefaultFactory(nullptr);
        UITest::TearDown();
    }
    // Matches on the content_type parameter; an event without one reads as an empty string and so
    // never matches a named action.
    size_t logged(const std::string& action) const
    {
        size_t count = 0;
        for (const auto& event : sink->events())
            count += event.parameters.value("content_type", "") == action;
        return count;
    }

    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::atomic<int> prompts = 0;
    std::atomic<bool> promptAnswer = true;
};
