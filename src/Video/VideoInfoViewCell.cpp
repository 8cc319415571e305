/*
 * Builds the info row of an online video in code, fills it from a video item and passes taps to
 * the delegate or the application shell. loadNib gives the views provisional frames, and
 * layoutSubviews later packs those that show, counts from the left and buttons from the right.
 * configure is the entry point for a new video: it sets texts, visibility and the favourite look,
 * stores the item for the playlist button and requests a new layout. The channel picture arrives
 * separately through showChannel.
 */
#include "Video/VideoInfoViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Video/DetailCellLook.h"
#include "Video/RateLink.h"
#include "Video/VideoActions.h"
#include "Video/VideoShell.h"
#include "Views/AppFont.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Url.h"
#include "kit/ui/Nib.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double infoRowHeight = 100;
constexpr double sideMargin = 12;
// The bottom row: counts are a glyph over a number, actions are glyphs.
constexpr double countTop = 56;
// A count's glyph and number together are 22 + 16 = 38 high, the same as actionHeight, so both
// groups span 56 to 94 in the 100-high row. Keep the sums equal when changing one of them.
constexpr double glyphHeight = 22;
constexpr double countHeight = 16;
constexpr double countMinWidth = 32;
constexpr double countGap = 6;
// The full width of an action button; layoutSubviews may narrow it, but not below actionMinWidth.
constexpr double actionWidth = 36;
constexpr double actionMinWidth = 30;
constexpr double actionHeight = 38;

// Every " views" taken out of a count text ("1,234 views" shows "1,234").
std::string withoutViewsWord(std::string text)
{
    const std::string word = " views";
    // After an erase the rest of the text has moved down to the same position, so the search goes
    // on from there. Text without the word, such as "1 view", comes back unchanged.
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at))
        text.erase(at, word.size());
    return text;
}

// Hidden while the count's text is empty; otherwise the label shows `shown`.
void showCount(const std::weak_ptr<kit::Label>& weakLabel, const std::weak_ptr<kit::Button>& weakButton,
    const std::string& count, const std::string& shown)
{
    // Visibility depends on the original count and not on the text to show. Label and button are
    // hidden together, which lets layoutSubviews test the button alone.
    bool hidden = count.empty();
    auto label = weakLabel.lock();
    auto button = weakButton.lock();
    if (label) {
        label->setHidden(hidden);
        if (!hidden)
            label->setText(shown);
    }
    if (button)
        button->setHidden(hidden);
}

// For actions that need no sender. Like and dislike share a handler that needs the tag, so loadNib
// connects them separately.
template <typename Cell>
void wire(const std::shared_ptr<kit::Button>& button, Cell& cell, void (Cell::*action)())
{
    button->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(cell, [action](Cell& self, kit::Control&) { (self.*action)(); }));
}

} // namespace

