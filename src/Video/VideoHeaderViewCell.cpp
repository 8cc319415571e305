/*
 * Builds the title and button row of a local file in code and passes taps on to the delegate.
 * loadNib creates the views, stores them in weak fields and then has awakeFromNib apply the theme.
 * The favourite state has two parts, a flag and a button image, which favorite_Click changes
 * together before it tells the delegate. Delegate calls are skipped once the delegate is gone,
 * while the analytics events of the handlers that log are still sent.
 */
#include "Video/VideoHeaderViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Video/DetailCellLook.h"
#include "Video/RateLink.h"
#include "Video/VideoActions.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Nib.h"

namespace {

constexpr double headerRowHeight = 100;

} // namespace

VideoHeaderViewCell::VideoHeaderViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void VideoHeaderViewCell::registerNib()
{
    // Guards against a second registration under the same name, so callers need not track whether
    // it was done.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoHeaderViewCell::loadNib()
{
    const double width = screenBounds().width();
    auto cell = std::make_shared<VideoHeaderViewCell>();
    cell->setFrame({ 0, 0, width, headerRowHeight });
    cell->contentView()->setFrame(cell->bounds());
    auto content = cell->contentView();

    auto title = std::make_shared<kit::Label>(kit::Rect { 12, 6, width - 24, 44 });
    title->setFont(appFont("-Semibold", 16));
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    content->addSubview(title);

    const double rowY = 56;
    // Buttons are 36 wide and laid side by side leftwards from here. At width 375 this is 367, so
    // share starts at 331, favourite at 295, rate at 259, capture at 223 and export at 187.
    const double right = width - 8;
    // The action is a pointer to a member function, called on the cell when the button is tapped.
    // A null glyph leaves the button without a symbol or title colour, for a button that shows an
    // image instead.
    auto button = [&](double x, const char* glyph, auto action) {
        auto made = kit::Button::make();
        made->setFrame({ x, rowY, 36, 32 });
        // A flexible left margin keeps the button at its distance from the right edge when the row
        // changes width.
        made->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
        if (glyph) {
            DetailCellLook::setGlyph(*made, glyph, 22);
            made->setTitleColor(DetailCellLook::controlColor());
        }
        made->addAction(kit::ControlEvent::TouchUpInside,
            kit::weakBind(*cell, [action](VideoHeaderViewCell& self, kit::Control&) { (self.*action)(); }));
        content->addSubview(made);
        return made;
    };
    auto share = button(right - 36, "share-nodes", &VideoHeaderViewCell::btnShare_Clicked);
    auto favorite = button(right - 72, nullptr, &VideoHeaderViewCell::favorite_Click);
    // No field refers to the rate button, since nothing restyles it later; its look is complete
    // here.
    button(right - 108, "star", &VideoHeaderViewCell::btnFeeling_Clicked);
    auto capture = button(right - 144, "camera", &VideoHeaderViewCell::btnCaptureFrame_Clicked);
    auto exportAudio = button(right - 180, "music", &VideoHeaderViewCell::btnExportAudio_Click);
    auto line = std::make_shared<kit::View>(kit::Rect { 0, headerRowHeight - 1, width, 1 });
    line->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    content->addSubview(line);

    cell->lblVideoTitle = title;
    cell->btnShare = share;
    cell->btnFavorite = favorite;
    cell->btnCaptureFrame = capture;
    cell->btnExportAudio = exportAudio;
    cell->vLine = line;
    // Runs after the fields are filled, because awakeFromNib finds the title and the line through
    // them.
    cell->awakeFromNib();
    // Gives the favourite button its first image, in agreement with the flag's initial false.
    cell->setFavorite(false);
    return cell;
}

void VideoHeaderViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    setBackgroundColor(theme.bgColor);
    contentView()->setBackgroundColor(theme.bgColor);
    if (auto title = lblVideoTitle.lock())
        title->setTextColor(DetailCellLook::textColor());
    // Without a theme text colour the line gets no background colour at all, rather than a
    // fallback.
    if (auto line = vLine.lock())
        line->setBackgroundColor(theme.textColor ? std::optional(theme.textColor->withAlpha(0.1)) : std::nullopt);
}

void VideoHeaderViewCell::setFavorite(bool isFavorite)
{
    // Changes the image and not m_isFavoritedVideo. Code that sets the state from outside must
    // also call setFavoritedVideo: if the image says "liked" while the flag is still false, the
    // next tap sets the flag to true and the image does not change.
    if (auto favorite = btnFavorite.lock())
        favorite->setImage(kit::namedImage(isFavorite ? "liked" : "love"));
}

void VideoHeaderViewCell::btnLikeOrDislike_Clicked(int senderTag)
{
    // Tag 1 means like and any other value dislike; the chosen button is highlighted and the other
    // one returns to the control colour.
    bool like = senderTag == 1;
    if (auto button = btnLike.lock())
        button->setTitleColor(like ? DetailCellLook::highlightColor() : DetailCellLook::controlColor());
    if (auto button = btnDislike.lock())
        button->setTitleColor(like ? DetailCellLook::controlColor() : DetailCellLook::highlightColor());
    AnaEvent::logEvent(like ? VideoActions::infoLikeClicked : VideoActions::infoDislikeClicked);
}

void VideoHeaderViewCell::favorite_Click()
{
    // The flag flips first, so that the image and the delegate both get the new value: from false,
    // the image becomes "liked" and the delegate receives true.
    m_isFavoritedVideo = !m_isFavoritedVideo;
    setFavorite(m_isFavoritedVideo);
    if (auto receiver = m_delegate.lock())
        receiver->videoHeaderDidChangeFavorite(m_isFavoritedVideo);
    AnaEvent::logEvent(VideoActions::infoFavoriteClicked);
}

void VideoHeaderViewCell::btnExportAudio_Click()
{
    // The button goes along as the sender; the pointer is null if the button no longer exists.
    if (auto receiver = m_delegate.lock())
        receiver->videoHeaderDidTapExportAudio(btnExportAudio.lock());
}

void VideoHeaderViewCell::btnCaptureFrame_Clicked()
{
    if (auto receiver = m_delegate.lock())
        receiver->videoHeaderDidTapCaptureFrame();
}

void VideoHeaderViewCell::btnGetFrame_Clicked()
{
    if (auto receiver = m_delegate.lock())
        receiver->videoHeaderDidTapGetFrame();
}

void VideoHeaderViewCell::btnFeeling_Clicked() { openStorePageFromDetail(); }

void VideoHeaderViewCell::btnShare_Clicked()
{
    // The delegate is told before the event is logged, and the event is logged without a delegate
    // too.
    if (auto receiver = m_delegate.lock())
        receiver->videoHeaderDidTapShare();
    AnaEvent::logEvent(VideoActions::infoShareClicked);
}

void VideoHeaderViewCell::channel_Click() { AnaEvent::logEvent(VideoActions::infoChannelClicked); }
