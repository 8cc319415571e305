// ImagePickerController: the photo and camera picker. Once presented it
// asks the installed FileChooser for a picture or movie (the photo library
// or the camera, by sourceType); the answer — or finish()/cancel() from
// outside — tells the delegate once. As on the platform, the delegate
// dismisses the picker. A picked movie arrives as a copy in the app's
// temporary folder (its mediaURL), a picked picture decoded (originalImage).
// The camera is available only when the machine has a capture device (a
// /dev/video* device, or $KICKMORA_CAMERA naming a video file that stands
// in for one); presented without one, the picker says so in an alert and
// cancels when it is dismissed.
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

    static constexpr const char* noCameraTitle = "No Camera";
    static constexpr const char* noCameraMessage = "This device has no camera.";

    static bool isSourceTypeAvailable(SourceType);
    // Overrides what the machine says (tests); reset() goes back to it.
    static void setSourceTypeAvailable(SourceType, bool available);
    static void resetSourceTypes();

    SourceType sourceType = SourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes { "public.image" };
    CameraCaptureMode cameraCaptureMode = CameraCaptureMode::Photo;
    VideoQuality videoQuality = VideoQuality::Medium;
    double videoMaximumDuration = 600;
    bool allowsEditing = false;
    void setPickerDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { m_delegate = std::move(delegate); }

    bool finish(const PickedMedia&);
    bool cancel();

    void viewDidAppear(bool animated) override;

private:
    void picked(const std::vector<std::string>& files);
    std::weak_ptr<ImagePickerDelegate> m_delegate;
    bool m_answered = false;
    bool m_asked = false;
};

} // namespace kit