VideoInfoViewCell::VideoInfoViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void VideoInfoViewCell::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoInfoViewCell::loadNib()
{
    // The row is built for the screen's width; the horizontal positions given to counts and
    // buttons hold only until the first layout pass.
    const double width = screenBounds().width();
    auto cell = std::make_shared<VideoInfoViewCell>();
    cell->setFrame({ 0, 0, width, infoRowHeight });
    cell->contentView()->setFrame(cell->bounds());
    auto content = cell->contentView();

    auto title = std::make_shared<kit::Label>(kit::Rect { 12, 6, width - 24, 44 });
    title->setFont(appFont("-Semibold", 16));
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);

    // Channel picture, then the view, like and dislike counts (each its
    // glyph over its number) along the bottom; the action buttons from the
    // right edge. layoutSubviews places both groups by what shows.
    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { sideMargin, countTop, 44, 44 - 6 });
    auto button = [&](double x, double w) {
        auto made = kit::Button::make();
        made->setFrame({ x, countTop, w, glyphHeight });
        content->addSubview(made);
        return made;
    };
    auto label = [&](double x) {
        auto made = std::make_shared<kit::Label>(kit::Rect { x, countTop + glyphHeight, countMinWidth, countHeight });
        made->setFont(appFont("-Regular", 12));
        made->setTextAlignment(kit::TextAlignment::Center);
        content->addSubview(made);
        return made;
    };
    auto channel = button(sideMargin, 44);
    // The helper makes buttons 22 high; this one has to cover the whole channel picture, so it
    // takes the picture's frame.
    channel->setFrame({ sideMargin, countTop, 44, 44 - 6 });
    auto views = button(62, countMinWidth);
    auto viewCount = label(62);
    auto like = button(120, countMinWidth);
    like->setTag(likeTag);
    auto likeCount = label(120);
    auto dislike = button(170, countMinWidth);
    // Any tag other than likeTag is read as dislike by the shared handler, so this one just has to
    // differ.
    dislike->setTag(likeTag + 1);
    auto dislikeCount = label(170);
    const double right = width - 8;
    auto share = button(right - actionWidth, actionWidth);
    auto favorite = button(right - 2 * actionWidth, actionWidth);
    auto more = button(right - 3 * actionWidth, actionWidth);
    auto save = button(right - 4 * actionWidth, actionWidth);
    save->setTitleColor(kit::Color::white());
    save->titleLabel()->setFont(appFont("-Bold", 22));
    save->setTitle(std::string("+"));
    auto rate = button(right - 5 * actionWidth, actionWidth);
    DetailCellLook::setGlyph(*rate, "star", 20);
    rate->setTitleColor(DetailCellLook::controlColor());
    // Keeps each button's x and raises its height from the helper's 22 to 38, so that the tap area
    // matches the height of the count columns.
    for (const auto& made : { share, favorite, more, save, rate })
        made->setFrame({ made->frame().x(), countTop, actionWidth, actionHeight });
    auto line = std::make_shared<kit::View>(kit::Rect { 0, infoRowHeight - 1, width, 1 });
    line->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    // Starts in the place of the more button; layoutSubviews keeps the two aligned.
    auto indicator = std::make_shared<kit::ActivityIndicatorView>();
    indicator->setFrame({ right - 3 * actionWidth, countTop, actionWidth, actionHeight });

    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { title, thumbnail, line, indicator })
        content->addSubview(view);
    // The picture was added after the channel button and has the same frame, so without this it
    // would lie on top of the button that takes the tap.
    content->bringSubviewToFront(channel.get());

    like->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*cell, [](VideoInfoViewCell& self, kit::Control& sender) { self.btnLikeOrDislike_Clicked(sender.tag()); }));
    dislike->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*cell, [](VideoInfoViewCell& self, kit::Control& sender) { self.btnLikeOrDislike_Clicked(sender.tag()); }));
    wire(favorite, *cell, &VideoInfoViewCell::favorite_Click);
    wire(rate, *cell, &VideoInfoViewCell::btnFeeling_Clicked);
    wire(share, *cell, &VideoInfoViewCell::btnShare_Clicked);
    wire(more, *cell, &VideoInfoViewCell::btnMore_Clicked);
    wire(channel, *cell, &VideoInfoViewCell::channel_Click);
    wire(save, *cell, &VideoInfoViewCell::btnSaveVideo_Click);

    cell->lblVideoTitle = title;
    cell->lblLikeNumber = likeCount;
    cell->lblDislikeNumber = dislikeCount;
    cell->lblViewNumbers = viewCount;
    cell->btnViewNumber = views;
    cell->btnLike = like;
    cell->btnDislike = dislike;
    cell->btnShare = share;
    cell->btnFavorite = favorite;
    cell->btnMore = more;
    cell->btnSave = save;
    cell->imgThumbnail = thumbnail;
    cell->vLine = line;
    // Kept so that layoutSubviews can pack the rate button with the others.
    cell->m_rate = rate;
    cell->loadingIndicator = indicator;
    // The fields must be set by now, as awakeFromNib styles the views through them and skips the
    // ones it cannot lock.
    cell->awakeFromNib();
    return cell;
}

