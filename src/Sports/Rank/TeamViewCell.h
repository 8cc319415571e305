// TeamViewCell: a check-mark row for a team: logo, name and a check button.
//
// Made from the nib "TeamViewCell". The button and a touch that ends
// anywhere on the row both flip the team's selection (the touch is not
// passed on, so the table does not select the row). The team is shared
// with its owner; with no team, or an unknown selection, nothing flips.
// No screen lists these rows yet. Main thread only.
#pragma once

#include "Sports/Records/Team.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class TeamViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "TeamViewCell";

    explicit TeamViewCell(std::string identifier = nibName);

    std::shared_ptr<kit::ImageView> imgThumbnail() const { return m_imgThumbnail.lock(); }
    std::shared_ptr<kit::Label> lblTitle() const { return m_lblTitle.lock(); }
    std::shared_ptr<kit::Button> btnCheck() const { return m_btnCheck.lock(); }

    std::shared_ptr<Team> currTeam;

    void awakeFromNib();
    void checkClickedWithSender(kit::Button& sender);

    void touchesEnded(const std::vector<kit::Touch*>& touches) override;
    void layoutSubviews() override;

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    void toggle();

    std::weak_ptr<kit::ImageView> m_imgThumbnail;
    std::weak_ptr<kit::Label> m_lblTitle;
    std::weak_ptr<kit::Button> m_btnCheck;
};
