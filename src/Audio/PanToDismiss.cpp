/*
 * Turns each pan event into a frame change of the screen's view, measured from the point stored at
 * Began.
 */
#include "Audio/PanToDismiss.h"

#include "kit/base/Checks.h"

PanToDismiss::PanToDismiss(double distance)
    : m_distance(distance)
{
}

bool PanToDismiss::handle(const std::shared_ptr<kit::View>& root, kit::GestureRecognizer::State state,
    kit::Point location)
{
    KIT_ASSERT_MAIN_THREAD();
    using State = kit::GestureRecognizer::State;
    if (state == State::Began) {
        m_initialTouchPoint = location;
        return false;
    }
    if (!root)
        return false;
    // A pan begun at y 100 and now at 160 gives dy 60, so the view's top sits at 60.
    const double dy = location.y - m_initialTouchPoint.y;
    const kit::Size size = root->frame().size;
    if (state == State::Changed) {
        if (dy > 0)
            root->setFrame({0, dy, size.width, size.height});
    } else if (state == State::Ended || state == State::Cancelled) {
        // The view stays where the pan left it; moving it further is up to the caller.
        if (dy > m_distance)
            return true;
        kit::View::animate(0.3, [root, size] { root->setFrame({0, 0, size.width, size.height}); });
    }
    return false;
}
