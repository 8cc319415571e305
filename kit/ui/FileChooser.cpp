/*
 * One process-wide slot holds the chooser that the pickers ask. Installing swaps the slot and
 * returns a token holding the previous chooser, which the token's destructor puts back.
 * Separately, the type queries read one shared table, so the dialog's patterns and the file check
 * use the same extensions.
 */
#include "kit/ui/FileChooser.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace kit {

namespace {

std::shared_ptr<FileChooser>& current()
{
    static std::shared_ptr<FileChooser> chooser;
    return chooser;
}

// Types are matched by exact name and a broad type does not look into narrower ones, so each entry
// lists its extensions in full. A new image extension, say, belongs under "public.image" as well
// as under its own type. Extensions are lower case without the dot.
const std::map<std::string, std::vector<std::string>>& extensionsByType()
{
    static const std::map<std::string, std::vector<std::string>> table = {
        {"public.audio", {"mp3", "m4a", "aac", "wav", "caf", "aif", "aiff", "flac", "ogg", "oga", "opus", "m4r"}},
        {"public.mp3", {"mp3"}},
        {"public.mpeg-4-audio", {"m4a"}},
        {"com.apple.m4a-audio", {"m4a"}},
        {"com.microsoft.waveform-audio", {"wav"}},
        {"public.aiff-audio", {"aif", "aiff"}},
        {"public.movie", {"mp4", "m4v", "mov", "mkv", "webm", "avi"}},
        {"public.video", {"mp4", "m4v", "mov", "mkv", "webm", "avi"}},
        {"public.mpeg-4", {"mp4"}},
        {"com.apple.quicktime-movie", {"mov"}},
        {"public.image", {"png", "jpg", "jpeg", "gif"}},
        {"public.png", {"png"}},
        {"public.jpeg", {"jpg", "jpeg"}},
        {"com.compuserve.gif", {"gif"}},
    };
    return table;
}

// One catch-all entry is enough: "public.mp3" together with "public.item" accepts anything.
bool acceptsAnything(const std::vector<std::string>& types)
{
    return types.empty()
        || std::ranges::any_of(types, [](const std::string& t) {
               return t == "public.item" || t == "public.data" || t == "public.content";
           });
}

} // namespace

// Tokens must go in reverse order of installing. With A and then B installed, dropping B's token
// brings A back; dropping A's first would replace B while it is still in use.
FileChooser::Installation::~Installation() { current() = std::move(m_previous); }

std::unique_ptr<FileChooser::Installation> FileChooser::install(std::shared_ptr<FileChooser> chooser)
{
    auto previous = std::exchange(current(), std::move(chooser));
    return std::make_unique<Installation>(std::move(previous));
}

std::shared_ptr<FileChooser> FileChooser::installed() { return current(); }

bool FileChooser::typesAccept(const std::vector<std::string>& types, const std::string& fileName)
{
    if (acceptsAnything(types))
        return true;
    // The last dot decides: "a.b.MP3" gives "mp3", while "song" and "song." have no extension and
    // are refused.
    auto dot = fileName.rfind('.');
    if (dot == std::string::npos || dot + 1 >= fileName.size())
        return false;
    std::string extension = fileName.substr(dot + 1);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII names could otherwise give.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& type : types) {
        auto found = extensionsByType().find(type);
        if (found != extensionsByType().end() && std::ranges::find(found->second, extension) != found->second.end())
            return true;
    }
    return false;
}

std::vector<std::string> FileChooser::patterns(const std::vector<std::string>& types)
{
    std::vector<std::string> out;
    if (acceptsAnything(types))
        return out;
    for (const auto& type : types) {
        auto found = extensionsByType().find(type);
        if (found == extensionsByType().end())
            continue;
        // Overlapping types give each pattern once, at its first place: "public.audio" with
        // "public.mp3" yields a single "*.mp3".
        for (const auto& extension : found->second)
            if (std::ranges::find(out, "*." + extension) == out.end())
                out.push_back("*." + extension);
    }
    return out;
}

} // namespace kit
