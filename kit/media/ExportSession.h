// ExportSession: writes an asset (a file or a composition) into a new file
// with a preset: "AppleM4A" (AAC audio in an M4A file), "HighestQuality"
// (H.264 + AAC in MPEG-4 at the source size), "MediumQuality",
// "LowQuality" and the size presets "640x480", "960x540", "1280x720",
// "1920x1080".
//
// Audio is re-encoded, so a trim is exact to the sample; video too, to the
// frame, but for "HighestQuality" of a whole H.264 track already at its
// size, which is copied as it is. The export runs on the session's own worker queue,
// side by side with other sessions; the completion runs exactly once on
// that worker queue (not the main queue), after
// status() has become Completed, Failed or Cancelled. The output must not
// exist yet and must lie in an allowed folder (MediaAccess); a failed or
// cancelled export leaves no file behind.
#pragma once

#include "kit/media/Asset.h"

#include <atomic>

namespace kit {

class DispatchQueue;

enum class FileType { Mpeg4, AppleM4A, AppleM4V, QuickTimeMovie };

class ExportSession : public std::enable_shared_from_this<ExportSession> {
public:
    enum class Status { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };

    static constexpr const char* presetAppleM4A = "AppleM4A";
    static constexpr const char* presetHighestQuality = "HighestQuality";
    static constexpr const char* presetMediumQuality = "MediumQuality";
    static constexpr const char* presetLowQuality = "LowQuality";
    static std::vector<std::string> allPresets();

    // nullptr for an unknown preset.
    static std::shared_ptr<ExportSession> make(AssetPtr asset, const std::string& presetName);

    void setOutputURL(std::string url) { m_outputURL = std::move(url); }
    const std::string& outputURL() const { return m_outputURL; }
    void setOutputFileType(FileType type) { m_fileType = type; }
    FileType outputFileType() const { return m_fileType; }
    // Defaults to the whole asset.
    void setTimeRange(TimeRange range) { m_timeRange = range; }
    // Puts the index at the front of the file so playback can start while it downloads.
    void setShouldOptimizeForNetworkUse(bool value) { m_fastStart = value; }
    const std::string& presetName() const { return m_preset; }

    // An export made ahead of need: its sound is encoded in one pass on one
    // core (the least work, and no seam) until hurry() is called, from any
    // thread, at any time: what is left of it is then split over the cores
    // as an export's sound is from the start.
    void setUnhurried(bool value) { m_unhurried = value; }
    void hurry() { m_hurried = true; }

    void exportAsynchronously(OnceCallback<void()> completion);
    void cancelExport();

    Status status() const { return m_status.load(); }
    std::optional<MediaError> error() const;
    float progress() const { return m_progress.load(); }

private:
    ExportSession(AssetPtr asset, std::string preset) : m_asset(std::move(asset)), m_preset(std::move(preset)) {}
    bool run(MediaError& error);

    AssetPtr m_asset;
    std::string m_preset;
    std::string m_outputURL;
    FileType m_fileType = FileType::Mpeg4;
    std::optional<TimeRange> m_timeRange;
    bool m_fastStart = false;
    bool m_unhurried = false;
    std::atomic<bool> m_hurried{false};
    std::atomic<Status> m_status{Status::Waiting};
    std::atomic<float> m_progress{0};
    std::atomic<bool> m_cancelRequested{false};
    mutable std::mutex m_mutex;
    std::optional<MediaError> m_error;
    std::shared_ptr<DispatchQueue> m_queue; // made by the first export

};

} // namespace kit
