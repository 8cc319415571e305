/*
 * Turns a button tag into an effect, the effect into plain parameters, and the parameters into a
 * chain of audio units. buildGraph() wires a caller's engine, so the same chain can serve a live
 * play or the offline render. renderSoundEffect() builds its own engine, pulls the source through
 * that chain block by block and writes each block to the output file. The rate drives both the
 * time-pitch unit and the length arithmetic, so the two must be given the same value. Nothing here
 * keeps state between calls.
 */
#include "VorOrovur/SoundEffect.h"

#include "kit/media/AudioUnitDistortion.h"
#include "kit/media/AudioUnitReverb.h"
#include "kit/media/AudioUnitTimePitch.h"
#include "kit/media/MediaError.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace SoundEffect {

// The range check must come before the cast and match the enum's values: 5 gives reverb, 6 gives
// none. A new effect needs the upper limit raised too.
std::optional<ButtonType> buttonType(int tag)
{
    if (tag < 0 || tag > 5)
        return std::nullopt;
    return static_cast<ButtonType>(tag);
}

// The initialisers are positional: rate, pitch, echo, reverb, mediumHall. An empty rate or pitch
// leaves the time-pitch unit at its own default. Only lowPitch combines several: 0.95 speed, 368
// cents down and the medium hall reverb.
EffectParameters parameters(ButtonType type)
{
    switch (type) {
    case ButtonType::slow: return { 0.5f, std::nullopt, false, false, false };
    case ButtonType::fast: return { 1.5f, std::nullopt, false, false, false };
    case ButtonType::highPitch: return { std::nullopt, 1000.0f, false, false, false };
    case ButtonType::lowPitch: return { 0.95f, -368.0f, false, true, true };
    case ButtonType::echo: return { std::nullopt, std::nullopt, true, false, false };
    case ButtonType::reverb: return { std::nullopt, std::nullopt, false, true, false };
    }
    return {};
}

std::string titlePrefix(ButtonType type)
{
    switch (type) {
    case ButtonType::slow: return "Slow - ";
    case ButtonType::fast: return "Fast - ";
    case ButtonType::highPitch: return "High Pitch - ";
    case ButtonType::lowPitch: return "Low Pitch - ";
    case ButtonType::echo: return "Echo - ";
    case ButtonType::reverb: return "Reverb - ";
    }
    return "";
}

// All units are attached, but only those the flags ask for are connected. The time-pitch unit is
// in the chain even with no rate or pitch. With both flags set the order would be player, time
// pitch, echo, reverb, output.
void buildGraph(kit::AudioEngine& engine, const std::shared_ptr<kit::AudioPlayerNode>& player,
    const EffectParameters& effect, const kit::AudioFormat& format)
{
    engine.attach(player);
    auto timePitch = kit::AudioUnitTimePitch::make();
    if (effect.pitch)
        timePitch->setPitch(*effect.pitch);
    if (effect.rate)
        timePitch->setRate(*effect.rate);
    engine.attach(timePitch);
    auto distortion = kit::AudioUnitDistortion::make();
    distortion->loadFactoryPreset(kit::DistortionPreset::MultiEcho1);
    engine.attach(distortion);
    auto reverb = kit::AudioUnitReverb::make();
    reverb->loadFactoryPreset(effect.mediumHall ? kit::ReverbPreset::MediumHall : kit::ReverbPreset::Cathedral);
    // The wet share of the mix in percent: lowPitch gets a light 16, the plain reverb effect an
    // even 50.
    reverb->setWetDryMix(effect.mediumHall ? 16 : 50);
    engine.attach(reverb);

    engine.connect(player, timePitch, format);
    // The current tail of the chain; each optional unit is hooked onto it and then becomes the
    // tail, so the output is connected to whatever came last.
    kit::AudioNodePtr last = timePitch;
    if (effect.echo) {
        engine.connect(last, distortion, format);
        last = distortion;
    }
    if (effect.reverb) {
        engine.connect(last, reverb, format);
        last = reverb;
    }
    engine.connect(last, engine.outputNode(), format);
}

// For 441000 frames at 44100 Hz with 88200 played, 8 seconds remain; at rate 0.5 they take 16. A
// count played past the end gives 0, not a negative delay, and so does a missing sample rate.
double stopDelay(int64_t fileLength, int64_t playedFrames, double sampleRate, std::optional<float> rate)
{
    if (sampleRate <= 0)
        return 0;
    double delay = static_cast<double>(fileLength - playedFrames) / sampleRate;
    if (rate && *rate > 0)
        delay /= static_cast<double>(*rate);
    return std::max(delay, 0.0);
}