void VideoInfoViewCell::layoutSubviews()
{
    // The base class does its layout first, before the content view's bounds are read for the
    // packing below.
    kit::TableViewCell::layoutSubviews();
    const kit::Rect bounds = contentView()->bounds();
    // The counts that show, left to right after the channel picture, each
    // column as wide as its number.
    double x = sideMargin + 44 + countGap;
    // The order here is the order on screen. The first column starts at 12 + 44 + 6 = 62.
    const std::pair<std::weak_ptr<kit::Button>, std::weak_ptr<kit::Label>> counts[] = {
        { btnViewNumber, lblViewNumbers }, { btnLike, lblLikeNumber }, { btnDislike, lblDislikeNumber }
    };
    for (const auto& [weakGlyph, weakNumber] : counts) {
        auto glyph = weakGlyph.lock();
        auto number = weakNumber.lock();
        // A hidden count takes no room, so the ones after it move left: with views hidden, likes
        // start at 62.
        if (!glyph || !number || glyph->isHidden())
            continue;
        // The number's fitted width is rounded up with 2 to spare, and is at least 32. A number
        // 40.3 wide gives a column of 43, so the next one starts at 62 + 43 + 6 = 111.
        const double columnWidth = std::max(countMinWidth, std::ceil(number->sizeThatFits({ 0, 0 }).width) + 2);
        glyph->setFrame({ x, countTop, columnWidth, glyphHeight });
        number->setFrame({ x, countTop + glyphHeight, columnWidth, countHeight });
        x += columnWidth + countGap;
    }
    // The action buttons that show, packed from the right edge; they narrow
    // (to a finger's width at least) rather than run into the counts.
    std::vector<std::shared_ptr<kit::Button>> actions;
    // Listed from the right edge inwards, so share is outermost. Hidden buttons are left out and
    // the rest close the gap.
    for (const auto& weakButton : { btnShare, btnFavorite, btnMore, btnSave, m_rate })
        if (auto button = weakButton.lock(); button && !button->isHidden())
            actions.push_back(button);
    const double right = bounds.maxX() - 8;
    const double room = right - x;
    // The empty case is handled apart to avoid dividing by zero. In a row 320 wide with three
    // counts of 32, x is 176 and the room is 312 - 176 = 136, so four buttons get 34 each; with
    // more room they stop at 36.
    const double each = actions.empty() ? actionWidth
                                        : std::clamp(std::floor(room / static_cast<double>(actions.size())), actionMinWidth, actionWidth);
    double end = right;
    for (const auto& button : actions) {
        button->setFrame({ end - each, countTop, each, actionHeight });
        end -= each;
    }
    // The indicator covers the more button, or takes the next free slot to the left of the last
    // packed button while more is hidden.
    if (loadingIndicator)
        if (auto more = btnMore.lock())
            loadingIndicator->setFrame(more->isHidden() ? kit::Rect { end - each, countTop, each, actionHeight } : more->frame());
}

void VideoInfoViewCell::awakeFromNib()
{
    const auto& settings = CMSConfig::settings();
    const auto& theme = settings.themeStyle;
    setBackgroundColor(theme.bgColor);
    contentView()->setBackgroundColor(theme.bgColor);
    const kit::Color control = DetailCellLook::controlColor();
    if (auto share = btnShare.lock()) {
        DetailCellLook::setGlyph(*share, "share-nodes", 22);
        share->setTitleColor(control);
    }
    const std::pair<std::weak_ptr<kit::Button>, const char*> counted[] = {
        { btnLike, "thumbs-up" }, { btnDislike, "thumbs-down" }, { btnViewNumber, "eye" }
    };
    for (const auto& [place, glyph] : counted) {
        if (auto button = place.lock()) {
            // Count glyphs use the public fontSize, read here once; changing it later does not
            // resize them.
            DetailCellLook::setGlyph(*button, glyph, fontSize);
            button->setTitleColor(control);
        }
    }
    for (const auto& weakLabel : { lblVideoTitle, lblLikeNumber, lblDislikeNumber, lblViewNumbers })
        if (auto label = weakLabel.lock())
            label->setTextColor(control);
    // A first look that holds until setFavorite picks the glyph style and colour from the actual
    // state.
    if (auto favorite = btnFavorite.lock()) {
        DetailCellLook::setGlyph(*favorite, "heart", 22, true);
        favorite->setTitleColor(kit::Color::white());
    }
    if (auto thumbnail = imgThumbnail.lock()) {
        thumbnail->layer().cornerRadius = 22;
        thumbnail->setClipsToBounds(true);
    }
    if (auto line = vLine.lock())
        line->setBackgroundColor(theme.textColor ? std::optional(theme.textColor->withAlpha(0.5)) : std::nullopt);
    if (auto more = btnMore.lock()) {
        // More starts hidden whatever the setting says; the setting only decides whether it gets
        // its glyph and colour. Code that shows it must also request a layout, because the buttons
        // are packed only in layoutSubviews.
        more->setHidden(true);
        if (settings.isEnableDownloadVideo) {
            DetailCellLook::setGlyph(*more, "download", 22);
            more->setTitleColor(kit::Color::white());
        }
    }
    if (auto save = btnSave.lock())
        save->setHidden(!settings.isEnableAddToPlaylist);
}

void VideoInfoViewCell::configure(const VideoItem& item, bool isFavorite)
{
    // A missing title is written as empty text, so a reused cell does not keep the title of the
    // previous video.
    if (auto title = lblVideoTitle.lock())
        title->setText(item.videoTitle.value_or(""));
    setFavorite(isFavorite);
    showCount(lblLikeNumber, btnLike, item.videoLikeCount, item.videoLikeCount);
    showCount(lblDislikeNumber, btnDislike, item.videoDislikeCount, item.videoDislikeCount);
    // Visibility is decided by the raw count, while the label gets the text without the word:
    // "1,234 views" shows as "1,234".
    showCount(lblViewNumbers, btnViewNumber, item.videoViewCount, withoutViewsWord(item.videoViewCount));
    // btnSaveVideo_Click works on this copy, so it has to be updated along with what the row
    // shows.
    currentVideoItem = item;
    // New numbers change the column widths and which counts show, so both groups must be packed
    // again.
    setNeedsLayout();
}

