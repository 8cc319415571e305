// ScheduleCollectionViewCell: the fixture tile: league name, both teams with
// logos, kick-off time and day title, and a reminder bell.
//
// configure() keeps the caller's match (shared, not copied) and replaces
// labels, logos and the bell: lit when the match has a reminder or its
// "notify-" marker is stored. The bell's tap is the shared reminder bell
// (asks for permission while notifications are not enabled) and logs
// "match-detail-add-notification" / "match-detail-remove-notification".
// A tile never configured ignores taps. The tile shows no highlight or
// selection colour of its own. Made from the nib "ScheduleCollectionViewCell";
// outlets are weak. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Sports/Schedule/ScheduleCollectionCellViewDelegate.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class ScheduleCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "ScheduleCollectionViewCell";

    explicit ScheduleCollectionViewCell(const kit::Rect& frame = { 0, 0, 290, 110 });

    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<kit::Label> lblLeageName() const { return m_lblLeageName.lock(); }
    std::shared_ptr<kit::Label> lblHomeTeam() const { return m_lblHomeTeam.lock(); }
    std::shared_ptr<kit::Label> lblGuestTeam() const { return m_lblGuestTeam.lock(); }
    std::shared_ptr<kit::Label> lblTime() const { return m_lblTime.lock(); }
    std::shared_ptr<kit::Label> lblDate() const { return m_lblDate.lock(); }
    std::shared_ptr<kit::ImageView> imgLeageLogo() const { return m_imgLeageLogo.lock(); }
    std::shared_ptr<kit::ImageView> imgHomeLogo() const { return m_imgHomeLogo.lock(); }
    std::shared_ptr<kit::ImageView> imgGuestLogo() const { return m_imgGuestLogo.lock(); }
    std::shared_ptr<kit::Button> btnBell() const { return m_btnBell.lock(); }

    std::shared_ptr<Match> currentShedule;
    std::weak_ptr<ScheduleCollectionCellViewDelegate> delegate;

    void configure(const std::shared_ptr<Match>&);
    void btnBell_ClickedWithSender(kit::Button& sender);

    void awakeFromNib();
    void setHighlighted(bool) override;
    void setSelected(bool) override;
    void layoutSubviews() override;

    static std::shared_ptr<kit::View> loadNib();

private:
    void keepContainerColour();

    std::weak_ptr<kit::View> m_containerView;
    std::weak_ptr<kit::Label> m_lblLeageName;
    std::weak_ptr<kit::Label> m_lblHomeTeam;
    std::weak_ptr<kit::Label> m_lblGuestTeam;
    std::weak_ptr<kit::Label> m_lblTime;
    std::weak_ptr<kit::Label> m_lblDate;
    std::weak_ptr<kit::ImageView> m_imgLeageLogo;
    std::weak_ptr<kit::ImageView> m_imgHomeLogo;
    std::weak_ptr<kit::ImageView> m_imgGuestLogo;
    std::weak_ptr<kit::Button> m_btnBell;
    kit::RequestToken m_homeLogo;
    kit::RequestToken m_guestLogo;
};
