/*
 * Synthesises the sample's sounds, clips and pictures and keeps them in a cache folder. ensure()
 * takes the folder's lock, checks the version stamp, and then makes what is missing in order of
 * need: clips come first, because the transport-stream segments and the library videos are derived
 * from them. The media writers work on a private name that is renamed at the end, so a file that
 * exists under its final name counts as finished. liveSegment() reads the finished clips without
 * the lock, so ensure() has to have run on the folder before.
 */
#include "tools/sample-service/SampleMedia.h"

#include "kit/base/AppPaths.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/TextLayout.h"
#include "kit/image/ImageIO.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/AudioFile.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/Remux.h"

#include <atomic>
#include <cctype>
#include <functional>
#include <cmath>
#include <cstdio>
#include <future>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Bump when a file's content changes, so caches made before are rebuilt.
constexpr const char* listVersion = "sample-media 2";
// Holds listVersion, and a folder whose stamp differs is emptied by prepareFolder().
constexpr const char* versionFile = ".version";
constexpr const char* lockFile = ".lock";

constexpr int clipWidth = 320;
constexpr int clipHeight = 180;
constexpr int framesPerSecond = 12;
// stationBytesPerSecond in the header repeats this rate as 44100 * 2, so the two have to change
// together.
constexpr int sampleRate = 44100;

kit::Color colourOf(uint32_t rgb) { return kit::Color::fromRGB(rgb); }

// Where a file is written before it is renamed into place: private to this
// process, same folder, same extension (the writers go by it).
fs::path privateName(const fs::path& file)
{
    // For goals.mp4 in process 41 this gives .part-41-goals.mp4. The process number does not tell
    // threads apart, so callers that run side by side in one process need different file names.
    return file.parent_path() / (".part-" + std::to_string(getpid()) + "-" + file.filename().string());
}

