#include "Views/PulseAnimationView.h"

#include "kit/ui/Nib.h"

void PulseAnimationView::registerNib()
{
    kit::Nib::registerView(nibName, [](kit::Responder*) -> std::shared_ptr<kit::View> {
        return std::make_shared<PulseAnimationView>();
    });
}

void PulseAnimationView::btnPauseClicked()
{
    if (!imgvAvatar)
        return;
    const bool paused = imgvAvatar->tag() != 1;
    imgvAvatar->setTag(paused ? 1 : 2);
    if (delegate)
        delegate->didClickedProgressView(paused);
}
