// SampleMedia: the sample world's pictures and sounds, made with kit/media
// and kit/draw into a cache folder (nothing binary is kept in the sources).
//
// ensure() writes what the folder lacks and keeps what it has, so only the
// first run pays (about a second); a folder made by another version of the
// list is emptied first. Each file is written under a private name and then
// renamed into place, so runs sharing a folder never see half a file, and a
// lock file lets only one of them make the media at a time.
//
//   clips/<name>.mp4      H.264/AAC, a few seconds: a colour, the clip's title
//                         and a running counter, a tone of its own
//   hls/<name>.ts         the same clip as an MPEG-TS segment
//   sounds/<name>.mp3     sound-board sounds of a few seconds (MP3)
//   radio/<name>.wav      one-second loops (16-bit PCM) the service repeats
//                         for ever as a station's stream
//   Photos/               a few pictures and videos for the photo library
//   DeviceSounds/         stand-ins for the device's system sounds
//   crests/<team id>.png  a crest for each team of the world (ensureCrests)
//
// liveSegment() makes a live stream's segment on demand: the clip as MPEG-TS
// with its times moved on by `number` clip lengths, so the segments of a
// live playlist follow one another without a break. thumbnail() draws a
// video's still picture on demand (PNG bytes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class SampleMedia {
public:
    struct Clip {
        std::string name;
        std::string title;
        uint32_t colour; // 0xRRGGBB
        double toneHz;
        double seconds;
    };
    struct Sound {
        std::string name;
        std::vector<double> notesHz; // played one after another
        double noteSeconds;
    };

    static const std::vector<Clip>& clips();
    static const std::vector<Sound>& sounds();
    // The radio loops, named like sounds.
    static const std::vector<Sound>& stations();
    // The loops are mono 16-bit samples at 44.1 kHz.
    static constexpr double stationBytesPerSecond = 44100 * 2;

    // Makes every missing file under `folder`; false with `error` set when
    // one cannot be written.
    static bool ensure(const std::filesystem::path& folder, std::string& error);
    // A team: its id names its crest, its name gives the crest's letters and colour.
    struct Team {
        std::string id;
        std::string name;
    };
    // Makes the crest of every team that lacks one; false with `error` set
    // when one cannot be written. Ids are digits only.
    static bool ensureCrests(const std::filesystem::path& folder, const std::vector<Team>& teams, std::string& error);
    // A crest: a shield in a colour of the team's own with its initials (PNG bytes).
    static std::optional<std::string> crest(const std::string& name);

    // The bytes of segment `number` (from 0) of a live stream of `clip`, from
    // the clips in `folder` (made by ensure()); nullopt when it cannot be made.
    static std::optional<std::string> liveSegment(const std::filesystem::path& folder, const Clip& clip,
        long long number);

    // A 320×180 PNG: the colour, the title and a play mark.
    static std::optional<std::string> thumbnail(const std::string& title, uint32_t colour);
};
