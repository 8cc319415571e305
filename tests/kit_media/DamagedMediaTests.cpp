/*
 * Makes media files that are oddly timed, damaged or cut short and checks what opening, reading
 * and exporting them gives. The fixtures come from the ffmpeg command line or from the test tone
 * maker and are then spoiled in place. A fixture goes through AudioFile, whose reads report a
 * MediaError, and, except where a little damage is to be tolerated, also through an M4A export, so
 * that both paths must come to the same verdict. Checks look at the error's words and not just at
 * failure, since a wrong reason would otherwise pass.
 */
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/media/AudioFile.h"
#include "kit/media/ExportSession.h"
#include "kit/testing/TestEnvironment.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>

using namespace kit;

namespace {

// Gives the tests their two shared steps: making a fixture with ffmpeg, and running an export
// through to its final status and error text.
class DamagedMediaTest : public kit::testing::AppTest {
protected:
    // True only when the command exits with 0. A missing ffmpeg and a failed encode look alike
    // here, and the callers skip their test on either.
    static bool runFfmpegCommand(const std::string& arguments)
    {
        // -nostdin keeps ffmpeg from waiting on the terminal and -y lets it overwrite without
        // asking; either question would hang the test run.
        return std::system(("ffmpeg -v error -nostdin -y " + arguments + " 2>/dev/null").c_str()) == 0;
    }

    // Exports the asset as M4A and waits; the session's final status.
    ExportSession::Status exportToM4a(const AssetPtr& asset, const std::string& name, std::string* errorText = nullptr)
    {
        auto session = ExportSession::make(asset, ExportSession::presetAppleM4A);
        session->setOutputURL((AppPaths::documents() / name).string());
        session->setOutputFileType(FileType::AppleM4A);
        // Atomic because the completion may come on another thread than the one waiting. The
        // callback holds it by reference, so the wait below has to end before this returns.
        std::atomic<bool> done{false};
        session->exportAsynchronously([&] { done = true; });
        EXPECT_TRUE(runUntilDone([&] { return done.load(); }));
        // The text is written only when the session has an error, so after a completed export the
        // caller's string keeps what it held.
        if (errorText && session->error())
            *errorText = session->error()->description();
        return session->status();
    }
};

} // namespace

TEST_F(DamagedMediaTest, TracksThatStartLongAfterTheMediaFailToOpen)
{
    // An hour of nothing before a second of sound; and a picture at the start with its sound 200,000 s later.
    std::string late = (AppPaths::documents() / "late.m4a").string();
    // -itsoffset shifts the input that follows it, here the sine, so the picture starts at 0 and
    // only the sound is late. This is the case where the file as a whole starts on time and one
    // track does not.
    std::string far = (AppPaths::documents() / "far.mp4").string();
    if (!runFfmpegCommand("-f lavfi -i sine=d=1 -c:a aac -output_ts_offset 3600 '" + late + "'")
        || !runFfmpegCommand("-f lavfi -i testsrc=size=32x24:rate=5:d=1 -itsoffset 200000 -f lavfi -i sine=d=1 "
                             "-map 0 -map 1 -c:v libx264 -c:a aac '" + far + "'"))
        GTEST_SKIP() << "the ffmpeg command line is needed to make the fixtures";
    // Both files must be refused at each way in: loading the asset, opening for reading, and
    // exporting.
    for (const std::string& path : {late, far}) {
        auto asset = Asset::make(path);
        auto error = asset->loadError();
        // Asserted, since the next line reads the message through it.
        ASSERT_TRUE(error) << path;
        EXPECT_NE(error->message.find("start long after"), std::string::npos) << error->message;
        EXPECT_FALSE(asset->isPlayable());
        MediaError fileError;
        EXPECT_FALSE(AudioFile::openForReading(path, &fileError)) << path;
        EXPECT_EQ(fileError.code, MediaError::Code::CannotOpen) << path;
        EXPECT_EQ(exportToM4a(asset, "late-export.m4a"), ExportSession::Status::Failed) << path;
        // A failed export must leave nothing at its output path. Both rounds use the same name, so
        // a file left by one would also be seen by the next.
        EXPECT_FALSE(std::filesystem::exists(AppPaths::documents() / "late-export.m4a"));
    }
}

