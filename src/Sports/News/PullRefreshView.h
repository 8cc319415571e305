// PullRefreshView: the pull-to-refresh strip above a table's first row.
//
// The owner forwards its table's scrolling (scrollViewDidScroll and
// scrollViewDidEndDragging) and hears every change of state through the
// delegate (held weakly), which writes the message and starts the reload.
// Releasing past the threshold enters loading and keeps the strip open
// until finishLoading() closes it. Main thread only.
#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <memory>

class PullRefreshView;

enum class PullRefreshState { idle, pulling, loading };

class PullRefreshViewDelegate {
public:
    virtual ~PullRefreshViewDelegate() = default;
    // offset and threshold are the scroll offset's and the release point's
    // vertical values (negative above the first row).
    virtual void pullRefreshViewDidChangeState(PullRefreshView& view, PullRefreshState state, double offset, double threshold) = 0;
};

class PullRefreshView : public kit::View {
public:
    static constexpr double height = 60;

    explicit PullRefreshView(double width);

    void scrollViewDidScroll(kit::ScrollView& scrollView);
    void scrollViewDidEndDragging(kit::ScrollView& scrollView);
    // Closes the strip after loading and returns to idle.
    void finishLoading();

    PullRefreshState state() const { return m_state; }
    double threshold() const { return -height; }
    std::shared_ptr<kit::Label> messageLabel() const { return m_message; }

    std::weak_ptr<PullRefreshViewDelegate> delegate;

private:
    void setState(PullRefreshState state, double offset);

    PullRefreshState m_state = PullRefreshState::idle;
    std::shared_ptr<kit::Label> m_message;
    std::weak_ptr<kit::ScrollView> m_scrollView;
};
