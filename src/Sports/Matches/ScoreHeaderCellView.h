// ScoreHeaderCellView: a 30-point band with a logo and a title, used as the
// day header of match lists. Made from code, it is as wide as the screen
// and fills itself from the nib "ScoreHeaderCellView"; its users set the
// title's text. Main thread only.
#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class ScoreHeaderCellView : public kit::View {
public:
    static constexpr const char* nibName = "ScoreHeaderCellView";
    static constexpr double height = 30;

    ScoreHeaderCellView();

    std::shared_ptr<kit::ImageView> imvLeageLogo() const { return m_imvLeageLogo.lock(); }
    std::shared_ptr<kit::Label> lblLeageName() const { return m_lblLeageName.lock(); }

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<kit::ImageView> m_imvLeageLogo;
    std::weak_ptr<kit::Label> m_lblLeageName;
};
