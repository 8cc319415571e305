// Media files appear under their names only when whole: a write in
// progress, a cancelled one and one that fails on a full disk leave no file
// of the final name, and nothing else behind.
#include "MediaFixtures.h"

#include "kit/base/AppPaths.h"
#include "kit/base/ScratchFolder.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/AudioFile.h"
#include "kit/media/ExportSession.h"
#include "kit/testing/FileSizeLimit.h"
#include "kit/testing/TestEnvironment.h"

#include <atomic>
#include <filesystem>
#include <set>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Drives the asset writer, the export session and the audio file writer, and checks after each
// outcome which names lie in the destination folder and in the scratch folder. One test takes a
// writer through append and then either cancel or finish; the other makes an export and a PCM file
// run into a file size limit. Both folders are listed afresh at each check, so the order of steps
// within a test matters.
class WholeFileTest : public kit::testing::AppTest {};

// The names in a folder.
std::set<std::string> namesIn(const fs::path& folder)
{
    // A set compares whole, whatever order the iterator yields. The folder must exist: this
    // iterator throws on a missing one rather than giving an empty set.
    std::set<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The files being written: in the run's scratch folder, never beside the user's.
std::set<std::string> scratchFiles()
{
    std::set<std::string> names;
    // Subfolders are passed over, so only regular files directly in the scratch folder count.
    for (auto& entry : fs::directory_iterator(ScratchFolder::current()))
        if (entry.is_regular_file())
            names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST_F(WholeFileTest, AWriterInProgressOrCancelledLeavesNoFileUnderItsName)
{
    const fs::path folder = AppPaths::documents();
    // The cancelled pass has to come first: the finished one leaves kept.m4a in the folder, and
    // the next pass's check for an empty folder would fail.
    for (bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        const fs::path path = folder / (finish ? "kept.m4a" : "dropped.m4a");
        auto writer = AssetWriter::make(path.string(), FileType::AppleM4A);
        auto input = AssetWriterInput::makeAudio({44100, 1, 64000});
        writer->addInput(input);
        ASSERT_TRUE(writer->startWriting());
        writer->startSession(MediaTime::zero());
        AudioSampleBuffer samples;
        samples.sampleRate = 44100;
        samples.channels = 1;
        // 44100 mono samples at 44100 Hz make exactly one second, which the session's end and the
        // expected duration below rely on.
        samples.samples.assign(44100, 0.25f);
        ASSERT_TRUE(input->appendAudio(samples));
        EXPECT_FALSE(fs::exists(path)) << "half a file under its final name";
        EXPECT_TRUE(namesIn(folder).empty());
        EXPECT_EQ(scratchFiles().size(), 1u); // what it is writing
        if (!finish) {
            writer->cancelWriting();
            EXPECT_TRUE(namesIn(folder).empty());
            EXPECT_TRUE(scratchFiles().empty());
            continue;
        }
        input->markAsFinished();
        writer->endSession(MediaTime(1, 1));
        std::atomic<bool> done {false};
        writer->finishWriting([&] { done = true; });
        ASSERT_TRUE(runUntilDone([&] { return done.load(); }));
        ASSERT_EQ(writer->status(), AssetWriter::Status::Completed);
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"kept.m4a"});
        EXPECT_TRUE(scratchFiles().empty());
        // The tolerance of 0.03 s is about 1323 samples, a little more than one AAC frame of 1024.
        EXPECT_NEAR(Asset::make(path.string())->duration().seconds(), 1.0, 0.03);
    }
}

TEST_F(WholeFileTest, WritesThatFailOnAFullDiskLeaveNothingBehind)
{
    const std::string source = kit::testing::makeTone("source.wav", 3.0);
    const fs::path folder = AppPaths::documents() / "out";
    fs::create_directories(folder);
    // Set only once the source tone is written, since the limit would hit that file too. It stays
    // in scope for both the export and the PCM file.
    kit::testing::FileSizeLimit nearlyFull(16 * 1024);

    auto session = ExportSession::make(Asset::make(source), ExportSession::presetAppleM4A);
    session->setOutputURL((folder / "export.m4a").string());
    session->setOutputFileType(FileType::AppleM4A);
    std::atomic<int> calls {0};
    session->exportAsynchronously([&] { ++calls; });
    ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
    EXPECT_EQ(session->status(), ExportSession::Status::Failed);
    EXPECT_TRUE(session->error());
    EXPECT_TRUE(namesIn(folder).empty());
    EXPECT_TRUE(scratchFiles().empty());

    AudioFileSettings settings;
    settings.codec = AudioFileSettings::Codec::PCM16;
    settings.channels = 1;
    auto file = AudioFile::openForWriting((folder / "take.wav").string(), settings);
    ASSERT_TRUE(file);
    // One second of 16-bit mono is 88200 bytes, well past the limit of 16384.
    AudioBuffer buffer(file->processingFormat(), 44100);
    buffer.frameLength = 44100;
    // The result of the write is not looked at here; the failure has to show at close.
    file->write(buffer);
    EXPECT_FALSE(file->close());
    EXPECT_TRUE(namesIn(folder).empty());
    EXPECT_TRUE(scratchFiles().empty());
}
