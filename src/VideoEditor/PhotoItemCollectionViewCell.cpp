/*
 * Shows one photo-library asset or one made media item as a tile, and passes taps on its buttons
 * to the delegate or the collection view. loadNib() builds the views, fills the outlets, wires the
 * buttons and then calls awakeFromNib() for the theme colours; after that setAsset() or
 * setMediaItem() fills the tile, again on each reuse. Each of the two clears the other's stored
 * model, so at most one is set, and that decides where a tap goes and whether a late picture still
 * belongs here. The flag given to loadNib() picks between a row layout and a grid layout.
 */
#include "VideoEditor/PhotoItemCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"

#include "kit/base/DateFormatter.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Screen.h"


// Needs the outlets in place, since it skips those that are missing and is not run again by this
// code. Texts turn white when the theme names no text colour.
void PhotoItemCollectionViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    contentView()->setBackgroundColor(theme.bgColor);
    if (auto container = containerView())
        container->setBackgroundColor(theme.bgColor);
    kit::Color text = theme.textColor.value_or(kit::Color::white());
    for (const auto& label : {lblVideoTitle(), lblViews(), lblDuration()})
        if (label)
            label->setTextColor(text);
    if (auto photo = imgPhoto())
        photo->setBackgroundColor(theme.bgColorNavigationBar);
    layer().cornerRadius = 5;
}

void PhotoItemCollectionViewCell::setAsset(const kit::PhotoAsset& asset, int index)
{
    // Stored before the picture is requested, because the handler compares its id with this one
    // and could be answered at once.
    m_currentAsset = asset;
    m_currentMediaItem.reset();
    m_assetIndex = index;
    // Clears the picture of the tile's former content, which would otherwise stay until the new
    // one arrives.
    if (auto photo = imgPhoto())
        photo->setImage(nullptr);
    // The request is in pixels: 200x170 points on a screen of scale 3 asks for 600x510.
    const double scale = kit::Screen::main().scale();
    kit::PhotoLibrary::shared().requestImage(asset, {200 * scale, 170 * scale},
        kit::weakBind(sharedAs<PhotoItemCollectionViewCell>(),
            [id = asset.localIdentifier](PhotoItemCollectionViewCell& self, std::shared_ptr<kit::Image> image, kit::PhotoRequestInfo) {
                // A reused tile shows another asset by now.
                if (!self.m_currentAsset || self.m_currentAsset->localIdentifier != id)
                    return;
                if (auto photo = self.imgPhoto())
                    photo->setImage(std::move(image));
            }));
    if (asset.mediaType == kit::PhotoMediaType::Video) {
        if (auto duration = lblDuration()) {
            // The cast drops the fraction, so 75.9 seconds is shown as 75.
            duration->setText(Utils::formatDuration(static_cast<long long>(asset.duration)));
            duration->setHidden(false);
        }
        setPlayIcon(true);
    } else if (asset.mediaSubtypes == kit::PhotoMediaSubtype::PhotoLive) {
        setPlayIcon(false);
    }
    // An asset without a creation date (zero seconds) is titled with its library identifier
    // instead.
    if (auto title = lblVideoTitle()) {
        if (asset.creationDate.secondsSince1970 == 0) {
            title->setText(asset.localIdentifier);
        } else {
            kit::DateFormatter formatter;
            formatter.setDateStyle(kit::DateFormatter::Style::Long);
            formatter.setTimeStyle(kit::DateFormatter::Style::Short);
            formatter.setDoesRelativeDateFormatting(true);
            title->setText(formatter.string(asset.creationDate));
        }
    }
    // For assets this label shows the pixel size, such as "1920x1080".
    if (auto views = lblViews())
        views->setText(std::to_string(asset.pixelWidth) + "x" + std::to_string(asset.pixelHeight));
}

void PhotoItemCollectionViewCell::setMediaItem(const MediaItem& item, int index)
{
    // Also makes a picture still on its way for the former asset be dropped, as the handler in
    // setAsset() finds no current asset.
    m_currentAsset.reset();
    if (auto title = lblVideoTitle())
        title->setText(item.title);
    if (auto views = lblViews(); views && item.updateTime)
        views->setText(*item.updateTime);
    KIT_LOG_INFO() << " mItem.fileName = " << item.fileName;
    if (auto photo = imgPhoto())
        if (auto thumbnail = sharedMediaHelper().videoThumbnail(item.fileName))
            photo->setImage(thumbnail);
    setPlayIcon(true);
    if (auto duration = lblDuration()) {
        // A missing, zero or negative duration hides the label, so no empty time is shown and none
        // is left from an earlier item.
        const bool has = item.duration && *item.duration > 0;
        duration->setHidden(!has);
        if (has)
            duration->setText(Utils::formatDuration(*item.duration));
    }
    m_assetIndex = index;
    m_currentMediaItem = item;
}

// Hides the duration for anything but a video but never shows it again; the callers do that once
// they have a time to show.
void PhotoItemCollectionViewCell::setPlayIcon(bool isVideo)
{
    if (auto duration = lblDuration(); duration && !isVideo)
        duration->setHidden(true);
    if (auto play = btnPlay())
        play->setImage(kit::namedImage(isVideo ? "play.png" : "livephoto.png"), kit::ControlState::Normal);
}

// An asset goes to the delegate and ends there, even when the delegate is gone. A media item takes
// the other way, through the collection view's own selection.
void PhotoItemCollectionViewCell::btnPlayVideo_Clicked()
{
    if (m_currentAsset) {
        if (auto target = delegate.lock())
            target->didPlayAsset(*m_currentAsset, m_assetIndex);
        return;
    }
    // A made video's badge plays it, as a tap on its tile does.
    auto* grid = m_currentMediaItem ? collectionView() : nullptr;
    // Stays empty when there is no media item, no collection view or no place for this tile in it;
    // the tap then does nothing.
    if (auto path = grid ? grid->indexPathForCell(this) : std::nullopt)
        grid->userSelectItem(*path);
}

