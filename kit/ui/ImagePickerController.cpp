/*
 * Appearing either shows an alert, when the source is unavailable, or asks the installed chooser.
 * The chosen file becomes a PickedMedia in picked(), and finish() or cancel() tells the delegate;
 * m_answered lets only the first of them through. Neither dismisses the picker.
 */
#include "kit/ui/ImagePickerController.h"

#include "kit/base/AppPaths.h"
#include "kit/base/TemporaryFiles.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/FileChooser.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace kit {

namespace {

// Forced answers per source type, kept for the whole process until resetSourceTypes(). A type
// without an entry gets the real check.
std::map<ImagePickerController::SourceType, bool>& overrides()
{
    static std::map<ImagePickerController::SourceType, bool> sources;
    return sources;
}

bool machineHasCamera()
{
    // Any non-empty value counts as a camera, even "0".
    if (const char* camera = std::getenv("KICKMORA_CAMERA"); camera && *camera)
        return true;
    // With the error_code, a /dev that cannot be opened gives an empty loop rather than an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec))
        if (entry.path().filename().string().rfind("video", 0) == 0)
            return true;
    return false;
}

// A movie is handed over as the app's own copy, as the platform does.
std::optional<std::string> copyToTemporary(const std::filesystem::path& source)
{
    std::error_code ec;
    std::filesystem::path folder = AppPaths::temporary() / "PickedMedia";
    std::filesystem::create_directories(folder, ec);
    // The extension is part of the name tested, so "movie-1.mp4" and "movie-1.mov" can both exist;
    // a second mp4 becomes "movie-2.mp4".
    for (int attempt = 1; attempt < 1000; ++attempt) {
        auto target = folder / ("movie-" + std::to_string(attempt) + source.extension().string());
        if (std::filesystem::exists(target, ec))
            continue;
        if (copyFileWhole(source, target, ec))
            return target.string();
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    if (auto found = overrides().find(type); found != overrides().end())
        return found->second;
    // Only the camera depends on hardware. The result is not cached, so /dev may be read on each
    // call.
    return type != SourceType::Camera || machineHasCamera();
}

void ImagePickerController::setSourceTypeAvailable(SourceType type, bool on) { overrides()[type] = on; }

void ImagePickerController::resetSourceTypes() { overrides().clear(); }

void ImagePickerController::viewDidAppear(bool animated)
{
    NavigationController::viewDidAppear(animated);
    if (m_asked || m_answered)
        return;
    if (!isSourceTypeAvailable(sourceType)) {
        // Set before the alert goes up, so appearing again after it closes does not show it twice.
        m_asked = true;
        auto alert = AlertController::make(noCameraTitle, noCameraMessage);
        alert->addAction(AlertAction::make("OK", AlertAction::Style::Cancel, weakBind(*this, [](ImagePickerController& self, AlertAction&) {
            self.cancel();
        })));
        present(alert, true);
        return;
    }
    auto chooser = FileChooser::installed();
    // m_asked is still false here, so a later appearance can ask once a chooser is installed.
    if (!chooser)
        return;
    m_asked = true;
    FileChooserRequest request;
    request.source = sourceType == SourceType::Camera ? FileChooserRequest::Source::Camera
                                                      : FileChooserRequest::Source::PhotoLibrary;
    request.types = mediaTypes;
    chooser->choose(request, *this, weakBind(*this, [](ImagePickerController& self, std::optional<std::vector<std::string>> files) {
        if (files && !files->empty())
            self.picked(*files);
        else
            self.cancel();
    }));
}

void ImagePickerController::picked(const std::vector<std::string>& files)
{
    // Needs a non-empty list, which the chooser callback checks first. Files after the first are
    // ignored.
    std::filesystem::path file = files.front();
    PickedMedia media;
    // The extension alone decides: "clip.MOV" is a movie, and everything else is tried as an
    // image.
    if (FileChooser::typesAccept({"public.movie"}, file.filename().string())) {
        media.mediaType = "public.movie";
        media.mediaURL = copyToTemporary(file);
        // A file that cannot be copied, or below not loaded as an image, ends as cancelled, so the
        // delegate still gets an outcome.
        if (!media.mediaURL) {
            cancel();
            return;
        }
    } else {
        media.mediaType = "public.image";
        media.originalImage = loadImageFile(file);
        if (!media.originalImage) {
            cancel();
            return;
        }
    }
    finish(media);
}

bool ImagePickerController::finish(const PickedMedia& media)
{
    if (m_answered)
        return false;
    // Set before the delegate is called, so a cancel() made from inside its callback returns false
    // and sends nothing.
    m_answered = true;
    if (auto d = m_delegate.lock())
        d->imagePickerDidFinishPicking(*this, media);
    return true;
}

bool ImagePickerController::cancel()
{
    if (m_answered)
        return false;
    m_answered = true;
    if (auto d = m_delegate.lock())
        d->imagePickerDidCancel(*this);
    // True means this call settled the picker, whether or not a delegate was there to hear it.
    return true;
}

} // namespace kit