TEST_F(DamagedMediaTest, DamagedSoundFailsTheReadAndTheExport)
{
    std::string path = kit::testing::makeTone("damaged.m4a", 10.0);
    ASSERT_TRUE(kit::testing::zeroMediaData(path));
    MediaError error;
    auto file = AudioFile::openForReading(path, &error);
    ASSERT_TRUE(file) << "the index is intact: " << error.description();
    // The buffer takes 8192 frames a read, so 10 s at 44100 Hz, 441000 frames, would be through in
    // 54 reads; the limit of 100 below only stops a reader that never ends.
    AudioBuffer buffer(file->processingFormat(), 8192);
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        // A read ends the loop in two ways: false is the failure wanted here, while success with
        // no frames is a normal end and leaves `failed` false, which the check after the loop
        // reports.
        if (!file->read(buffer, std::nullopt, &error))
            failed = true;
        else if (buffer.frameLength == 0)
            break;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(error.code, MediaError::Code::Decode);
    EXPECT_NE(error.message.find("damaged"), std::string::npos) << error.message;

    // The export has to pass on the reader's reason, not merely fail.
    std::string why;
    EXPECT_EQ(exportToM4a(Asset::make(path), "damaged-export.m4a", &why), ExportSession::Status::Failed);
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;
}

TEST_F(DamagedMediaTest, AFewBrokenPacketsAreSkipped)
{
    // One broken packet in a long file plays on: damage past a small tolerance is what fails.
    std::string path = kit::testing::makeTone("scratched.m4a", 10.0);
    {
        // Opened for both reading and writing, which keeps the contents; writing alone would empty
        // the file. The inner block closes the stream, so the changed bytes are on disk before the
        // file is opened again.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // The iterators read from the stream's buffer directly and leave no end-of-file state on
        // the stream, so the seek and write below still work.
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        size_t box = bytes.find("mdat");
        ASSERT_NE(box, std::string::npos);
        // Counted from the box's name, so the 40 bytes overwritten lie well past the start of the
        // coded sound and leave the box's own header alone.
        file.seekp(static_cast<std::streamoff>(box + 20000));
        file.write(std::string(40, '\xff').data(), 40);
    }
    MediaError error;
    auto file = AudioFile::openForReading(path, &error);
    ASSERT_TRUE(file) << error.description();
    auto samples = kit::testing::decodeAll(path);
    // 10 s at 44100 Hz is 441000 samples. The margin is two AAC frames of 1024, so the sound may
    // lose hardly more than the damaged part, and all that follows it must still be there.
    EXPECT_NEAR(static_cast<double>(samples.size()), 441000, 2048);
}

