// FileChooser: who answers the document picker and the image picker — the
// desktop's file dialog in the program, a test double in tests.
//
// A presented picker asks the installed chooser once it has appeared; the
// chooser answers once, on the main queue, with the chosen files or with
// nothing (cancelled). Without an installed chooser a picker waits for
// pick()/cancel() from its owner. The host installs its chooser at start;
// tests install theirs and uninstall it with the token.
#pragma once

#include "kit/base/OnceCallback.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class ViewController;

struct FileChooserRequest {
    enum class Source { Files, PhotoLibrary, Camera };
    Source source = Source::Files;
    // Type identifiers ("public.audio", "public.movie", "public.image", …).
    std::vector<std::string> types;
    bool allowsMultipleSelection = false;
    std::string title;
};

// Paths of the chosen files; nullopt when the person cancelled. Not must-run:
// a chooser closed with the window drops it, and the picker it answers is bound weakly.
using FileChooserAnswer = OnceCallback<void(std::optional<std::vector<std::string>>)>;

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // `picker` is the presented picker (a chooser may present over it).
    virtual void choose(const FileChooserRequest&, ViewController& picker, FileChooserAnswer answer) = 0;

    // Uninstalls (restoring the previous chooser) when destroyed.
    class Installation {
    public:
        explicit Installation(std::shared_ptr<FileChooser> previous) : m_previous(std::move(previous)) {}
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

    private:
        std::shared_ptr<FileChooser> m_previous;
    };
    [[nodiscard]] static std::unique_ptr<Installation> install(std::shared_ptr<FileChooser> chooser);
    static std::shared_ptr<FileChooser> installed();

    // Whether a type list accepts a file, by its extension ("public.item"
    // and "public.data" take anything; unknown identifiers match nothing).
    static bool typesAccept(const std::vector<std::string>& types, const std::string& fileName);
    // The file-name patterns ("*.mp3") of a type list, empty for "anything".
    static std::vector<std::string> patterns(const std::vector<std::string>& types);
};

} // namespace kit
