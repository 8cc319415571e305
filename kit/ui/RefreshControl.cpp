/*
 * Turns a scroll view's pan events into moves between None, Pulling and Loading. followPan records
 * the offset while the content is pulled down and, on release, starts a load or resets.
 * startLoading widens the top inset and hands the delegate a completion that leads to
 * finishLoading, which takes the same amount off again. State changes go through setState, which
 * also drives the spinner and the reset call.
 */
#include "kit/ui/RefreshControl.h"

#include "kit/ui/ActivityIndicatorView.h"

namespace kit {

RefreshControl::RefreshControl(double height)
    : View(Rect { 0, -height, 0, height })
    , m_height(height)
    , m_messageLabel(std::make_shared<Label>())
    , m_spinner(std::make_shared<ActivityIndicatorView>())
{
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_spinner->setHidden(true);
}

void RefreshControl::attach(const std::shared_ptr<ScrollView>& scrollView)
{
    // The label gets a superview two lines below, so it doubles as the mark that attach has
    // already run.
    if (!scrollView || m_messageLabel->superview())
        return;
    addSubview(m_messageLabel);
    addSubview(m_spinner);
    m_scrollView = scrollView;
    scrollView->alwaysBounceVertical = true;
    setFrame({ 0, -m_height, scrollView->bounds().width(), m_height });
    // shared_from_this needs the control to be owned by a shared_ptr already; otherwise it throws
    // std::bad_weak_ptr.
    scrollView->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    scrollView->panGestureRecognizer()->addTarget(weakBind(*this, [](RefreshControl& self, GestureRecognizer& pan) {
        self.followPan(pan);
    }));
}

void RefreshControl::layoutSubviews()
{
    if (auto scrollView = m_scrollView.lock()) {
        Rect frame = this->frame();
        if (frame.width() != scrollView->bounds().width())
            setFrame({ 0, -m_height, scrollView->bounds().width(), m_height });
    }
    // Read after the possible setFrame, so both subviews use the new width. At height 60 the
    // spinner spans y 6 to 26 and the label 30 to 50.
    double width = bounds().width();
    m_messageLabel->setFrame({ 0, m_height - 30, width, 20 });
    m_spinner->setFrame({ width / 2 - 10, 6, 20, 20 });
}

void RefreshControl::followPan(GestureRecognizer& pan)
{
    auto scrollView = m_scrollView.lock();
    if (!scrollView || m_state == State::Loading)
        return;
    switch (pan.state()) {
    case GestureRecognizer::State::Began:
        m_deepestPull = 0;
        [[fallthrough]];
    case GestureRecognizer::State::Changed: {
        Point offset = scrollView->contentOffset();
        if (offset.y < 0) {
            // Overwritten on each move, so easing back before release counts: -80 and then -40
            // leaves -40, which starts no load at a threshold of -60.
            m_deepestPull = offset.y;
            setState(State::Pulling);
            if (auto listener = delegate.lock())
                listener->refreshControlDidPull(*this, offset, threshold());
        } else {
            m_deepestPull = 0;
            if (m_state == State::Pulling)
                setState(State::None);
        }
        break;
    }
    case GestureRecognizer::State::Ended:
        // Both values are negative, so a deeper pull is the smaller number: with -60 as threshold,
        // -60 and -75 load, -59 does not.
        if (m_state == State::Pulling && m_deepestPull <= threshold())
            startLoading();
        else if (m_state == State::Pulling)
            setState(State::None);
        break;
    case GestureRecognizer::State::Cancelled:
    case GestureRecognizer::State::Failed:
        if (m_state == State::Pulling)
            setState(State::None);
        break;
    case GestureRecognizer::State::Possible:
        break;
    }
}

void RefreshControl::startLoading()
{
    auto scrollView = m_scrollView.lock();
    if (!scrollView)
        return;
    EdgeInsets insets = scrollView->contentInset();
    insets.top += m_height;
    scrollView->setContentInset(insets);
    // Changing the inset does not move the content, so the offset is set too. With no earlier
    // inset and height 60, the top inset becomes 60 and the offset -60.
    scrollView->setContentOffset({ scrollView->contentOffset().x, -insets.top });
    // Comes before the delegate call, because finishLoading ignores a completion run at once
    // unless the state is already Loading.
    setState(State::Loading);
    unsigned long long load = ++m_loads;
    if (auto listener = delegate.lock()) {
        listener->refreshControlDidStartLoading(*this, weakBind(*this, [load](RefreshControl& self) {
            self.finishLoading(load);
        }));
    } else {
        finishLoading(load);
    }
}

void RefreshControl::finishLoading(unsigned long long load)
{
    // Only the completion of the load still open closes the control.
    if (m_state != State::Loading || load != m_loads)
        return;
    if (auto scrollView = m_scrollView.lock()) {
        EdgeInsets insets = scrollView->contentInset();
        insets.top -= m_height;
        scrollView->setContentInset(insets);
        // Only content still above the new top is moved: -60 goes to 0 when the inset drops to 0,
        // while a list scrolled to 200 stays put.
        if (scrollView->contentOffset().y < -insets.top)
            scrollView->setContentOffset({ scrollView->contentOffset().x, -insets.top });
    }
    setState(State::None);
}

void RefreshControl::setState(State state)
{
    // Pulling is set again on every move; this return keeps the spinner calls to real changes.
    if (m_state == state)
        return;
    m_state = state;
    m_spinner->setHidden(state != State::Loading);
    if (state == State::Loading)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    if (state == State::None) {
        if (auto listener = delegate.lock())
            listener->refreshControlDidReset(*this);
    }
}

} // namespace kit
