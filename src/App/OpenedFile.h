// OpenedFile: files other programs open into the app. Only an existing
// regular local file is taken ("file://" URL, percent-decoded, or a plain
// absolute path); one outside Documents is copied there under a safe,
// numbered name, so the import works on the app's own copy. The import
// screen then takes the file over. Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace OpenedFile {

// The file in Documents the URL's file now has; none, with an error in the
// log, for anything that is not an existing regular local file or that
// cannot be copied.
std::optional<std::filesystem::path> storeInDocuments(const std::string& url);
// Pushes the import screen for the file on the top screen's navigation
// controller; nothing without a top screen or navigation controller.
void pushImportScreen(const std::filesystem::path& file);

} // namespace OpenedFile
