// Bundle: the app's read-only resources.
//
// The bundle is the Resources/ folder: $KICKMORA_RESOURCES when set, else the
// nearest "Resources" folder found walking up from the executable. Resources
// are looked up by name, type (extension) and optional subfolder, like
// "manifest" of type "json" in "Branding". Info values (the version text)
// come from Resources/Info.plist. Property lists (XML or binary) are read
// with libplist into JSON.
#pragma once

#include "kit/base/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

class Bundle {
public:
    static Bundle& main();
    explicit Bundle(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }
    // The file's path when it exists; nullopt otherwise. A name with a
    // separator or ".." is refused.
    std::optional<std::filesystem::path> path(const std::string& name, const std::string& type = "",
        const std::string& subfolder = "") const;
    std::optional<std::string> contents(const std::string& name, const std::string& type = "",
        const std::string& subfolder = "") const;
    // Info.plist's value for a key ("CFBundleShortVersionString", ...).
    std::optional<Json> infoValue(const std::string& key) const;

    // Replaces the main bundle's root (tests).
    static void setMainRoot(const std::filesystem::path&);

private:
    std::filesystem::path m_root;
};

// Reads a property list file (XML or binary) as JSON: dictionaries become
// objects, arrays arrays, dates seconds since 1970, data JSON binary.
// nullopt when the file is missing or not a property list.
std::optional<Json> readPropertyList(const std::filesystem::path&);
std::optional<Json> parsePropertyList(const std::string& bytes);

} // namespace kit
