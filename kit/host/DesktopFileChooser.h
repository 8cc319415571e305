// DesktopFileChooser: how the program answers the document and image
// pickers on a desktop.
//
// Files come from the desktop's own file dialog through the XDG desktop
// portal (org.freedesktop.portal.FileChooser over the session bus) when one
// runs, else from kit's FolderChooserViewController presented over the
// picker, listing the user's folders ($KICKMORA_FILE_CHOOSER = "portal" or
// "kit" forces one). The photo library's chooser starts at the photo
// library's folder and the user's pictures and videos. The camera has no
// capture screen here: $KICKMORA_CAMERA names a video file that the camera
// "records"; without it the picker has already said there is no camera.
// The portal is talked to on a worker thread with its own GLib main
// context; every answer reaches the picker once, on the main queue.
#pragma once

#include "kit/host/FolderChooserViewController.h"
#include "kit/ui/FileChooser.h"

namespace kit {

class DesktopFileChooser : public FileChooser {
public:
    void choose(const FileChooserRequest&, ViewController& picker, FileChooserAnswer answer) override;

    // Whether the session bus has a desktop portal to ask.
    static bool portalAvailable();
    // The chooser's first list for a request.
    static std::vector<FolderChooserViewController::Root> rootsFor(const FileChooserRequest&);

private:
    void chooseWithPortal(const FileChooserRequest&, FileChooserAnswer answer);
};

} // namespace kit
