/*
 * Turns a list of media items into a JSON array and back. Writing leaves out optional fields that
 * are not set. Reading is strict about the shape, an array of objects, but lenient about each
 * field: a missing or mistyped one becomes absent or takes a default.
 */
#include "VorOrovur/MediaItemJson.h"

namespace {

// An unset value writes no key at all rather than a null; take reads both the same way.
template <typename T>
void put(kit::Json& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object[key] = *value;
}

// Missing, null and wrongly typed values all come back as absent: a "duration" holding the text
// "12" is not converted to 12.
template <typename T>
std::optional<T> take(const kit::Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!found->is_string())
            return std::nullopt;
    } else {
        if (!found->is_number())
            return std::nullopt;
    }
    return found->get<T>();
}

} // namespace

kit::Json mediaItemsJson(const std::vector<MediaItem>& items)
{
    // Started as an explicit array so that an empty list still passes the is_array check on
    // reading.
    kit::Json array = kit::Json::array();
    for (const auto& item : items) {
        kit::Json object = kit::Json::object();
        object["fileName"] = item.fileName;
        object["mediaId"] = item.mediaId;
        object["title"] = item.title;
        object["priority"] = item.priority;
        put(object, "imageUrl", item.imageUrl);
        put(object, "note", item.note);
        put(object, "playlistId", item.playlistId);
        put(object, "playlistName", item.playlistName);
        put(object, "type", item.type);
        put(object, "updateTime", item.updateTime);
        put(object, "duration", item.duration);
        put(object, "fileSize", item.fileSize);
        put(object, "fileSizeText", item.fileSizeText);
        put(object, "durationText", item.durationText);
        put(object, "fDuration", item.fDuration);
        if (item.fileURL)
            object["fileURL"] = item.fileURL->string();
        array.push_back(std::move(object));
    }
    return array;
}

std::optional<std::vector<MediaItem>> mediaItemsFromJson(const kit::Json& value)
{
    // An empty array is valid and gives an empty list, which callers can tell from the absent
    // result of a wrong shape.
    if (!value.is_array())
        return std::nullopt;
    std::vector<MediaItem> items;
    for (const auto& object : value) {
        if (!object.is_object())
            return std::nullopt;
        MediaItem item;
        item.fileName = take<std::string>(object, "fileName").value_or("");
        item.mediaId = take<std::string>(object, "mediaId").value_or("");
        item.title = take<std::string>(object, "title").value_or("");
        // A missing priority reads as 1, not 0, while the three texts above fall back to empty.
        item.priority = take<long long>(object, "priority").value_or(1);
        item.imageUrl = take<std::string>(object, "imageUrl");
        item.note = take<std::string>(object, "note");
        item.playlistId = take<std::string>(object, "playlistId");
        item.playlistName = take<std::string>(object, "playlistName");
        item.type = take<std::string>(object, "type");
        item.updateTime = take<std::string>(object, "updateTime");
        item.duration = take<long long>(object, "duration");
        item.fileSize = take<std::uint64_t>(object, "fileSize");
        item.fileSizeText = take<std::string>(object, "fileSizeText");
        item.durationText = take<std::string>(object, "durationText");
        item.fDuration = take<double>(object, "fDuration");
        if (auto path = take<std::string>(object, "fileURL"))
            item.fileURL = std::filesystem::path(*path);
        items.push_back(std::move(item));
    }
    return items;
}