void PhotoItemCollectionViewCell::btnAction_Clicked()
{
    // The lock keeps the delegate alive until the call below has returned.
    auto target = delegate.lock();
    if (!target)
        return;
    if (m_currentAsset)
        target->didSelectedActionSheet(*m_currentAsset, m_assetIndex, *this);
    else if (m_currentMediaItem)
        target->didSelectedMore(*m_currentMediaItem, m_assetIndex, btnMore());
}

// Builds the tile in code. `wide` is fixed here for the tile's life: it sets the title's font size
// now and the layout in layoutSubviews() later.
std::shared_ptr<kit::View> PhotoItemCollectionViewCell::loadNib(bool wide)
{
    auto cell = std::make_shared<PhotoItemCollectionViewCell>();
    cell->m_wide = wide;
    auto& content = *cell->contentView();
    auto container = std::make_shared<kit::View>();
    auto photo = std::make_shared<kit::ImageView>();
    photo->setContentMode(kit::ContentMode::ScaleAspectFill);
    photo->setClipsToBounds(true);
    auto duration = makeLabel(appFont("-Regular", 11), kit::TextAlignment::Right);
    duration->setHidden(true);
    auto play = kit::Button::make();
    auto title = makeLabel(appFont("-Semibold", wide ? 14 : 11), kit::TextAlignment::Left);
    auto views = makeLabel(appFont("-Regular", 11), kit::TextAlignment::Left);
    auto date = makeLabel(appFont("-Regular", 11), kit::TextAlignment::Left);
    auto more = kit::Button::make();
    more->setImage(kit::namedImage("ic-more.png"), kit::ControlState::Normal);
    content.addSubview(container);
    // The order matters for drawing: the photo is added first so that the duration and the play
    // button lie on top of it. The identifiers repeat the outlet names.
    std::pair<std::shared_ptr<kit::View>, const char*> views_[] = {{photo, "imgPhoto"}, {duration, "lblDuration"},
        {play, "btnPlay"}, {title, "lblVideoTitle"}, {views, "lblViews"}, {date, "lblPublishDate"}, {more, "btnMore"}};
    for (auto& [view, name] : views_) {
        view->setIdentifier(name);
        container->addSubview(view);
    }
    cell->m_containerView = container;
    cell->m_imgPhoto = photo;
    cell->m_lblDuration = duration;
    cell->m_btnPlay = play;
    cell->m_lblVideoTitle = title;
    cell->m_lblViews = views;
    cell->m_lblPublishDate = date;
    cell->m_btnMore = more;
    // The actions take a plain pointer: a shared one would make the tile own the button and the
    // button own the tile, and neither would ever be freed.
    PhotoItemCollectionViewCell* raw = cell.get();
    // The buttons live in the tile, so the tile outlives their actions.
    play->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->btnPlayVideo_Clicked(); });
    more->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control&) { raw->btnAction_Clicked(); });
    // Comes last, when the outlets it colours have been set.
    cell->awakeFromNib();
    return cell;
}

// Sets all frames from the content view's current size, so it gives the right result however often
// it runs and whichever size the tile had before.
void PhotoItemCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect bounds = contentView()->bounds();
    auto container = containerView();
    if (!container)
        return;
    container->setFrame(bounds);
    const double width = bounds.width(), height = bounds.height();
    if (m_wide) {
        // A row: the thumbnail at the leading edge, the texts beside it, the more button last.
        const double thumbWidth = height * 16 / 9;
        if (auto photo = imgPhoto())
            photo->setFrame({0, 0, thumbWidth, height});
        if (auto play = btnPlay())
            play->setFrame({thumbWidth / 2 - 16, height / 2 - 16, 32, 32});
        // Lies inside the thumbnail's lower trailing corner, 4 points from its edge and 2 from the
        // bottom.
        if (auto duration = lblDuration())
            duration->setFrame({thumbWidth - 60, height - 18, 56, 16});
        // The 44 kept free is the width of the more button. In a row of 375x90 the thumbnail is
        // 160 wide, the texts run from 170 to 331, and the button fills 331 to 375.
        const double textLeft = thumbWidth + 10, textWidth = width - textLeft - 44;
        if (auto title = lblVideoTitle())
            title->setFrame({textLeft, 14, textWidth, 20});
        if (auto views = lblViews())
            views->setFrame({textLeft, 40, textWidth, 16});
        if (auto more = btnMore())
            more->setFrame({width - 44, height / 2 - 22, 44, 44});
        return;
    }
    // The strip under the photo that holds title and size, one above the other. A tile of 180x150
    // gives the photo 180x120, the title starts at 120 and the size at 135.
    const double textHeight = 30;
    if (auto photo = imgPhoto())
        photo->setFrame({0, 0, width, height - textHeight});
    if (auto play = btnPlay())
        play->setFrame({4, 4, 24, 24});
    // Measured from the photo's lower edge, not the tile's: it ends 2 points above the text strip.
    if (auto duration = lblDuration())
        duration->setFrame({width - 64, height - textHeight - 16, 60, 14});
    if (auto title = lblVideoTitle())
        title->setFrame({4, height - textHeight, width - 30, 15});
    if (auto views = lblViews())
        views->setFrame({4, height - 15, width - 30, 14});
    if (auto more = btnMore())
        more->setFrame({width - 28, height - textHeight, 28, textHeight});
}
