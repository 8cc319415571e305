/*
 * Builds in code a full-width card that offers the last played video again, fills it from a
 * section and a video, and handles its two buttons. loadNib creates the views, keeps weak
 * references to them in the cell and then runs awakeFromNib for the theme's look; the view tree is
 * what owns them. configureSection and configureVideo write the texts and also keep copies of what
 * they were given, and the button handlers work from those copies, not from the views.
 */
#include "Home/SingleChannelCollectionViewCell.h"

#include "Core/ShellOperations.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Home/HomeCellParts.h"
#include "Home/VideoThumbnail.h"
#include "Video/VideoPlayer.h"
#include "Views/AppFont.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Nib.h"

SingleChannelCollectionViewCell::SingleChannelCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, screenBounds().width(), isIPad() ? 190.0 : 150.0 })
{
}

void SingleChannelCollectionViewCell::registerNib()
{
    // The check makes repeated calls harmless: the loader is registered only while the name is
    // free.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> SingleChannelCollectionViewCell::loadNib()
{
    auto cell = std::make_shared<SingleChannelCollectionViewCell>();
    const kit::Rect area = cell->bounds();
    const kit::Color text = themeTextColor();
    auto title = makeCellLabel(appFont("-Bold", 16), text, { 12, 6, area.width() - 24, 22 });
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto subtitle = makeCellLabel(appFont("-Regular", 12), text, { 12, 28, area.width() - 24, 16 });
    subtitle->setText("Pick up where you left off");
    subtitle->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);

    const double panelY = 50;
    const double panelHeight = area.height() - panelY - 6;
    auto container = std::make_shared<kit::View>(kit::Rect { 12, panelY, area.width() - 24, panelHeight });
    container->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    const double thumbHeight = panelHeight - 16;
    // Off a pad the cell is 150 high, so the panel is 150 - 50 - 6 = 94, the picture 94 - 16 = 78
    // high and 78 * 16 / 9, about 138.7, wide. The texts then start at about 156.7.
    const double thumbWidth = thumbHeight * 16 / 9;
    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 8, 8, thumbWidth, thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setBackgroundColor(kit::Color::rgba(1, 1, 1, 0.08));
    const double textX = 8 + thumbWidth + 10;
    // The 36 points keep the texts clear of the clear button, which starts 32 points from the
    // panel's right edge, so a gap of 4 is left.
    const double textWidth = container->bounds().width() - textX - 36;
    auto videoTitle = makeCellLabel(appFont("-Regular", 14), text, { textX, 8, textWidth, 36 });
    videoTitle->setNumberOfLines(2);
    videoTitle->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto duration = makeCellLabel(appFont("-Regular", 12), text, { textX, 44, textWidth, 16 });
    auto action = std::make_shared<kit::Button>(kit::Rect { textX, panelHeight - 30, 90, 26 });
    action->setTitle(std::string("Play"));
    action->setTitleColor(kit::Color::white());
    action->titleLabel()->setFont(appFont("-Semibold", 13));
    action->layer().cornerRadius = 13;
    // Bound weakly, because the cell owns the button through its view tree and a strong capture
    // would make a cycle.
    action->addAction(kit::ControlEvent::TouchUpInside, kit::weakBind(*cell, [](SingleChannelCollectionViewCell& self, kit::Control&) {
        self.btnAction_Clicked();
    }));
    auto clear = std::make_shared<kit::Button>(kit::Rect { container->bounds().width() - 32, 4, 28, 28 });
    clear->setTitle(std::string("\u2715"));
    clear->setTitleColor(text);
    clear->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    clear->addAction(kit::ControlEvent::TouchUpInside, kit::weakBind(*cell, [](SingleChannelCollectionViewCell& self, kit::Control&) {
        self.btnClear_Clicked();
    }));
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { thumbnail, videoTitle, duration, action, clear })
        container->addSubview(view);
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { title, subtitle, container })
        cell->contentView()->addSubview(view);
    cell->containerView = container;
    cell->lblTitle = title;
    cell->lblSubTitle = subtitle;
    cell->btnAction = action;
    cell->btnClear = clear;
    cell->imvChannel = thumbnail;
    cell->lblChannelTitle = videoTitle;
    cell->lblChannelFrequency = duration;
    // Must come after the members above are set: it reaches the views through them and silently
    // skips those it can't lock.
    cell->awakeFromNib();
    return cell;
}

void SingleChannelCollectionViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto container = containerView.lock()) {
        container->layer().cornerRadius = 5;
        container->setBackgroundColor(theme.bgColor);
    }
    if (auto image = imvChannel.lock()) {
        image->layer().cornerRadius = 5;
        image->setClipsToBounds(true);
    }
    for (const auto& label : { lblChannelTitle, lblChannelFrequency })
        if (auto view = label.lock())
            view->setTextColor(themeTextColor());
    // The highlight colour is optional; without one the button keeps the background it was built
    // with.
    if (auto action = btnAction.lock(); action && theme.highlightColor)
        action->setBackgroundColor(*theme.highlightColor);
}

// A section without a note or an icon leaves the text already there, which on a fresh cell is the
// default line and "Play". The icon field serves here as the action button's title.
void SingleChannelCollectionViewCell::configureSection(const PlaylistItem& section)
{
    if (auto title = lblTitle.lock())
        title->setText(section.title);
    if (auto subtitle = lblSubTitle.lock(); subtitle && section.note)
        subtitle->setText(*section.note);
    if (auto action = btnAction.lock(); action && section.icon)
        action->setTitle(*section.icon);
    currentSection = section;
}

void SingleChannelCollectionViewCell::configureVideo(const VideoItem& video)
{
    if (auto title = lblChannelTitle.lock())
        title->setText(video.videoTitle.value_or(""));
    if (auto duration = lblChannelFrequency.lock())
        duration->setText(video.videoDuration);
    // The token is kept so that prepareForReuse can drop it. A video without a usable thumbnail
    // address starts no load and leaves the token as it is.
    if (isThumbnailURL(video.videoThumbnail))
        m_thumbnailLoad = loadVideoThumbnail(imvChannel.lock(), video.videoThumbnail);
    currentVideo = video;
}

void SingleChannelCollectionViewCell::btnAction_Clicked()
{
    // The order matters: currentSection is tested before its type is read, and both optionals are
    // known to be filled by the time they are dereferenced below.
    if (!delegate.lock() || !currentSection || !currentVideo || currentSection->type != "recent")
        return;
    if (CMSConfig::settings().isEnableNativeVideo)
        VideoPlayer::shared()->play(*currentVideo, std::nullopt, currentSection);
    else
        VideoPlayer::shared()->playInSystemPlayer(*currentVideo);
}

void SingleChannelCollectionViewCell::btnClear_Clicked()
{
    // The locked pointer is held to the end, so the delegate stays alive through both calls below.
    auto target = delegate.lock();
    if (!target || !currentSection || !currentVideo)
        return;
    auto& defaults = kit::UserDefaults::standard();
    // The stored entry and the feed's copy both go before the reload; a reload that ran first
    // could still find the video.
    defaults.removeObject(recentPlayedKey);
    defaults.synchronize();
    target->setRecentPlayedVideo(std::nullopt);
    target->loadHomeData();
}

void SingleChannelCollectionViewCell::prepareForReuse()
{
    kit::CollectionViewCell::prepareForReuse();
    // Gives up the token of the former video's load. currentSection and currentVideo stay until
    // the next configure calls replace them.
    m_thumbnailLoad = {};
}
