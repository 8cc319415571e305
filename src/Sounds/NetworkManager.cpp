/*
 * Downloads audio into the documents folder, keeping one file name per address. The name comes
 * from the address or the caller, and the records in UserDefaults tell which address owns it. A
 * request then ends in one of three ways: the stored file is reported, it joins a running
 * transfer, or it starts a new one. finish answers all waiters of a transfer together. Transfers
 * and records are changed without a lock, so everything here has to stay on the main thread.
 */
#include "Sounds/NetworkManager.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/TextUnits.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/AudioFile.h"
#include "kit/net/CharacterSet.h"
#include "kit/net/Url.h"

#include <filesystem>

namespace {

std::optional<kit::Url> httpUrl(const std::string& text)
{
    auto url = kit::Url::fromString(text);
    if (!url || !url->isHttp())
        return std::nullopt;
    return url;
}

std::string lastPathComponent(const kit::Url& url)
{
    // Trailing slashes go first, and decoding comes after the cut so that an encoded slash does
    // not split the name: "/a/b%2Fc.mp3/" gives "b/c.mp3", which safeName turns into "b_c.mp3".
    // The path "/" gives an empty string.
    auto path = url.path();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    auto slash = path.rfind('/');
    return kit::percentDecode(slash == std::string::npos ? path : path.substr(slash + 1));
}

// One plain file name of UTF-8 text, whatever the text holds.
std::string safeName(const std::string& text)
{
    std::string name = kit::replacingInvalidUtf8(text, '_');
    // The cast keeps the bytes of multi-byte UTF-8 characters, negative where char is signed, from
    // being taken for control characters.
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    // "." and ".." name directories, so they are replaced just as an empty name is.
    if (name.empty() || name == "." || name == "..")
        name = "download";
    return name;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement containing the searched word
    // is not replaced again. The searched word must not be empty, or the loop would never end.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string withExtension(std::string name, const std::string& extension)
{
    if (name.find(extension) == std::string::npos)
        name += extension;
    return name;
}

// "clip.mp3" → "clip-2.mp3"
std::string numbered(const std::string& name, int number)
{
    // A leading dot does not count as the start of an extension: ".mp3" becomes ".mp3-2", and
    // "clip" becomes "clip-2".
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name + "-" + std::to_string(number);
    return name.substr(0, dot) + "-" + std::to_string(number) + name.substr(dot);
}

bool fileExists(const std::string& name)
{
    auto path = kit::AppPaths::documentPath(name);
    // With an error code, a failing file system query counts as "not there" instead of throwing.
    std::error_code error;
    return path && std::filesystem::exists(*path, error);
}

// File name → the address it was downloaded from.
kit::Json loadRecords()
{
    auto records = kit::UserDefaults::standard().dictionaryForKey(NetworkManager::recordsKey);
    return records ? *records : kit::Json::object();
}

// Writes the whole map back, so a caller has to load it right before its change; a copy held
// during a transfer would undo what others saved meanwhile.
void saveRecords(const kit::Json& records) { kit::UserDefaults::standard().setObject(NetworkManager::recordsKey, records); }

// A downloaded sound is audio that opens and decodes to its end (an error
// page, a compressed or a cut-off file is not); what is wrong, or nothing.
std::optional<std::string> notSound(const std::filesystem::path& file)
{
    kit::MediaError error;
    auto audio = kit::AudioFile::openForReading(file.string(), &error);
    if (!audio)
        return "the download is not audio: " + error.description();
    // One buffer is reused for the whole file, so memory stays small however long the sound is.
    // The read that brings no frames ends the loop.
    kit::AudioBuffer buffer(audio->processingFormat(), 16384);
    int64_t frames = 0;
    do {
        if (!audio->read(buffer, std::nullopt, &error))
            return "the downloaded audio does not decode: " + error.description();
        frames += buffer.frameLength;
    } while (buffer.frameLength > 0);
    if (frames == 0)
        return "the downloaded audio holds no sound";
    return std::nullopt;
}

} // namespace

NetworkManager& NetworkManager::shared()
{
    // Never deleted, so the pointer that running downloads capture stays valid until the process
    // ends.
    static NetworkManager* manager = new NetworkManager();
    return *manager;
}

NetworkManager::NetworkManager(kit::Downloader& downloader)
    : m_downloader(downloader)
{
    m_downloader.setLimits(downloadLimits);
}

std::string NetworkManager::soundFileName(const std::string& urlString)
{
    // An empty result means the address is not an HTTP one, and downloadSound takes it as failure.
    // A path ending in "rain%20drops" gives "rain drops.mp3".
    auto url = httpUrl(urlString);
    if (!url)
        return {};
    auto name = safeName(lastPathComponent(*url));
    replaceAll(name, outsideSourceWord, "sounds");
    return withExtension(name, ".mp3");
}

std::string NetworkManager::audioFileName(const std::string& audioUrl, const std::optional<std::string>& downloadName)
{
    // The address must be valid even when a name is given. An empty given name becomes
    // "download.m4a".
    auto url = httpUrl(audioUrl);
    if (!url)
        return {};
    return withExtension(safeName(downloadName ? *downloadName : lastPathComponent(*url)), ".m4a");
}

void NetworkManager::downloadSound(const std::string& urlString, Completion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    auto name = soundFileName(urlString);
    if (name.empty()) {
        // The completion can run before this call returns, here and when the file is already
        // stored.
        completion(false, {});
        return;
    }
    download(urlString, name, false, std::move(completion));
}

void NetworkManager::downloadAudio(const std::string& audioUrl, const std::optional<std::string>& downloadName,
    Completion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    KIT_LOG_INFO() << "audioUrl = " << audioUrl;
    auto name = audioFileName(audioUrl, downloadName);
    if (name.empty()) {
        AnaEvent::logEvent(AnalyticsActions::downloadVidError);
        completion(false, {});
        return;
    }
    download(audioUrl, name, true, std::move(completion));
}

void NetworkManager::download(const std::string& url, const std::string& desiredName, bool isVideoAudio,
    Completion completion)
{
    auto records = loadRecords();
    std::string name;
    // Say address A owns "rain.mp3" and address B asks for the same name: B passes over it and
    // takes "rain-2.mp3" if that is free. When B asks again, the loop reaches its own record at
    // number 2.
    for (int number = 1;; ++number) {
        name = number == 1 ? desiredName : numbered(desiredName, number);
        auto record = records.find(name);
        // The type is checked first because get would throw on a stored value that is not a
        // string.
        bool ours = record != records.end() && record->is_string() && record->get<std::string>() == url;
        if (ours) {
            // Looked up before the file itself, so a request made during a transfer waits for its
            // result instead of starting a second one.
            if (auto transfer = m_transfers.find(name); transfer != m_transfers.end()) {
                transfer->second.waiters.push_back(std::move(completion));
                return;
            }
            if (fileExists(name)) {
                KIT_LOG_INFO() << "The file already exists at path " << name;
                completion(true, name);
                return;
            }
            // Recorded but with neither a transfer nor a file, as after a download cut short by
            // the app's end: the name is used again.
            break;
        }
        // A file already under the sound's own name, which no other address
        // claims, is that sound downloaded before (by an earlier install, or
        // before the manager kept records): it is taken as it is. A video's
        // audio is named by its video and is fetched whole again instead.
        if (!isVideoAudio && number == 1 && record == records.end() && fileExists(name)) {
            records[name] = url;
            saveRecords(records);
            KIT_LOG_INFO() << "The file already exists at path " << name;
            completion(true, name);
            return;
        }
        // Taken by another address, or a numbered file this manager did not write.
        if (record != records.end() || fileExists(name))
            continue;
        // Saved before the transfer starts, so that a second request for this address finds it and
        // joins, while another address moves on to the next number.
        records[name] = url;
        saveRecords(records);
        break;
    }
    KIT_LOG_INFO() << "downloadName = " << name;

    auto& transfer = m_transfers[name];
    transfer.waiters.push_back(std::move(completion));
    kit::Downloader::Expected expected { isVideoAudio ? maxVideoAudioBytes : maxSoundBytes, notSound };
    // Results are asked for on the main queue, as the callback changes the records and the
    // transfers.
    transfer.token = m_downloader.download(url, name, {}, [this, name, url, isVideoAudio](kit::DownloadResult result) {
        bool moveFailed = result.error && result.error->kind == kit::HttpError::Kind::File;
        if (result.error)
            KIT_LOG_INFO() << result.error->message;
        // The downloader never replaces a file: one that came into being
        // meanwhile makes it take the next free name.
        std::string actual = result.path ? result.path->filename().string() : name;
        // The record moves along with the file, so that the next request for this address finds
        // it. The transfer is still listed under the first name, which is why finish gets both
        // names.
        if (actual != name) {
            auto records = loadRecords();
            records.erase(name);
            records[actual] = url;
            saveRecords(records);
        }
        finish(name, actual, !result.error, moveFailed, isVideoAudio);
    }, kit::mainQueue(), std::move(expected));
}

void NetworkManager::finish(const std::string& fileName, const std::string& storedName, bool success, bool moveFailed,
    bool isVideoAudio)
{
    auto found = m_transfers.find(fileName);
    if (found == m_transfers.end())
        return;
    // The waiters are taken out and the entry erased before any of them is called, because a
    // waiter may start another download and so change the map.
    auto waiters = std::move(found->second.waiters);
    found->second.token.detach();
    m_transfers.erase(found);
    if (success) {
        KIT_LOG_INFO() << "File moved to documents folder";
    } else {
        if (isVideoAudio && moveFailed)
            AnaEvent::logEvent(AnalyticsActions::downloadVidError);
        // Nothing arrived: the name is free again.
        if (!fileExists(fileName)) {
            auto records = loadRecords();
            records.erase(fileName);
            saveRecords(records);
        }
    }
    // Called last and in the order they joined, when the records are settled; all get the same
    // result and the name the file really has.
    for (auto& waiter : waiters)
        waiter(success, storedName);
}