// Sound cut short (a download cut off, media data gone): the read delivers
// what is there, then fails saying how far it got; an export fails rather
// than filling the rest with silence. A length the file only estimated from
// its bit rate is not held against it, and whole files read through.
TEST_F(DamagedMediaTest, SoundCutShortFailsTheReadWhereItEndsAndTheExport)
{
    namespace fs = std::filesystem;
    const std::string tone = "-f lavfi -i sine=f=440:d=10 ";
    // One fixture and what is expected of it: how to encode it, how much to keep, and where and
    // how reading ends.
    struct Row {
        const char* what;
        std::string name;
        std::string encode;    // ffmpeg arguments before the output
        double keep;           // the share of the media data kept (1: all)
        double reached;        // where the sound ends, in seconds
        bool fails;
    };
    // +faststart puts the index ahead of the media data, so cutting the tail leaves the M4A's full
    // length on record to compare with. The MP3 has its length in the header the encoder writes by
    // default; -write_xing 0 leaves that out, and only an estimate remains.
    const std::vector<Row> rows = {
        { "an M4A without its media data", "nodata.m4a", tone + "-c:a aac -movflags +faststart", 0.0, 0.0, true },
        { "an M4A cut at half", "half.m4a", tone + "-c:a aac -movflags +faststart", 0.5, 5.0, true },
        { "an MP3 cut at half", "half.mp3", tone + "-c:a libmp3lame -b:a 128k", 0.5, 5.0, true },
        // The length of these comes from the size of what is there: they read and export what they hold.
        { "a WAV cut at half", "half.wav", tone + "-c:a pcm_s16le", 0.5, 5.0, false },
        { "an MP3 cut at half without a length header", "plain.mp3", tone + "-c:a libmp3lame -b:a 128k -write_xing 0",
            0.5, 5.0, false },
        { "a whole MP3", "whole.mp3", tone + "-c:a libmp3lame -b:a 128k", 1.0, 10.0, false },
        { "a whole M4A", "whole.m4a", tone + "-c:a aac -movflags +faststart", 1.0, 10.0, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path path = AppPaths::documents() / row.name;
        if (!runFfmpegCommand(row.encode + " '" + path.string() + "'"))
            GTEST_SKIP() << "the ffmpeg command line is needed to make the fixtures";
        if (row.keep < 1) {
            // Cut within the media data, the header and index before it kept.
            std::string bytes = *readFile(path);
            // The offset where the sound's bytes begin. For an M4A that is past the 4 letters of
            // the box's name; for a WAV past the 4 letters and the 4-byte size after them; an MP3
            // is counted from its first byte.
            const size_t media = row.name.ends_with(".m4a") ? bytes.find("mdat") + 4
                : row.name.ends_with(".wav")                 ? bytes.find("data") + 8
                                                             : 0;
            // The half WAV as an example: 10 s of 16-bit mono at 44100 Hz is 882000 bytes of
            // samples, of which 441000 stay, or 5 s. With a share of 0 the M4A ends right after
            // the letters "mdat".
            fs::resize_file(path, media + static_cast<size_t>(row.keep * static_cast<double>(bytes.size() - media)));
        }

        MediaError error;
        auto file = AudioFile::openForReading(path.string(), &error);
        // Opening must work even for the file with no media data left: the shortage is for the
        // read to report.
        ASSERT_TRUE(file) << error.description();
        AudioBuffer buffer(file->processingFormat(), 8192);
        int64_t frames = 0;
        bool failed = false;
        // Adds up the frames delivered until a read fails or gives none; the limit of 1000 keeps a
        // reader that never ends from hanging the test.
        for (int i = 0; i < 1000; ++i) {
            if (!file->read(buffer, std::nullopt, &error)) {
                failed = true;
                break;
            }
            if (buffer.frameLength == 0)
                break;
            frames += buffer.frameLength;
        }
        EXPECT_EQ(failed, row.fails) << error.description();
        // Within 0.1 s, or 4410 frames, since a cut seldom falls on the edge of a coded frame.
        EXPECT_NEAR(static_cast<double>(frames) / 44100, row.reached, 0.1) << "what is there is read";
        // The position counts just the frames handed out; the failed read must not move it.
        EXPECT_EQ(file->framePosition(), frames);
        if (row.fails) {
            EXPECT_EQ(error.code, MediaError::Code::Decode);
            EXPECT_NE(error.message.find("ends early"), std::string::npos) << error.message;
            char where[32];
            // Built from the frames counted above and not from the row's round number: 220500
            // frames give "at 5.00 s", and a few frames fewer must show in the message too.
            std::snprintf(where, sizeof where, "at %.2f s", static_cast<double>(frames) / 44100);
            EXPECT_NE(error.message.find(where), std::string::npos) << error.message << ": says how far it got";
        }

        std::string why;
        // The row's full name goes into the output's, so half.m4a and half.mp3 do not share a
        // path.
        const auto status = exportToM4a(Asset::make(path.string()), "export-" + row.name + ".m4a", &why);
        const fs::path exported = AppPaths::documents() / ("export-" + row.name + ".m4a");
        if (row.fails) {
            EXPECT_EQ(status, ExportSession::Status::Failed);
            EXPECT_NE(why.find("ends early"), std::string::npos) << why;
            EXPECT_FALSE(fs::exists(exported));
        } else {
            EXPECT_EQ(status, ExportSession::Status::Completed) << why;
            // Size over 44100 is seconds only because the tone is mono at that rate. The export of
            // a cut file that reads cleanly must be as short as its source, with no silence added.
            EXPECT_NEAR(static_cast<double>(kit::testing::decodeAll(exported.string()).size()) / 44100, row.reached, 0.1);
        }
    }
}
