/*
 * Appearing asks the installed chooser, whose reply goes to pick() or cancel(); both end in
 * answer(), which lets only the first one through. Import mode puts a copying step before that.
 * Two flags guard the flow: m_asked stops a repeated appearance from asking again, and m_answered
 * stops a second result.
 */
#include "kit/ui/DocumentPickerViewController.h"

#include "kit/base/AppPaths.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/ui/FileChooser.h"

#include <filesystem>

namespace kit {

namespace {

// A copy in the Inbox under the file's own name, or "name 2.ext", "name 3.ext", …
std::optional<std::string> copyIntoInbox(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path source(path);
    std::string name = source.filename().string();
    // The name is checked before a folder or file is created; folders and missing files are
    // refused too. The error_code overloads report trouble without throwing.
    if (!AppPaths::isSafeFileName(name) || !fs::is_regular_file(source, ec))
        return std::nullopt;
    fs::path inbox = AppPaths::temporary() / "Inbox";
    fs::create_directories(inbox, ec);
    std::string stem = source.stem().string();
    std::string extension = source.extension().string();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        fs::path target = inbox / (attempt == 1 ? name : stem + " " + std::to_string(attempt) + extension);
        if (fs::exists(target, ec))
            continue;
        // Only a name already taken moves on to the next number; a failed copy ends the search.
        if (copyFileWhole(source, target, ec))
            return target.string();
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

DocumentPickerViewController::DocumentPickerViewController(std::vector<std::string> documentTypes, Mode mode)
    : m_types(std::move(documentTypes))
    , m_mode(mode)
{
    modalPresentationStyle = ModalPresentationStyle::FormSheet;
}

void DocumentPickerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    auto chooser = FileChooser::installed();
    // Without a chooser m_asked stays false, so a later appearance tries again.
    if (m_asked || m_answered || !chooser)
        return;
    m_asked = true;
    FileChooserRequest request;
    request.types = m_types;
    request.allowsMultipleSelection = allowsMultipleSelection;
    chooser->choose(request, *this, weakBind(*this, [](DocumentPickerViewController& self, std::optional<std::vector<std::string>> files) {
        // An empty list counts as cancelled, the same as no list.
        if (files && !files->empty())
            self.pick(std::move(*files));
        else
            self.cancel();
    }));
}

// Returns whether this call was the one that settled the picker, which is true even if the
// delegate has gone. The flag is set before dismissing, so an answer arriving during the animation
// is refused. The callbacks passed in capture a bare this; keep holds the picker alive until they
// have run, even if its presenter lets go first.
bool DocumentPickerViewController::answer(OnceCallback<void(DocumentPickerDelegate&)> tell)
{
    if (m_answered)
        return false;
    m_answered = true;
    auto keep = sharedAs<DocumentPickerViewController>();
    auto call = [keep, tell = std::move(tell)]() mutable {
        if (auto d = keep->m_delegate.lock())
            tell(*d);
    };
    // A presented picker tells the delegate from the dismissal's completion; one that is not
    // presented tells it before this returns.
    if (presentingViewController())
        dismiss(true, std::move(call));
    else
        call();
    return true;
}

bool DocumentPickerViewController::pick(std::vector<std::string> paths)
{
    // answer() checks this too, but by then a late call would have left copies in the Inbox.
    if (m_answered)
        return false;
    if (m_mode == Mode::Import) {
        std::vector<std::string> copies;
        for (const auto& path : paths)
            if (auto copy = copyIntoInbox(path))
                copies.push_back(*copy);
        if (copies.empty())
            return cancel();
        paths = std::move(copies);
    }
    return answer([this, paths = std::move(paths)](DocumentPickerDelegate& d) { d.documentPickerDidPick(*this, paths); });
}

bool DocumentPickerViewController::cancel()
{
    return answer([this](DocumentPickerDelegate& d) { d.documentPickerWasCancelled(*this); });
}

} // namespace kit
