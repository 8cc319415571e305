// NetworkManager: downloads one sound (.mp3) or a video's audio (.m4a) into
// Documents.
//
// The file name comes from the address: its last path component, with the
// outside sound source's word replaced by "sounds" for sounds, and ".mp3"
// (or ".m4a") appended unless the name holds it anywhere. A video's audio
// may name its file itself. Whatever the address holds, the result is one
// safe file name inside Documents ('/', '\', control characters and bytes
// that are not UTF-8 become '_'; an empty, "." or ".." name becomes
// "download").
//
// The manager remembers which address each of its files came from
// ("NetworkManagerDownloads" in the user defaults). The same address again
// finds its file and sends no request; so does a file already in Documents
// under a sound's name, which no other address claims: it counts as
// downloaded (a video's audio found there unrecorded is fetched again).
// Only another address whose name collides gets a numbered name
// ("clip-2.mp3").
// A download already in flight for the address is shared: every caller gets
// its result. Only a 2xx reply counts: the body goes to a temporary file that
// is moved into place only then (kit/net's downloader), so Documents never
// holds a partial or error file.
//
// Its downloads end when no byte comes for a minute or when one runs past
// ten minutes (a server trickling a few bytes a second would otherwise hold
// a download open for ever), when one grows past what a sound or a video's
// audio can be, or before the disk's free space falls under the
// downloader's reserve; such a download fails like any other. A body sent
// compressed is stored decoded, and a download counts only when it is audio
// that opens and decodes to its end (checked before it is placed).
//
// The completion gets (success, file name) exactly once: at once, on the
// caller's turn, for an address that is not an http(s) URL (empty name) or
// a file already there; otherwise on the main queue when the transfer ends.
// downloadAudio logs "download-vid-error" for a bad address and when the
// file cannot be moved into Documents. Main thread only.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/net/Downloader.h"
#include "kit/net/RequestToken.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class NetworkManager {
public:
    using Completion = kit::OnceCallback<void(bool success, std::string fileName)>;

    // The outside sound source's word that sound file names lose.
    static constexpr const char* outsideSourceWord = "freesfx";
    static constexpr const char* recordsKey = "NetworkManagerDownloads";
    // Set on the downloader it is given. A sound or a video's audio is a few
    // megabytes: ten minutes is far beyond any transfer that is moving.
    static constexpr kit::Downloader::Limits downloadLimits{60, 600};
    // A sound is a few megabytes, a video's audio a few per ten minutes: these
    // hold an hour of sound and several hours of a video's audio.
    static constexpr uint64_t maxSoundBytes = 64ull * 1024 * 1024;
    static constexpr uint64_t maxVideoAudioBytes = 320ull * 1024 * 1024;

    static NetworkManager& shared();
    explicit NetworkManager(kit::Downloader& downloader = kit::Downloader::shared());

    void downloadSound(const std::string& urlString, Completion completion);
    void downloadAudio(const std::string& audioUrl, const std::optional<std::string>& downloadName,
        Completion completion);

    // The name rules alone, before collisions are resolved; empty when the
    // text is not an http(s) URL.
    static std::string soundFileName(const std::string& urlString);
    static std::string audioFileName(const std::string& audioUrl, const std::optional<std::string>& downloadName);

private:
    struct Transfer {
        kit::RequestToken token;
        std::vector<Completion> waiters;
    };

    void download(const std::string& url, const std::string& desiredName, bool isVideoAudio, Completion completion);
    void finish(const std::string& fileName, const std::string& storedName, bool success, bool moveFailed,
        bool isVideoAudio);

    kit::Downloader& m_downloader;
    std::map<std::string, Transfer> m_transfers; // by file name
};
