// ImagePickerController: the photo and camera picker shell. Whether a
// source exists is a setting (no camera by default on the desktop); the
// picked media comes from outside through finish() or cancel(), which tell
// the delegate once. As on the platform, the delegate dismisses the picker.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/NavigationController.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

class ImagePickerController;

struct PickedMedia {
    std::string mediaType; // "public.image" or "public.movie"
    std::optional<std::string> mediaURL;
    ImagePtr originalImage;
};

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void imagePickerDidFinishPicking(ImagePickerController&, const PickedMedia&) { }
    virtual void imagePickerDidCancel(ImagePickerController&) { }
};

class ImagePickerController : public NavigationController {
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    enum class CameraCaptureMode { Photo, Video };
    enum class VideoQuality { High, Medium, Low };

    static bool isSourceTypeAvailable(SourceType);
    static void setSourceTypeAvailable(SourceType, bool available);

    SourceType sourceType = SourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes { "public.image" };
    CameraCaptureMode cameraCaptureMode = CameraCaptureMode::Photo;
    VideoQuality videoQuality = VideoQuality::Medium;
    double videoMaximumDuration = 600;
    bool allowsEditing = false;
    void setPickerDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { m_delegate = std::move(delegate); }

    bool finish(const PickedMedia&);
    bool cancel();

private:
    std::weak_ptr<ImagePickerDelegate> m_delegate;
    bool m_answered = false;
};

} // namespace kit
