// NotificationRequest: a local notification the app hands to the centre.
//
// Plain values: the content (title, body, sound, user info, badge and file
// attachments), an optional calendar trigger and the identifier that names
// the request (adding a request with an identifier in use replaces it).
// Requests round-trip through JSON so the centre can keep them on disk.
#pragma once

#include "kit/base/Json.h"
#include "kit/services/CalendarTrigger.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

struct NotificationAttachment {
    std::string identifier;
    std::filesystem::path file;

    // An attachment for a readable regular file; nullopt, with the reason in
    // `error` when given, for a missing or unreadable one.
    static std::optional<NotificationAttachment> fromFile(std::string identifier, const std::filesystem::path& file,
        std::string* error = nullptr);
};

struct NotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    // The system's default sound when true; none when false.
    bool defaultSound = false;
    std::optional<int> badge;
    Json userInfo = Json::object();
    std::vector<NotificationAttachment> attachments;
};

struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    // No trigger: delivered at once.
    std::optional<CalendarTrigger> trigger;

    Json toJson() const;
    static std::optional<NotificationRequest> fromJson(const Json&);
};

} // namespace kit