void VideoInfoViewCell::showChannel(const ChannelItem& channel)
{
    auto thumbnail = imgThumbnail.lock();
    // An empty or unparsable image address ends the call before any request is made.
    if (!thumbnail || channel.channelImage.empty() || !kit::Url::fromString(channel.channelImage))
        return;
    // The handler is bound to the image view rather than the cell, as it needs nothing else. The
    // request's token is held in the cell, and a later call replaces it.
    m_channelImage = kit::ImageLoader::shared().setImage(channel.channelImage, kit::namedImage("ic-idea"),
        kit::weakBind(thumbnail, [](kit::ImageView& view, kit::ImagePtr image) { view.setImage(std::move(image)); }));
}

void VideoInfoViewCell::setFavorite(bool isFavorite)
{
    // Stored before the button is looked up, so the flag is right even when there is no button to
    // restyle.
    m_isFavoritedVideo = isFavorite;
    auto favorite = btnFavorite.lock();
    if (!favorite)
        return;
    DetailCellLook::setGlyph(*favorite, "heart", 22, !isFavorite);
    favorite->setTitleColor(isFavorite ? kit::Color::rgba(1, 0.23, 0.19) : DetailCellLook::controlColor());
}

void VideoInfoViewCell::showLoading(bool loading)
{
    // The indicator is looked up when the block runs, not when showLoading is called, so one
    // assigned in between is used.
    kit::mainQueue().async(kit::weakBind(*this, [loading](VideoInfoViewCell& self) {
        if (!self.loadingIndicator)
            return;
        if (loading)
            self.loadingIndicator->startAnimating();
        else
            self.loadingIndicator->stopAnimating();
    }));
}

void VideoInfoViewCell::btnLikeOrDislike_Clicked(int senderTag)
{
    // The look is set from the tag and not toggled: a second tap on like leaves like highlighted,
    // and a tap on dislike moves the highlight there.
    bool like = senderTag == likeTag;
    auto likeButton = btnLike.lock();
    auto dislikeButton = btnDislike.lock();
    if (likeButton)
        likeButton->setTitleColor(like ? DetailCellLook::highlightColor() : DetailCellLook::controlColor());
    if (dislikeButton)
        dislikeButton->setTitleColor(like ? DetailCellLook::controlColor() : DetailCellLook::highlightColor());
    // Only a like asks the shell for the review step; a dislike just changes the colours and is
    // logged.
    if (like)
        VideoShell::shared().reviewOnce();
    AnaEvent::logEvent(like ? VideoActions::infoLikeClicked : VideoActions::infoDislikeClicked);
}

void VideoInfoViewCell::favorite_Click()
{
    // setFavorite also updates the flag, so the delegate below receives the new value and the flag
    // must not be flipped again here. From false, the heart turns red and the delegate gets true.
    setFavorite(!m_isFavoritedVideo);
    if (auto receiver = m_delegate.lock())
        receiver->videoInfoDidChangeFavorite(m_isFavoritedVideo);
    VideoShell::shared().reviewOnce();
    AnaEvent::logEvent(VideoActions::infoFavoriteClicked);
}

void VideoInfoViewCell::btnFeeling_Clicked() { openStorePageFromDetail(); }

void VideoInfoViewCell::btnShare_Clicked()
{
    if (auto receiver = m_delegate.lock())
        receiver->videoInfoDidTapShare();
    AnaEvent::logEvent(VideoActions::infoShareClicked);
}

void VideoInfoViewCell::btnMore_Clicked()
{
    // The button is passed as the sender; the tap is logged whether or not a delegate is there.
    if (auto receiver = m_delegate.lock())
        receiver->videoInfoDidTapMore(btnMore.lock());
    AnaEvent::logEvent(VideoActions::infoMoreClicked);
}

void VideoInfoViewCell::channel_Click()
{
    if (auto receiver = m_delegate.lock())
        receiver->videoInfoDidTapChannel();
    AnaEvent::logEvent(VideoActions::infoChannelClicked);
}

void VideoInfoViewCell::btnSaveVideo_Click()
{
    // The item is an optional that stays empty until configure has run, and it is handed over as
    // it stands.
    VideoShell::shared().choosePlaylist(std::nullopt, currentVideoItem);
    AnaEvent::logEvent(VideoActions::infoAddToPlaylistClicked);
}
