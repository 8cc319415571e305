// PlayerCollectionViewCell: a top-scorer tile: place, a round player
// photo, the team's logo, player and team names and the goals.
//
// Made from the nib "PlayerCollectionViewCell". It takes the "shield"
// picture as its placeholder when made (none when the bundle lacks it);
// nothing fills its texts and pictures yet, and no screen shows it.
// Main thread only.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class PlayerCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "PlayerCollectionViewCell";
    static constexpr double photoRadius = 25;

    explicit PlayerCollectionViewCell(const kit::Rect& frame = {});

    std::shared_ptr<kit::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<kit::Label> lblRankNumber() const { return m_lblRankNumber.lock(); }
    std::shared_ptr<kit::ImageView> imvPlayerIcon() const { return m_imvPlayerIcon.lock(); }
    std::shared_ptr<kit::ImageView> imvTeamIcon() const { return m_imvTeamIcon.lock(); }
    std::shared_ptr<kit::Label> lblPlayerName() const { return m_lblPlayerName.lock(); }
    std::shared_ptr<kit::Label> lblTeamName() const { return m_lblTeamName.lock(); }
    std::shared_ptr<kit::Label> lblGoalNumber() const { return m_lblGoalNumber.lock(); }

    kit::ImagePtr placeholderImage;

    // The tile's background and the photo's round, highlighted frame.
    void awakeFromNib();
    void layoutSubviews() override;

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<kit::View> m_containerView;
    std::weak_ptr<kit::Label> m_lblRankNumber;
    std::weak_ptr<kit::ImageView> m_imvPlayerIcon;
    std::weak_ptr<kit::ImageView> m_imvTeamIcon;
    std::weak_ptr<kit::Label> m_lblPlayerName;
    std::weak_ptr<kit::Label> m_lblTeamName;
    std::weak_ptr<kit::Label> m_lblGoalNumber;
};
