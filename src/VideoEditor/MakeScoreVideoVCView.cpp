// The maker's scene: the header bar, the slide (16:9, full width), the
// slide counter between the previous and next buttons, the busy message
// and indicator, the music strip with its chooser button, the tool bar
// with the make/watch and share buttons, and the match list under it.
// Frames are set in viewDidLayoutSubviews.
#include "VideoEditor/MakeScoreVideoVC.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"

#include "kit/ui/Screen.h"

#include <algorithm>

namespace {

constexpr double margin = 16;
constexpr double gap = 8;
constexpr double buttonHeight = 44;
// Floor for the shown slide width; a view narrower than this uses its own width instead.
constexpr double minimumSlideWidth = 160;

// The theme's colours are optional, so both helpers carry a fallback. They are read while the view
// is built, and nothing in this file applies them again after a theme change.
kit::Color makerTextColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }
kit::Color accent() { return CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0x1DB954)); }

std::shared_ptr<kit::Button> pillButton(const std::string& title)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", 15));
    button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    button->setBackgroundColor(accent());
    // Half the height gives fully round ends only while the layout keeps the button at
    // buttonHeight: 44 high, radius 22.
    button->layer().cornerRadius = buttonHeight / 2;
    return button;
}

} // namespace

// Builds the view tree first, then stores the weak references, then wires the actions. Only the
// root and the slide get a starting size here; the other frames wait for viewDidLayoutSubviews.
void MakeScoreVideoVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);

    auto header = std::make_shared<NavigationBackView>();
    root->addSubview(header);
    auto slide = std::make_shared<MatchSlideView>(kit::Rect(0, 0, screen.width(), screen.width() * 9 / 16));
    root->addSubview(slide);

    auto previous = makeGlyphButton("chevron-left", 22, makerTextColor());
    // Both arrow buttons send their tag to moveMatch, so the tag is what tells them apart there.
    // This one gets 1, and the next button keeps the default.
    previous->setTag(1);
    auto next = makeGlyphButton("chevron-right", 22, makerTextColor());
    auto index = makeLabel(appFont("-Regular", 15), kit::TextAlignment::Center);
    index->setTextColor(makerTextColor());
    auto message = makeLabel(appFont("-Regular", 15), kit::TextAlignment::Center);
    message->setTextColor(makerTextColor());
    message->setNumberOfLines(2);
    auto indicator = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::White);

    auto audioCaption = makeLabel(appFont("-Semibold", 15), kit::TextAlignment::Left);
    audioCaption->setText("Music");
    audioCaption->setTextColor(makerTextColor());
    auto moreAudio = makeGlyphButton("music", 20, makerTextColor());
    // The nib is registered before the strip is made, so that it is known by the time the strip
    // needs it.
    SoundWaveView::registerNib();
    auto wave = std::make_shared<SoundWaveView>();
    wave->layer().cornerRadius = 8;
    wave->setClipsToBounds(true);
    auto matches = std::make_shared<kit::TableView>();
    matches->separatorStyle = kit::TableView::SeparatorStyle::None;
    matches->setBackgroundColor(kit::Color::clear());

    auto tools = std::make_shared<kit::View>();
    auto play = pillButton("Make Video");
    auto shareVideo = makeGlyphButton("share-from-square", 22, makerTextColor());
    auto shareImage = makeGlyphButton("image", 22, makerTextColor());
    auto socialImage = std::make_shared<kit::ImageView>();
    // These four sit inside the tool bar, so their frames are measured from its corner, not from
    // the screen's. The list type is spelled out because the pointers differ in type and would not
    // deduce to one.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {play, shareVideo, shareImage, socialImage})
        tools->addSubview(view);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             matches, previous, next, index, message, indicator, audioCaption, moreAudio, wave, tools})
        root->addSubview(view);

    // The view tree owns the controls and these members only watch them. They must be in the tree
    // before the local pointers go out of scope, and every accessor gives nullptr once the tree is
    // gone, which is why the layout tests each one.
    m_headerView = header;
    m_matchView = slide;
    m_btnPreMatch = previous;
    m_btnNextMatch = next;
    m_lblIndex = index;
    m_lblMessage = message;
    m_activityIndicator = indicator;
    m_lblAudio = audioCaption;
    m_btnMoreAudio = moreAudio;
    m_soundWaveView = wave;
    m_toolView = tools;
    m_btnPlayVideo = play;
    m_btnShare = shareVideo;
    m_btnShareSocial = shareImage;
    m_imgSocialShare = socialImage;
    m_matchTableView = matches;
    matches->setDataSource(sharedAs<kit::TableViewDataSource>());
    matches->setDelegate(sharedAs<kit::TableViewDelegate>());

    // The controls live in this screen's view, so the screen outlives their actions.
    play->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { playOrMakeVideo(); });
    // The `this->` is needed: inside this function the plain name means the local button, which
    // hides the method. The same holds for shareImage below.
    shareVideo->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { this->shareVideo(); });
    shareImage->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { this->shareImage(); });
    previous->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control& sender) { moveMatch(sender.tag()); });
    next->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control& sender) { moveMatch(sender.tag()); });
    moreAudio->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { chooseAudio(); });
}

void MakeScoreVideoVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const kit::Rect bounds = view()->bounds();
    const double width = bounds.width();
    double y = 0;
    // The header's frame is only read here, never set in this file; everything below starts from
    // its bottom edge.
    if (auto header = headerView()) {
        y = header->frame().maxY();
    }
    // The slide keeps 16:9 at the full width on phones and a centred 16:9 on
    // pads. It shows smaller so that the buttons under it stay above what
    // covers the screen's bottom (the banner, a mini player, the minimized
    // video); the match list under them may go beneath. Only its picture on
    // screen shrinks: the slides for the video are drawn at the full size.
    const double slideWidth = std::min(width, 720.0);
    // Distance from the slide's bottom edge to the bottom of the tool bar's buttons, 156 plus the
    // height of the music strip. It repeats the steps that y takes further down, so a changed
    // height or gap there has to be changed here too.
    const double belowSlide = gap + 44 + gap + 28 + SoundWaveView::height + 2 * gap + buttonHeight + gap;
    const double room = bounds.height() - ShellOperations::shared().bottomOverlayCover(*view()) - y - belowSlide;
    // The room is a height, so 16/9 turns it into a width. With a slide width of 390 and a room of
    // 180 the slide shows 320 wide. With little or negative room the floor of 160 wins, and the
    // buttons may then end up under the cover.
    const double shownWidth = std::max(std::min(minimumSlideWidth, slideWidth), std::min(slideWidth, room * 16 / 9));
    if (auto slide = matchView()) {
        const double scale = shownWidth / slideWidth;
        // The old scale is cleared first so that the frame sets the unscaled size on every pass.
        // The slide then keeps its full size, such as 390 wide, and only the transform shrinks it,
        // here by 320/390. The centre is set again because the smaller picture must start at y:
        // half its height is 320 * 9 / 32 = 90.
        slide->setTransform(kit::AffineTransform::identity());
        slide->setFrame({(width - slideWidth) / 2, y, slideWidth, slideWidth * 9 / 16});
        if (scale < 1) {
            slide->setTransform(kit::AffineTransform::scale(scale, scale));
            slide->setCenter({width / 2, y + shownWidth * 9 / 32});
        }
        y += shownWidth * 9 / 16;
    }
    y += gap;
    if (auto previous = btnPreMatch())
        previous->setFrame({margin, y, 44, 44});
    if (auto next = btnNextMatch())
        next->setFrame({width - margin - 44, y, 44, 44});
    if (auto index = lblIndex())
        index->setFrame({margin + 44, y, width - 2 * (margin + 44), 44});
    y += 44 + gap;
    // The message and the music caption start at the same y, so they share this space and y is not
    // moved on between them.
    if (auto message = lblMessage())
        message->setFrame({margin, y, width - 2 * margin, 44});
    if (auto indicator = activityIndicator())
        indicator->setFrame({width / 2 - 18, y + 48, 36, 36});
    if (auto caption = lblAudio())
        caption->setFrame({margin, y, width - 2 * margin - 44, 24});
    // Raised by 10 so that the 44-point button is centred on the 24-point caption: both have their
    // middle at y + 12.
    if (auto more = btnMoreAudio())
        more->setFrame({width - margin - 44, y - 10, 44, 44});
    y += 28;
    if (auto wave = soundWaveView())
        wave->setFrame({margin, y, width - 2 * margin, SoundWaveView::height});
    y += SoundWaveView::height + 2 * gap;
    if (auto tools = toolView()) {
        tools->setFrame({0, y, width, buttonHeight + 2 * gap});
        // Leaves 52 on each side, a 44-point share button and a gap. A width of 390 gives the full
        // 220, a width of 320 gives 184.
        const double playWidth = std::min(220.0, width - 2 * margin - 2 * 52);
        if (auto play = btnPlayVideo())
            play->setFrame({(width - playWidth) / 2, gap, playWidth, buttonHeight});
        if (auto shareVideo = btnShare())
            shareVideo->setFrame({width - margin - 44, gap, 44, buttonHeight});
        if (auto shareImage = btnShareSocial())
            shareImage->setFrame({margin, gap, 44, buttonHeight});
        if (auto social = m_imgSocialShare.lock())
            social->setFrame({margin + 44, gap + 12, 20, 20});
    }
    y += buttonHeight + 2 * gap;
    // The list takes what is left of the height, and none at all when the controls already reach
    // past the bottom.
    if (auto matches = matchTableView())
        matches->setFrame({0, y, width, std::max(0.0, bounds.height() - y)});
}
