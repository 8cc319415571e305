// LiveViewCell: a live-match row with a play button, for nibs and
// storyboards that place it (no screen dequeues it). It only takes the
// theme's colours; its timer and playing-time text are kept for the nib's
// users and nothing here reads them. Main thread only.
#pragma once

#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

class LiveViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "LiveViewCell";
    static constexpr double rowHeight = 64;

    LiveViewCell();

    std::weak_ptr<kit::View> containerView;
    std::weak_ptr<kit::ImageView> imvLiveStatus;
    std::weak_ptr<kit::Label> lblLiveStatus;
    std::weak_ptr<kit::Label> lblPlayingTime;
    std::weak_ptr<kit::Label> lblMatchName;
    std::weak_ptr<kit::Label> lblScore;
    std::weak_ptr<kit::Button> btnPlay;

    std::unique_ptr<kit::Timer> playingTimer;
    std::string matchPlayingTime;

    void awakeFromNib();

    static std::shared_ptr<kit::View> loadNib();
};
