// The slide's layout: the stadium picture fills it; the league sits in a bar
// at the top; the two teams face each other around the score, with the
// match day above the score and the minute under it.
#include "VideoEditor/MatchSlideView.h"

#include "Core/Constant.h"

#include "kit/image/NamedImage.h"

namespace {

// Gives each label built here the same start: centred, and white to stand out on the black content
// view and the dark bar.
std::shared_ptr<kit::Label> centredLabel()
{
    auto label = std::make_shared<kit::Label>();
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setTextColor(kit::Color::white());
    return label;
}

} // namespace

// Builds the view tree first and hands its parts to the owner at the end. The labels, the
// background and the live badge go into weak members, so they live only while someone holds the
// returned content view. With no owner, or one that is not a MatchSlideView, the tree is still
// returned but no member is set.
std::shared_ptr<kit::View> MatchSlideView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>();
    content->setBackgroundColor(kit::Color::black());
    // ScaleAspectFill can draw the picture larger than its view, so the content view cuts off what
    // spills over.
    content->setClipsToBounds(true);

    auto background = std::make_shared<kit::ImageView>();
    background->setContentMode(kit::ContentMode::ScaleAspectFill);
    content->addSubview(background);

    // A dark band under the league name keeps it readable over any picture.
    auto nav = std::make_shared<kit::View>();
    nav->setBackgroundColor(kit::Color::black().withAlpha(0.45));
    content->addSubview(nav);
    auto league = centredLabel();
    nav->addSubview(league);

    auto logoA = std::make_shared<kit::ImageView>(kit::namedImage(MatchSlideView::placeholderImageName));
    auto logoB = std::make_shared<kit::ImageView>(kit::namedImage(MatchSlideView::placeholderImageName));
    for (const auto& logo : {logoA, logoB}) {
        logo->setContentMode(kit::ContentMode::ScaleAspectFit);
        content->addSubview(logo);
    }
    auto teamA = centredLabel();
    auto teamB = centredLabel();
    auto date = centredLabel();
    auto score = centredLabel();
    auto time = centredLabel();
    for (const auto& label : {teamA, teamB, date, score, time})
        content->addSubview(label);
    teamA->setNumberOfLines(2);
    teamB->setNumberOfLines(2);
    auto live = std::make_shared<kit::ImageView>();
    live->setContentMode(kit::ContentMode::ScaleAspectFit);
    live->setHidden(true);
    content->addSubview(live);

    if (auto slide = dynamic_cast<MatchSlideView*>(owner)) {
        slide->m_imvBG = background;
        slide->m_navView = nav;
        slide->m_lblLeagueName = league;
        slide->m_imvTeamALogo = logoA;
        slide->m_imvTeamBLogo = logoB;
        slide->m_lblTeamAName = teamA;
        slide->m_lblTeamBName = teamB;
        slide->m_lblDate = date;
        slide->m_lblScore = score;
        slide->m_lblTime = time;
        slide->m_imvLive = live;
    }
    return content;
}

// Places everything from the content view's bounds. Both logos are used without a null check, so
// the content view must have been built by loadNib() with this slide as owner.
void MatchSlideView::layoutSubviews()
{
    kit::View::layoutSubviews();
    if (!m_contentView)
        return;
    const kit::Rect bounds = m_contentView->bounds();
    const double width = bounds.width(), height = bounds.height();
    // On notch phones the bar moves down out of the sensor housing's way.
    const double barTop = isNotchDevice() ? 32 : 0;
    const double barHeight = std::max(32.0, height * 0.16);
    if (auto background = imvBG())
        background->setFrame(bounds);
    if (m_navView)
        m_navView->setFrame({0, barTop, width, barHeight});
    // The label is a child of the bar, so these coordinates are relative to the bar and follow it
    // when it moves down.
    if (auto league = lblLeagueName())
        league->setFrame({16, 0, width - 32, barHeight});

    // The line the match is arranged around, 45% down the space left under the bar. At 1280x720
    // without a notch the bar is 115.2 high, so middle is 115.2 + 604.8 * 0.45 = 387.36.
    const double middle = barTop + barHeight + (height - barTop - barHeight) * 0.45;
    const double logo = std::min(width * 0.2, height * 0.3);
    const double side = width * 0.22;
    m_imvTeamALogo->setFrame({side - logo / 2, middle - logo * 0.75, logo, logo});
    m_imvTeamBLogo->setFrame({width - side - logo / 2, middle - logo * 0.75, logo, logo});
    const double nameWidth = width * 0.4;
    // A logo ends a quarter of its size below middle, so the name starts 0.05 of a logo under it:
    // 10.8 for a logo of 216.
    const double nameTop = middle + logo * 0.3;
    if (auto teamA = lblTeamAName())
        teamA->setFrame({side - nameWidth / 2, nameTop, nameWidth, logo * 0.8});
    if (auto teamB = lblTeamBName())
        teamB->setFrame({width - side - nameWidth / 2, nameTop, nameWidth, logo * 0.8});

    const double centreWidth = width * 0.34;
    // Date, score and time are rows of this height starting at -1.6, -0.5 and +0.6 lines from
    // middle, which leaves a tenth of a line between them.
    const double line = std::max(20.0, logo * 0.4);
    if (auto date = lblDate())
        date->setFrame({(width - centreWidth) / 2, middle - line * 1.6, centreWidth, line});
    if (auto live = imvLive())
        live->setFrame({(width + centreWidth) / 2 - line, middle - line * 1.6, line, line});
    if (auto score = lblScore())
        score->setFrame({(width - centreWidth) / 2, middle - line / 2, centreWidth, line});
    if (auto time = lblTime())
        time->setFrame({(width - centreWidth) / 2, middle + line * 0.6, centreWidth, line});
}
