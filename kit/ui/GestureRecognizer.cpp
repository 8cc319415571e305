/*
 * Changes that targets should hear about go through setState(), which may ask the delegate, stores
 * the state and then calls the targets. Quiet changes, such as failing or resetting, write m_state
 * directly.
 */
#include "kit/ui/GestureRecognizer.h"

#include "kit/ui/View.h"

namespace kit {

std::shared_ptr<View> GestureRecognizer::view() const
{
    return m_view ? std::static_pointer_cast<View>(m_view->weak_from_this().lock()) : nullptr;
}

void GestureRecognizer::setEnabled(bool enabled)
{
    // Stored first, so targets told of the cancellation already see the recogniser disabled.
    m_enabled = enabled;
    if (!enabled && (m_state == State::Began || m_state == State::Changed))
        setState(State::Cancelled);
}

Point GestureRecognizer::location(const View* in) const
{
    return in ? in->convertFrom(m_lastLocationInWindow, nullptr) : m_lastLocationInWindow;
}

void GestureRecognizer::touchBegan(const Touch& touch)
{
    ++m_touchCount;
    m_lastLocationInWindow = touch.locationInWindow;
}

void GestureRecognizer::touchCancelled(const Touch&)
{
    // A gesture under way is cancelled aloud; one not yet begun fails quietly, and a finished one
    // keeps its state.
    if (m_state == State::Began || m_state == State::Changed)
        setState(State::Cancelled);
    else if (m_state == State::Possible)
        m_state = State::Failed;
}

void GestureRecognizer::cancel()
{
    if (m_state == State::Began || m_state == State::Changed)
        setState(State::Cancelled);
}

void GestureRecognizer::reset()
{
    m_state = State::Possible;
    m_touchCount = 0;
}

void GestureRecognizer::setState(State state)
{
    // The delegate is asked only when leaving Possible: a tap going straight to Ended is asked, a
    // drag that already began is not asked again.
    if (state == State::Began || state == State::Ended) {
        auto d = delegate();
        if (m_state == State::Possible && d && !d->gestureRecognizerShouldBegin(*this)) {
            m_state = State::Failed;
            return;
        }
    }
    m_state = state;
    if (state == State::Failed || state == State::Possible)
        return;
    auto keep = weak_from_this().lock(); // alive through the calls, when shared
    // Runs over a copy, so a target may add or remove targets.
    for (auto& target : std::vector<Action>(m_targets))
        target(*this);
}

} // namespace kit
