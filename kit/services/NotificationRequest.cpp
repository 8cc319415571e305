/*
 * Turns notification requests into JSON and back, and checks attachment files when they are first
 * made. Reading is lenient about content, where a missing or mistyped field falls back to its
 * default, but strict about the identifier and the trigger, where a bad value refuses the whole
 * request.
 */
#include "kit/services/NotificationRequest.h"

#include <fstream>

namespace kit {

std::optional<NotificationAttachment> NotificationAttachment::fromFile(std::string identifier,
    const std::filesystem::path& file, std::string* error)
{
    std::error_code code;
    bool regular = std::filesystem::is_regular_file(file, code);
    // Opening the file tests read permission, which the type check alone does not. The error_code
    // overload keeps a failed lookup from throwing.
    if (!regular || !std::ifstream(file).good()) {
        if (error)
            *error = "The attachment file " + file.string() + " cannot be read.";
        return std::nullopt;
    }
    return NotificationAttachment { std::move(identifier), file };
}

Json NotificationRequest::toJson() const
{
    // Starts as an array, so a request without attachments writes [] and not null.
    Json attachments = Json::array();
    for (const auto& attachment : content.attachments)
        attachments.push_back({ { "identifier", attachment.identifier }, { "file", attachment.file.string() } });
    Json json = {
        { "identifier", identifier },
        { "title", content.title },
        { "subtitle", content.subtitle },
        { "body", content.body },
        { "defaultSound", content.defaultSound },
        { "userInfo", content.userInfo },
        { "attachments", attachments },
    };
    // Badge and trigger are written only when set, so their absence in the JSON reads back as
    // nullopt.
    if (content.badge)
        json["badge"] = *content.badge;
    if (trigger)
        json["trigger"] = trigger->toJson();
    return json;
}

std::optional<NotificationRequest> NotificationRequest::fromJson(const Json& json)
{
    if (!json.is_object() || !json.contains("identifier") || !json["identifier"].is_string())
        return std::nullopt;
    auto text = [&](const char* key) {
        auto found = json.find(key);
        return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    NotificationRequest request;
    request.identifier = json["identifier"].get<std::string>();
    request.content.title = text("title");
    request.content.subtitle = text("subtitle");
    request.content.body = text("body");
    auto sound = json.find("defaultSound");
    request.content.defaultSound = sound != json.end() && sound->is_boolean() && sound->get<bool>();
    if (auto badge = json.find("badge"); badge != json.end() && badge->is_number_integer())
        request.content.badge = badge->get<int>();
    if (auto info = json.find("userInfo"); info != json.end() && info->is_object())
        request.content.userInfo = *info;
    if (auto attachments = json.find("attachments"); attachments != json.end() && attachments->is_array()) {
        for (const auto& item : *attachments) {
            // Malformed entries are skipped one by one. The files themselves are not checked again
            // here, so an attachment may name a file deleted since it was stored.
            if (item.is_object() && item.value("identifier", Json()).is_string() && item.value("file", Json()).is_string())
                request.content.attachments.push_back({ item["identifier"].get<std::string>(), item["file"].get<std::string>() });
        }
    }
    // An unreadable trigger refuses the request: dropping just the trigger would turn a scheduled
    // notification into one delivered at once.
    if (auto trigger = json.find("trigger"); trigger != json.end()) {
        request.trigger = CalendarTrigger::fromJson(*trigger);
        if (!request.trigger)
            return std::nullopt;
    }
    return request;
}

} // namespace kit
