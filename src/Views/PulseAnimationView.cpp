/*
 * Keeps the paused state in the button's tag and reports each change to the delegate.
 */
#include "Views/PulseAnimationView.h"

#include "kit/ui/Nib.h"

std::shared_ptr<kit::View> PulseAnimationView::loadNib(kit::Responder*)
{
    return std::make_shared<PulseAnimationView>();
}

void PulseAnimationView::btnPauseClicked()
{
    if (!imgvAvatar)
        return;
    // Any tag but 1 counts as running, so 0 and 2 both become 1.
    const bool paused = imgvAvatar->tag() != 1;
    imgvAvatar->setTag(paused ? 1 : 2);
    if (auto target = m_delegate.lock())
        target->didClickedProgressView(paused);
}
