// ScratchFolder: where the app's scratch files live (temporaries of writes,
// takes being recorded, partial downloads), apart from every file a user
// can name.
//
// Each run of the app gets a folder of its own under the app home,
// "tmp/run-<id>/", made on first use. Before making it, the run takes an
// advisory lock on "tmp/run-<id>.lock" and holds it while it lives. The
// kernel lets go of that lock when the process ends, however it ends, and
// an exec'd or forked program does not take it over, so a run that is gone
// is told apart from a live one without trusting process ids, which are
// reused.
//
// What a run must not lose when it is killed (a take) goes into its "kept"
// folder. At the next launch, abandonedKeptFiles() lists those of runs that
// are gone; claim() moves one into this run's own kept folder, so only one
// run ever recovers it, and one not recovered yet is found again at a later
// launch. sweepAbandoned() removes the rest of what gone runs left. Nothing
// outside "tmp/run-*" is ever swept.
//
// Thread-safe. The folder follows the app home (AppPaths::setHome): a new
// home gets a new folder and the old one's lock is let go.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace kit::ScratchFolder {

// This run's folder.
std::filesystem::path current();
// This run's folder for files recovered at a later launch if it is killed.
std::filesystem::path kept();

// The files in the kept folders of runs that are gone, oldest name first.
std::vector<std::filesystem::path> abandonedKeptFiles();
// Moves a file abandonedKeptFiles() gave into this run's kept folder; the
// path it now has, or nothing when another run took it first.
std::optional<std::filesystem::path> claim(const std::filesystem::path& abandoned);
// Removes the folders of runs that are gone, all but their kept files; the
// count of files removed.
int sweepAbandoned();

} // namespace kit::ScratchFolder