// A source of 44100 frames becomes 88200 at rate 0.5 and 29400 at 1.5. Without a positive rate the
// length is unchanged, which also avoids a division by zero.
int64_t renderLength(int64_t fileLength, std::optional<float> rate)
{
    if (!rate || *rate <= 0)
        return fileLength;
    return static_cast<int64_t>(std::llround(static_cast<double>(fileLength) / static_cast<double>(*rate)));
}

std::optional<std::filesystem::path> renderSoundEffect(const std::filesystem::path& source,
    const EffectParameters& effect, const std::filesystem::path& output, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::optional<std::filesystem::path> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    kit::MediaError mediaError;
    auto file = kit::AudioFile::openForReading(source.string(), &mediaError);
    if (!file)
        return fail(mediaError.description());

    kit::AudioEngine engine;
    auto player = kit::AudioPlayerNode::make();
    const kit::AudioFormat format = file->processingFormat();
    buildGraph(engine, player, effect, format);
    player->stop();
    player->scheduleFile(*file);
    auto stopEngine = [&] {
        engine.stop();
        engine.reset();
    };
    // If the offline mode is refused, start() is not called, so mediaError still describes the
    // first failure.
    if (!engine.enableManualRenderingMode(format, maximumFrameCount, &mediaError) || !engine.start(&mediaError)) {
        stopEngine();
        return fail(mediaError.description());
    }
    player->play();

    std::error_code ignored;
    // Failures before this point leave an earlier output file in place; from here on it is gone.
    // The source must therefore be a different file from the output.
    std::filesystem::remove(output, ignored);
    kit::AudioFileSettings settings;
    settings.codec = kit::AudioFileSettings::Codec::AAC;
    settings.sampleRate = format.sampleRate;
    settings.channels = format.channels;
    auto written = kit::AudioFile::openForWriting(output.string(), settings, &mediaError);
    if (!written) {
        stopEngine();
        std::filesystem::remove(output, ignored);
        return fail("Export audio err = " + mediaError.description());
    }

    // A failed render leaves no partial file behind.
    auto abandon = [&](const std::string& why) {
        stopEngine();
        // Lets go of the writer before its file is deleted.
        written.reset();
        std::filesystem::remove(output, ignored);
        return fail(why);
    };
    kit::AudioBuffer buffer(engine.manualRenderingFormat(), engine.manualRenderingMaximumFrameCount());
    const int64_t length = renderLength(file->length(), effect.rate);
    int idleRounds = 0;
    // Counts output frames, not source frames. With a capacity of 8096, a length of 20000 is
    // rendered as 8096, 8096 and 3808, so the last block doesn't run past the end.
    while (engine.manualRenderingSampleTime() < length) {
        const int64_t missing = length - engine.manualRenderingSampleTime();
        const int frames = static_cast<int>(std::min<int64_t>(buffer.frameCapacity, missing));
        const int64_t before = engine.manualRenderingSampleTime();
        auto status = engine.renderOffline(frames, buffer, &mediaError);
        switch (status) {
        case kit::AudioEngine::ManualRenderingStatus::Success:
            if (buffer.frameLength > 0 && !written->write(buffer, &mediaError))
                return abandon(mediaError.description());
            break;
        case kit::AudioEngine::ManualRenderingStatus::Error:
            return abandon(mediaError.description());
        // Neither status ends the render: the round is tried again, and the idle count below keeps
        // that from looping forever.
        case kit::AudioEngine::ManualRenderingStatus::InsufficientDataFromInputNode:
        case kit::AudioEngine::ManualRenderingStatus::CannotDoInCurrentContext:
            break;
        }
        // Any progress of the sample time resets the count, so only an unbroken run matters: with
        // a limit of 64, the 65th idle round in a row gives up.
        idleRounds = engine.manualRenderingSampleTime() > before ? 0 : idleRounds + 1;
        if (idleRounds > maximumIdleRounds)
            return abandon("the render made no progress");
    }
    // Closing can fail as well, so the path is returned only after it succeeds.
    if (!written->close(&mediaError))
        return abandon(mediaError.description());
    stopEngine();
    return output;
}

} // namespace SoundEffect
