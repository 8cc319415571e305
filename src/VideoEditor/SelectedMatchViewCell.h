// SelectedMatchViewCell: a row of the slide show list — one chosen match,
// its position (from 1) and buttons that ask the delegate (held weakly) to
// move it up or down. Kick-off times follow the time-zone choice: the
// service's UTC time in UTC mode, the local time otherwise. Nib
// "SelectedMatchViewCell". Main thread only.
#pragma once

#include "VideoEditor/MatchChoiceRow.h"

#include <memory>
#include <optional>

class SelectedMatchViewCellDelegate {
public:
    virtual ~SelectedMatchViewCellDelegate() = default;
    // `position` counts from 1.
    virtual void didMoveMatch(bool isUp, const std::optional<Match>& match, std::optional<int> position) = 0;
};

class SelectedMatchViewCell : public MatchChoiceRow {
public:
    static constexpr const char* nibName = "SelectedMatchViewCell";

    explicit SelectedMatchViewCell(std::string identifier);

    std::weak_ptr<SelectedMatchViewCellDelegate> delegate;
    std::optional<Match> currentMatchItem;
    std::optional<int> currentIndex;

    std::shared_ptr<kit::Label> lblIndex() const { return m_lblIndex.lock(); }
    std::shared_ptr<kit::Button> btnUp() const { return m_btnUp.lock(); }
    std::shared_ptr<kit::Button> btnDown() const { return m_btnDown.lock(); }

    void configure(const Match& match);
    void btnUp_Clicked();
    void btnDown_Clicked();

    static std::shared_ptr<kit::View> loadNib();
    void layoutSubviews() override;

private:
    void move(bool up);

    std::weak_ptr<kit::Label> m_lblIndex;
    std::weak_ptr<kit::Button> m_btnUp;
    std::weak_ptr<kit::Button> m_btnDown;
};
