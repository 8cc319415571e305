// Where the settings' bundle files live: "Branding/" in the main bundle.
//
// Each function returns the file's path when the bundle has it, nullopt
// otherwise; none of them reads the file.
#pragma once

#include <filesystem>
#include <optional>

// "Branding/CMSConfig.plist": chooses between the remote node and the manifest.
std::optional<std::filesystem::path> configPlistPath();
// "Branding/manifest.json": the built-in settings document.
std::optional<std::filesystem::path> manifestPath();
// "Branding/sections.json": the fallback section lists.
std::optional<std::filesystem::path> sectionsPath();
