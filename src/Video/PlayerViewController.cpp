#include "Video/PlayerViewController.h"

#include "kit/ui/Nib.h"

std::shared_ptr<PlayerViewController> PlayerViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<PlayerViewController>(); });
    if (auto made = kit::Nib::instantiateController<PlayerViewController>(nibName))
        return made;
    // A builder registered under this name that makes another class is a
    // programming error; the app still needs its one player screen.
    return std::make_shared<PlayerViewController>();
}
