// SoundEffect: the voice changer's six effects and the audio graph that
// plays or renders one of them (the time-pitch unit, then the echo and the
// reverb units when the effect uses them, into the engine's output).
//
// renderSoundEffect() is the offline render: it reads the source once,
// writes AAC in an ".m4a" whose length follows the rate (a slow effect is
// longer than its source, a fast one shorter), and gives up after a bounded
// number of rounds that produce nothing; a failed render leaves no file.
// It runs on any one thread and touches no screen. stopDelay() is the time
// a play still sounds after its file has been consumed.
#pragma once

#include "kit/media/AudioEngine.h"
#include "kit/media/AudioFile.h"
#include "kit/media/AudioPlayerNode.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

enum class ButtonType { slow = 0, fast = 1, highPitch = 2, lowPitch = 3, echo = 4, reverb = 5 };

struct EffectParameters {
    std::optional<float> rate;
    std::optional<float> pitch; // cents
    bool echo = false;
    bool reverb = false;
    bool mediumHall = false;
    bool operator==(const EffectParameters&) const = default;
};

namespace SoundEffect {

// The effect of a button tag; none outside 0…5.
std::optional<ButtonType> buttonType(int tag);
EffectParameters parameters(ButtonType);
// "Slow - ", "Fast - ", …
std::string titlePrefix(ButtonType);

// A new graph on `engine`: the player and all three units attached, the
// chain for the flags connected in `format`.
void buildGraph(kit::AudioEngine& engine, const std::shared_ptr<kit::AudioPlayerNode>& player,
    const EffectParameters&, const kit::AudioFormat& format);

// Seconds left to play: the frames the player has not produced yet, at the
// file's rate, divided by the effect's rate when it has one.
double stopDelay(int64_t fileLength, int64_t playedFrames, double sampleRate, std::optional<float> rate);

// The frames a render writes for a source of `fileLength` frames.
int64_t renderLength(int64_t fileLength, std::optional<float> rate);

// Rounds in a row without new audio before a render gives up.
inline constexpr int maximumIdleRounds = 64;
inline constexpr int maximumFrameCount = 8096;

// Renders `source` with the effect into `output` (replaced if present).
// The output URL, or none with `error` set.
std::optional<std::filesystem::path> renderSoundEffect(const std::filesystem::path& source,
    const EffectParameters&, const std::filesystem::path& output, std::string* error = nullptr);

} // namespace SoundEffect
