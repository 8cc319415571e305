// LeagueViewCell: a check-mark row for a league: logo, name and a check
// button that flips the league's selection.
//
// Made from the nib "LeagueViewCell". The row's league is shared with its
// owner, so a flip is seen there; with no league, or a league whose
// selection is unknown, the button does nothing. Only the button flips,
// not a touch elsewhere on the row. No screen lists these rows yet.
// Main thread only.
#pragma once

#include "Sports/Records/League.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class LeagueViewCellDelegate {
public:
    virtual ~LeagueViewCellDelegate() = default;
    virtual void didSelectedLeagueWithLeague(const League& league) = 0;
};

class LeagueViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "LeagueViewCell";

    explicit LeagueViewCell(std::string identifier = nibName);

    std::shared_ptr<kit::ImageView> imgThumbnail() const { return m_imgThumbnail.lock(); }
    std::shared_ptr<kit::Label> lblTitle() const { return m_lblTitle.lock(); }
    std::shared_ptr<kit::Button> btnCheck() const { return m_btnCheck.lock(); }

    std::shared_ptr<League> currLeague;
    std::weak_ptr<LeagueViewCellDelegate> delegate;

    void awakeFromNib();
    void checkClickedWithSender(kit::Button& sender);
    void testWithSender(kit::Button& sender);

    void layoutSubviews() override;

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<kit::ImageView> m_imgThumbnail;
    std::weak_ptr<kit::Label> m_lblTitle;
    std::weak_ptr<kit::Button> m_btnCheck;
};