// Takes over the written file: it ends up either under its final name or removed. A rename within
// one folder replaces the name in a single step, so a reader sees the old state or the whole new
// file.
bool moveIntoPlace(const fs::path& written, const fs::path& file, std::string& error)
{
    std::error_code code;
    fs::rename(written, file, code);
    if (code) {
        fs::remove(written, code);
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// The notes one after another, with short fades so the joins do not click.
std::vector<float> notes(const std::vector<double>& notesHz, double noteSeconds, double amplitude)
{
    // A note of 0.25 s is 11025 frames.
    const size_t noteFrames = static_cast<size_t>(noteSeconds * sampleRate);
    // The fade is 441 frames, or 10 ms. Only notes under 1764 frames (40 ms) get a shorter one, a
    // quarter of their length, so that the fades in and out never overlap.
    const size_t fade = std::min<size_t>(noteFrames / 4, sampleRate / 100);
    std::vector<float> samples;
    samples.reserve(noteFrames * notesHz.size());
    for (double hz : notesHz) {
        for (size_t i = 0; i < noteFrames; ++i) {
            double envelope = 1;
            if (i < fade)
                envelope = double(i) / fade;
            else if (noteFrames - i < fade)
                envelope = double(noteFrames - i) / fade;
            // Each note starts again at phase zero. A frequency of 0 gives sin(0) throughout,
            // which is how a list of notes holds a rest.
            samples.push_back(static_cast<float>(amplitude * envelope * std::sin(2 * M_PI * hz * i / sampleRate)));
        }
    }
    return samples;
}

// Writes all samples as one mono buffer, so a sample is a frame. The bit rate matters to the
// compressed codec only: 16-bit PCM at this rate is fixed at 705600 bits per second.
bool writeAudio(const fs::path& file, const std::vector<float>& samples, kit::AudioFileSettings::Codec codec,
    std::string& error)
{
    auto part = privateName(file);
    kit::AudioFileSettings settings;
    settings.codec = codec;
    settings.sampleRate = sampleRate;
    settings.channels = 1;
    settings.bitRate = 64000;
    kit::MediaError mediaError;
    auto audio = kit::AudioFile::openForWriting(part.string(), settings, &mediaError);
    if (!audio) {
        error = "cannot write " + file.string() + ": " + mediaError.description();
        return false;
    }
    kit::AudioBuffer buffer(audio->processingFormat(), static_cast<int>(samples.size()));
    buffer.samples = samples;
    buffer.frameLength = buffer.frameCapacity;
    // Closing is checked like writing, because a file may fail only when its last data goes out,
    // and such a file must not get its final name.
    if (!audio->write(buffer, &mediaError) || !audio->close(&mediaError)) {
        error = "cannot write " + file.string() + ": " + mediaError.description();
        return false;
    }
    return moveIntoPlace(part, file, error);
}

// One frame of a clip: the colour, the title and the counter in seconds.
void drawFrame(kit::PixelBuffer& buffer, const SampleMedia::Clip& clip, double seconds)
{
    kit::drawIntoPixels(buffer.data(), buffer.width(), buffer.height(), buffer.stride(), [&](cairo_t* cr) {
        kit::GraphicsContext context(cr, 1);
        context.setFillColor(colourOf(clip.colour));
        context.fillRect({ 0, 0, double(clipWidth), double(clipHeight) });
        // A bar that fills over the clip, so a frozen picture shows.
        context.setFillColor(kit::Color::rgba(1, 1, 1, 0.35));
        // At 2 s of a 4 s clip the bar is 320 * 2 / 4 = 160 pixels wide. It never quite reaches
        // the edge, as the last frame starts at 47/12 s, which makes 313 pixels. The clip's length
        // must not be zero.
        context.fillRect({ 0, clipHeight - 12.0, clipWidth * seconds / clip.seconds, 12 });
        context.setFillColor(kit::Color::white());
        context.drawText(clip.title, { 10, 30, clipWidth - 20.0, 40 }, kit::Font::bold(24), kit::TextAlign::Center);
        char counter[32];
        std::snprintf(counter, sizeof counter, "%.1f s", seconds);
        context.drawText(counter, { 10, 90, clipWidth - 20.0, 50 }, kit::Font::bold(40), kit::TextAlign::Center);
    });
}

// Encodes the pictures first, then the whole tone as one buffer, and waits until the writer has
// finished. The flag appended carries the first failure through to the check at the end, so the
// writer is wound up in every case before its file is removed.
bool writeClip(const fs::path& file, const SampleMedia::Clip& clip, std::string& error)
{
    auto part = privateName(file);
    kit::MediaError mediaError;
    auto writer = kit::AssetWriter::make(part.string(), kit::FileType::Mpeg4, &mediaError);
    if (!writer) {
        error = "cannot write " + file.string() + ": " + mediaError.description();
        return false;
    }
    writer->setShouldOptimizeForNetworkUse(true);
    auto video = kit::AssetWriterInput::makeVideo({ clipWidth, clipHeight, 0 });
    auto adaptor = kit::PixelBufferAdaptor::make(video);
    auto audio = kit::AssetWriterInput::makeAudio({ sampleRate, 1, 64000 });
    writer->addInput(video);
    writer->addInput(audio);
    bool appended = writer->startWriting();
    writer->startSession(kit::MediaTime::zero());
    // A 4 s clip has 48 frames.
    const int frames = static_cast<int>(clip.seconds * framesPerSecond);
    for (int frame = 0; appended && frame < frames; ++frame) {
        auto buffer = adaptor->pixelBufferPool()->makeBuffer();
        drawFrame(*buffer, clip, double(frame) / framesPerSecond);
        // The time is kept as a fraction, frame 7 being 7/12 s, so no rounding builds up over the
        // clip.
        appended = adaptor->appendPixelBuffer(*buffer, kit::MediaTime(frame, framesPerSecond));
    }
    // A beep at each whole second over the clip's tone, so the counter is heard too.
    std::vector<double> beats;
    // The beat is the tone itself: one note per second, each fading in and out. The count is
    // rounded up so the notes cover a clip that ends within a second.
    for (int second = 0; second < static_cast<int>(std::ceil(clip.seconds)); ++second)
        beats.push_back(clip.toneHz);
    kit::AudioSampleBuffer tone;
    tone.sampleRate = sampleRate;
    tone.channels = 1;
    tone.presentationTime = kit::MediaTime::zero();
    tone.samples = notes(beats, 1.0, 0.4);
    // Cuts the rounded-up tone to the clip's length: a 2.5 s clip would get three notes, 132300
    // samples, of which 110250 stay.
    tone.samples.resize(static_cast<size_t>(clip.seconds * sampleRate));
    appended = appended && audio->appendAudio(tone);
    video->markAsFinished();
    audio->markAsFinished();
    writer->endSession(kit::MediaTime::fromSeconds(clip.seconds, 600));
    // finishWriting reports through its callback, so the promise makes this function wait. The
    // callback holds a reference to it, which is why nothing may return before the wait is over.
    std::promise<void> done;
    writer->finishWriting([&done] { done.set_value(); });
    done.get_future().wait();
    if (!appended || writer->status() != kit::AssetWriter::Status::Completed) {
        std::error_code code;
        fs::remove(part, code);
        error = "cannot write " + file.string() + (writer->error() ? ": " + writer->error()->description() : "");
        return false;
    }
    return moveIntoPlace(part, file, error);
}

// The clip's own audio and video in an MPEG-TS segment, its times moved
// `offset` later.
bool writeSegment(const fs::path& clipFile, const fs::path& file, kit::MediaTime offset, std::string& error)
{
    // Writes straight to the path it is given, so callers pass a private name and rename or remove
    // the file themselves.
    kit::MediaError mediaError;
    if (!kit::remuxMedia(clipFile.string(), file.string(), "mpegts", offset, &mediaError)) {
        error = "cannot write " + file.string() + ": " + mediaError.description();
        return false;
    }
    return true;
}

// Uses the drawing of thumbnail(), so the library's pictures carry the play mark too.
bool writePicture(const fs::path& file, const std::string& title, uint32_t colour, std::string& error)
{
    auto png = SampleMedia::thumbnail(title, colour);
    if (!png || !kit::writeFileAtomically(file, *png)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// The folder made by this version of the list, emptied when it was made by another.
bool prepareFolder(const fs::path& folder, std::string& error)
{
    std::error_code code;
    auto stamp = kit::readFile(folder / versionFile);
    // A folder without a stamp is not emptied: it is taken as new, and files already in it are
    // kept.
    if (stamp && *stamp != listVersion) {
        for (const auto& entry : fs::directory_iterator(folder, code))
            if (entry.path().filename() != lockFile)
                fs::remove_all(entry.path(), code);
    }
    // The crests folder is not in this list because ensureCrests() makes it. The folder live holds
    // segments only while liveSegment() reads them back.
    for (const char* sub : { "clips", "hls", "live", "sounds", "radio", "Photos", "DeviceSounds" })
        fs::create_directories(folder / sub, code);
    if (code || !kit::writeFileAtomically(folder / versionFile, listVersion)) {
        error = "cannot prepare " + folder.string();
        return false;
    }
    return true;
}

// Holds an exclusive lock on the folder while it lives, so runs that share
// the folder (tests in parallel) make the media once, one after another.
class FolderLock {
public:
    // Waits until the lock is free. flock belongs to the opened file, so a second FolderLock on
    // the same folder waits even within one process, and a function holding one must not call
    // another that takes it. If the lock file cannot be opened, the object holds no lock and the
    // work goes on.
    explicit FolderLock(const fs::path& folder)
    {
        std::error_code code;
        fs::create_directories(folder, code);
        // O_CLOEXEC keeps the descriptor out of programs started meanwhile, which would otherwise
        // hold the lock on after this object is gone.
        m_descriptor = ::open((folder / lockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_descriptor >= 0)
            ::flock(m_descriptor, LOCK_EX);
    }
    ~FolderLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor); // also lets go of the lock
    }
    // A copy would close the same descriptor twice.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_descriptor = -1;
};

} // namespace

// Names become file names, and the first two entries are also the photo library's videos, so the
// order matters. A changed entry reaches existing folders only when listVersion changes as well,
// since ensure() looks at whether a file exists and not at its content.
const std::vector<SampleMedia::Clip>& SampleMedia::clips()
{
    static const std::vector<Clip> list = {
        { "goals", "Goals of the week", 0x1E6B3A, 440, 4 },
        { "saves", "Great saves", 0x1D4E89, 523.25, 4 },
        { "derby", "Derby day", 0x8E1B1B, 587.33, 3 },
        { "studio", "Matchday studio", 0x5B2C83, 659.25, 3 },
        { "academy", "Academy stars", 0xB8641A, 392, 3 },
        { "classic", "Classic match", 0x2F4F4F, 349.23, 3 },
    };
    return list;
}

// The 0 in the whistle is a rest between its two blasts. The goal sound lasts 4 * 0.75 = 3 s.
const std::vector<SampleMedia::Sound>& SampleMedia::sounds()
{
    // A few seconds each, so a playing sound's clock is seen to move.
    static const std::vector<Sound> list = {
        { "whistle", { 2000, 0, 2000 }, 0.8 },
        { "goal", { 523.25, 659.25, 783.99, 1046.5 }, 0.75 },
        { "horn", { 220, 220 }, 1.5 },
        { "chant", { 392, 440, 392, 329.63 }, 0.9 },
    };
    return list;
}

// Keep frequencies to multiples of 4 Hz: 220 Hz makes 55 whole cycles in a quarter second, while
// 222 Hz would make 55.5 and stop half a cycle off. Four notes of 11025 frames make exactly 44100.
const std::vector<SampleMedia::Sound>& SampleMedia::stations()
{
    // Four quarter-second notes: a one-second loop (whole cycles per note,
    // so the joins are clean).
    static const std::vector<Sound> list = {
        { "talk", { 220, 264, 220, 176 }, 0.25 },
        { "terrace", { 440, 552, 660, 552 }, 0.25 },
        { "matchday", { 332, 392, 496, 392 }, 0.25 },
    };
    return list;
}

bool SampleMedia::ensure(const fs::path& folder, std::string& error)
{
    // Held until the function returns, so another run waits here and then finds the files already
    // made.
    FolderLock lock(folder);
    if (!prepareFolder(folder, error))
        return false;
    kit::MediaAccess::addAllowedFolder(folder);
    std::error_code code;
    // When the check itself fails, exists gives false, so the file counts as missing and is made
    // again.
    auto missing = [&code](const fs::path& file) { return !fs::exists(file, code); };
    using Codec = kit::AudioFileSettings::Codec;

    for (const auto& clip : clips()) {
        auto file = folder / "clips" / (clip.name + ".mp4");
        if (missing(file) && !writeClip(file, clip, error))
            return false;
        auto segment = folder / "hls" / (clip.name + ".ts");
        // Checked apart from the clip, so a run stopped between the two still gets its segment
        // made later. The clip is complete by now, whether made just above or in an earlier run.
        if (missing(segment)) {
            auto part = privateName(segment);
            if (!writeSegment(file, part, kit::MediaTime::zero(), error) || !moveIntoPlace(part, segment, error))
                return false;
        }
    }
    for (const auto& sound : sounds()) {
        // Served as the sound boards expect their sounds: MP3 under ".mp3" names.
        auto file = folder / "sounds" / (sound.name + ".mp3");
        if (missing(file) && !writeAudio(file, notes(sound.notesHz, sound.noteSeconds, 0.5), Codec::MP3, error))
            return false;
        // The same notes a second time, as uncompressed PCM.
        auto device = folder / "DeviceSounds" / (sound.name + ".wav");
        if (missing(device) && !writeAudio(device, notes(sound.notesHz, sound.noteSeconds, 0.5), Codec::PCM16, error))
            return false;
    }
    for (const auto& station : stations()) {
        auto file = folder / "radio" / (station.name + ".wav");
        if (missing(file) && !writeAudio(file, notes(station.notesHz, station.noteSeconds, 0.4), Codec::PCM16, error))
            return false;
    }
    // The photo library: two videos (copies of the first clips) and three pictures.
    for (size_t index = 0; index < 2; ++index) {
        // VID_0001.mp4 is the clip goals and VID_0002.mp4 is saves.
        auto file = folder / "Photos" / ("VID_000" + std::to_string(index + 1) + ".mp4");
        if (!missing(file))
            continue;
        auto part = privateName(file);
        fs::copy_file(folder / "clips" / (clips()[index].name + ".mp4"), part, code);
        if (code || !moveIntoPlace(part, file, error)) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    const std::pair<const char*, uint32_t> pictures[] = {
        { "Stadium at dusk", 0x203A5C }, { "Team photo", 0x3C6E2F }, { "Trophy", 0x9C7A1E } };
    int number = 1;
    for (const auto& [title, colour] : pictures) {
        // The number goes up whether or not the file is missing, so each picture keeps its name:
        // Trophy is IMG_0003.png even when it alone has to be made.
        auto file = folder / "Photos" / ("IMG_000" + std::to_string(number++) + ".png");
        if (missing(file) && !writePicture(file, title, colour, error))
            return false;
    }
    return true;
}

std::optional<std::string> SampleMedia::liveSegment(const fs::path& folder, const Clip& clip, long long number)
{
    // A name of its own for each request: segments are made side by side.
    static std::atomic<unsigned long long> made { 0 };
    // The counter gives each call its own file, such as 7.ts under the private prefix, even when
    // two threads ask for the same segment.
    const auto file = privateName(folder / "live" / (std::to_string(made++) + ".ts"));
    std::string error;
    // Segment 3 of a 4 s clip starts at 12 s. MPEG-TS counts its times at 90000 per second, so
    // whole clip lengths fit without rounding.
    const auto offset = kit::MediaTime::fromSeconds(static_cast<double>(number) * clip.seconds, 90000);
    if (number < 0 || !writeSegment(folder / "clips" / (clip.name + ".mp4"), file, offset, error))
        return std::nullopt;
    auto bytes = kit::readFile(file);
    std::error_code code;
    fs::remove(file, code);
    return bytes;
}

std::optional<std::string> SampleMedia::thumbnail(const std::string& title, uint32_t colour)
{
    kit::Image image(clipWidth, clipHeight);
    kit::drawIntoPixels(image.data(), clipWidth, clipHeight, image.stride(), [&](cairo_t* cr) {
        kit::GraphicsContext context(cr, 1);
        context.setFillColor(colourOf(colour));
        context.fillRect({ 0, 0, double(clipWidth), double(clipHeight) });
        context.setFillColor(kit::Color::rgba(1, 1, 1, 0.8));
        kit::BezierPath play;
        // The triangle spans 110 to 146 in height, below the title's box, which ends at 90.
        play.moveTo({ clipWidth / 2.0 - 14, 110 });
        play.lineTo({ clipWidth / 2.0 + 18, 128 });
        play.lineTo({ clipWidth / 2.0 - 14, 146 });
        play.close();
        context.fillPath(play);
        context.setFillColor(kit::Color::white());
        context.drawText(title, { 10, 30, clipWidth - 20.0, 60 }, kit::Font::bold(18), kit::TextAlign::Center);
    });
    return kit::encodePNG(image);
}

std::optional<std::string> SampleMedia::crest(const std::string& name)
{
    constexpr int side = 96;
    // A colour of the team's own: the name's hash picks the hue.
    const size_t hash = std::hash<std::string>{}(name);
    const double hue = double(hash % 360) / 360.0;
    // Each channel stays between 0.05 and 0.65, dark enough for the white letters. Hue 0 gives
    // 0.65, 0.2 and 0.2, a red.
    auto channel = [hue](double offset) { return 0.35 + 0.3 * std::cos(2 * M_PI * (hue + offset)); };
    const kit::Color fill = kit::Color::rgba(channel(0), channel(1.0 / 3), channel(2.0 / 3));
    std::string initials;
    bool wordStart = true;
    for (char c : name) {
        // Takes the capitals that start the first two capitalised words: "Northern Rovers" gives
        // NR and "Town of Hill" gives TH. A name with no such capital leaves the shield without
        // letters. The cast is needed because isupper is undefined for negative char values.
        if (wordStart && std::isupper(static_cast<unsigned char>(c)) && initials.size() < 2)
            initials += c;
        wordStart = c == ' ';
    }
    kit::Image image(side, side);
    kit::drawIntoPixels(image.data(), side, side, image.stride(), [&](cairo_t* cr) {
        kit::GraphicsContext context(cr, 1);
        kit::BezierPath shield;
        shield.moveTo({ 12, 10 });
        shield.lineTo({ side - 12.0, 10 });
        shield.lineTo({ side - 12.0, 50 });
        // The end point comes first, then the two control points. This curve runs from the right
        // side to the tip at (48, 90), and the next one mirrors it back up the left side.
        shield.curveTo({ side / 2.0, side - 6.0 }, { side - 12.0, 72 }, { side / 2.0 + 16, side - 12.0 });
        shield.curveTo({ 12, 50 }, { side / 2.0 - 16, side - 12.0 }, { 12, 72 });
        shield.close();
        context.setFillColor(fill);
        context.fillPath(shield);
        context.setStrokeColor(kit::Color::white());
        context.setLineWidth(4);
        context.strokePath(shield);
        context.setFillColor(kit::Color::white());
        context.drawText(initials, { 12, 26, side - 24.0, 36 }, kit::Font::bold(26), kit::TextAlign::Center);
    });
    return kit::encodePNG(image);
}

// Call it after ensure(): when the stamp differs, ensure() empties the folder, crests included.
bool SampleMedia::ensureCrests(const fs::path& folder, const std::vector<Team>& teams, std::string& error)
{
    FolderLock lock(folder);
    std::error_code code;
    fs::create_directories(folder / "crests", code);
    for (const auto& team : teams) {
        // The id becomes a file name, so one that is empty or has anything but digits is passed
        // over without an error, and that team gets no crest.
        if (team.id.empty() || team.id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        auto file = folder / "crests" / (team.id + ".png");
        // Only the id is compared, so a renamed team keeps its old crest while the file is there.
        if (fs::exists(file, code))
            continue;
        auto png = crest(team.name);
        if (!png || !kit::writeFileAtomically(file, *png)) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}
