#include "kit/ui/ImagePickerController.h"

#include <set>

namespace kit {

namespace {
std::set<ImagePickerController::SourceType>& available()
{
    static std::set<ImagePickerController::SourceType> sources { ImagePickerController::SourceType::PhotoLibrary,
        ImagePickerController::SourceType::SavedPhotosAlbum };
    return sources;
}
}

bool ImagePickerController::isSourceTypeAvailable(SourceType type) { return available().count(type) > 0; }

void ImagePickerController::setSourceTypeAvailable(SourceType type, bool on)
{
    if (on)
        available().insert(type);
    else
        available().erase(type);
}

bool ImagePickerController::finish(const PickedMedia& media)
{
    if (m_answered)
        return false;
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
    return true;
}

} // namespace kit
