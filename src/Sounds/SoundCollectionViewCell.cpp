/*
 * Builds a sound tile with or without a picture, shows one sound at a time and turns its buttons
 * into actions. Both configure methods go through show, which stores the sound in currentChannel;
 * the button handlers read it from there and do nothing before it is set. The play button passes
 * the sound to the delegate, while the more button opens a menu that leads to downloadOrRemove.
 * The menu model is shared state: it is created once and its first row is rewritten after a
 * download or removal.
 */
#include "Sounds/SoundCollectionViewCell.h"

#include "Audio/AudioDownloads.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Sounds/SoundDownloads.h"
#include "Views/AppFont.h"
#include "Views/DPArrowMenu.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"

namespace {

constexpr double inset = 5;
constexpr double buttonSide = 40;

} // namespace

SoundCollectionViewCell::SoundCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 365, 50 })
{
}

std::shared_ptr<kit::View> SoundCollectionViewCell::loadNib(kit::Responder*) { return build(false); }

std::shared_ptr<kit::View> SoundCollectionViewCell::loadThumbNib(kit::Responder*) { return build(true); }

std::shared_ptr<SoundCollectionViewCell> SoundCollectionViewCell::build(bool withThumb)
{
    auto cell = std::make_shared<SoundCollectionViewCell>();
    auto play = kit::Button::make();
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Semibold", 15));
    auto subtitle = std::make_shared<kit::Label>();
    subtitle->setFont(appFont("-Regular", 12));
    subtitle->setTextColor(kit::Color::gray());
    auto download = kit::Button::make();
    download->setImage(kit::namedImage("ic-more"));
    auto spinner = std::make_shared<kit::ActivityIndicatorView>();
    auto& content = *cell->contentView();
    content.addSubview(play);
    content.addSubview(title);
    content.addSubview(subtitle);
    content.addSubview(download);
    content.addSubview(spinner);
    if (withThumb) {
        auto thumb = std::make_shared<kit::ImageView>();
        thumb->setContentMode(kit::ContentMode::ScaleAspectFill);
        thumb->setClipsToBounds(true);
        content.addSubview(thumb);
        // imgThumb is set only here, so in the plain tile its lock fails, and show and
        // layoutSubviews take that as the sign that there is no picture.
        cell->imgThumb = thumb;
    }
    cell->btnPlay = play;
    cell->lblTitle = title;
    cell->lblSubtitle = subtitle;
    cell->btnDownload = download;
    cell->loadingIndicator = spinner;
    // The handlers are bound weakly because the buttons live inside the cell; a strong reference
    // from a button back to its cell would keep both alive.
    play->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(cell, [](SoundCollectionViewCell& self, kit::Control&) { self.btnPlay_Clicked(); }));
    download->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(cell, [](SoundCollectionViewCell& self, kit::Control&) { self.btnDownload_Clicked(); }));
    // This has to come after the references are stored, since awakeFromNib reaches the download
    // button through btnDownload.
    cell->awakeFromNib();
    return cell;
}

void SoundCollectionViewCell::awakeFromNib()
{
    // The setting is read when the tile is built, so a later change of it does not show or hide
    // the button of an existing tile.
    if (auto download = btnDownload.lock(); download && !CMSConfig::settings().isEnableDownloadAudio)
        download->setHidden(true);
}

void SoundCollectionViewCell::configure(const RadioItem& sound) { show(sound, sound.frequency); }

void SoundCollectionViewCell::configureCell(const RadioItem& sound) { show(sound, typeAndFrequency(sound)); }

std::string SoundCollectionViewCell::typeAndFrequency(const RadioItem& sound)
{
    if (sound.type.empty() || sound.frequency.empty())
        return sound.type + sound.frequency;
    return sound.type + ", " + sound.frequency;
}

void SoundCollectionViewCell::show(const RadioItem& sound, const std::string& subtitle)
{
    // The copy kept here is what the play button, the menu and the download work on, so it has to
    // change together with the texts.
    currentChannel = sound;
    if (auto title = lblTitle.lock()) {
        title->setText(sound.channelName);
        if (auto color = CMSConfig::settings().themeStyle.textColor)
            title->setTextColor(*color);
    }
    if (auto label = lblSubtitle.lock())
        label->setText(subtitle);
    if (auto play = btnPlay.lock())
        play->setImage(kit::namedImage("lowVol"));
    auto thumb = imgThumb.lock();
    if (!thumb || sound.channelImageUrl.empty())
        return;
    auto placeholder = kit::namedImage("default.png");
    if (!placeholder)
        return;
    m_thumbnailLoad = kit::ImageLoader::shared().setImage(sound.channelImageUrl, placeholder,
        kit::weakBind(thumb, [](kit::ImageView& view, kit::ImagePtr image) { view.setImage(image); }));
}

void SoundCollectionViewCell::btnPlay_Clicked()
{
    if (!currentChannel)
        return;
    if (auto owner = delegate.lock())
        owner->didSelectedPlayWithRadioItem(*currentChannel);
}

void SoundCollectionViewCell::btnDownload_Clicked() { showMoreMenu(btnDownload.lock()); }

void SoundCollectionViewCell::showMoreMenu(const std::shared_ptr<kit::View>& sender)
{
    if (!currentChannel)
        return;
    if (!moreActionModel) {
        bool downloaded = SoundDownloads::isDownloaded(currentChannel->channelID);
        moreActionModel = DPArrowMenuViewModels { std::make_shared<DPArrowMenuViewModel>(
            downloaded ? "Remove" : "Download", downloaded ? "trash" : "cloud-download.png", std::nullopt) };
    }
    if (moreActionModel->empty())
        return;
    // The download action is bound weakly to the cell, so an open menu does not keep the tile
    // alive.
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, *moreActionModel,
        [download = kit::weakBind(*this, &SoundCollectionViewCell::downloadOrRemove)](int index) mutable {
            // The menu made here has one row, so index 0 is the download or remove action; another
            // index does nothing and logs nothing.
            if (index != 0)
                return;
            download();
            AnaEvent::logEvent("cell-audio-player-download");
        },
        [] { AnaEvent::logEvent("cell-audio-more-cancel"); });
}

void SoundCollectionViewCell::downloadOrRemove()
{
    if (!currentChannel)
        return;
    // A copy is taken because the tile may show another sound by the time the download answers,
    // and because the delegate may reconfigure the tile during a removal. The work then still
    // concerns the sound that was chosen.
    const RadioItem sound = *currentChannel;
    // The stored mark is asked again at this moment and decides between removing and downloading;
    // the text of the menu row plays no part.
    if (SoundDownloads::isDownloaded(sound.channelID)) {
        SoundDownloads::remove(sound);
        didRemoveDownloadedSound(sound);
        return;
    }
    if (auto spinner = loadingIndicator.lock())
        spinner->startAnimating();
    // The download is stored even when the cell has gone meanwhile; only
    // the cell's own part is bound to it.
    SoundDownloads::download(sound,
        [sound, answered = kit::weakBind(*this, &SoundCollectionViewCell::didAnswerDownload)](
            std::optional<std::string> fileName) mutable {
            // Storing comes before the cell's answer: didDownloadSound sets the mark that
            // isDownloaded reads, and refreshMoreMenu asks for it next. In the other order the row
            // would still offer the download.
            if (fileName)
                didDownloadSound(sound, *fileName);
            answered(fileName.has_value());
        });
}

void SoundCollectionViewCell::didAnswerDownload(bool downloaded)
{
    // A failed download leaves the stored state as it was, so the menu row needs no rewrite. The
    // spinner stops in both cases.
    if (downloaded)
        refreshMoreMenu();
    if (auto spinner = loadingIndicator.lock())
        spinner->stopAnimating();
}

// Being static, it can reach no member of the cell and gets the sound and file name as arguments,
// which lets it run after the cell is gone.
void SoundCollectionViewCell::didDownloadSound(const RadioItem& sound, const std::string& fileName)
{
    SoundDownloads::record(sound, fileName);
    AudioDownloads::saveWaveformPicture(sound, fileName);
    Utils::showToast("Downloaded successful");
    AnaEvent::logEvent("soundvc-downloaded-item");
    ReloadFlags::shared().isShouldReload = true;
    if (CMSConfig::settings().isEnableShowTabbar)
        ShellOperations::shared().tabBadge("1", "RecordListVC");
}

// Called after SoundDownloads::remove has cleared the mark, so the refreshed row offers the
// download again.
void SoundCollectionViewCell::didRemoveDownloadedSound(const RadioItem& sound)
{
    Utils::showToast("Removed successful");
    refreshMoreMenu();
    // The favourite stays: only the download went. The owner decides whether
    // the sound leaves the list it shows.
    if (auto owner = delegate.lock())
        owner->reloadSoundDataWithSoundItem(sound);
}

// Rewrites the first row for the sound shown now, which after reuse need not be the one just
// downloaded. If the menu was never opened, a one-row model is created here, and showMoreMenu then
// uses it instead of building its own.
void SoundCollectionViewCell::refreshMoreMenu()
{
    if (!moreActionModel)
        moreActionModel = DPArrowMenuViewModels { std::make_shared<DPArrowMenuViewModel>() };
    if (moreActionModel->empty() || !currentChannel)
        return;
    bool downloaded = SoundDownloads::isDownloaded(currentChannel->channelID);
    auto& row = *moreActionModel->front();
    row.title = downloaded ? "Remove this sound" : "Download this sound";
    row.imageName = downloaded ? "trash" : "save";
}

void SoundCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    // In a 365 by 50 tile the middle is 25, so the play button sits at (5, 5) with a side of 40
    // and the next item starts at x 50.
    const double middle = area.height() / 2;
    double x = inset;
    if (auto play = btnPlay.lock())
        play->setFrame({ x, middle - buttonSide / 2, buttonSide, buttonSide });
    x += buttonSide + inset;
    if (auto thumb = imgThumb.lock()) {
        thumb->setFrame({ x, inset, area.height() - 2 * inset, area.height() - 2 * inset });
        // The picture is the height less two insets, so adding the full height leaves a gap of 10:
        // at height 50 it spans 50 to 90 and the texts start at 100.
        x += area.height();
    }
    const double right = area.width() - inset - buttonSide;
    if (auto download = btnDownload.lock())
        download->setFrame({ right, middle - buttonSide / 2, buttonSide, buttonSide });
    // The spinner shares the download button's frame, at x 320 in a 365 wide tile. The texts end
    // one inset before it, so they are 215 wide with a picture and 265 without.
    if (auto spinner = loadingIndicator.lock())
        spinner->setFrame({ right, middle - buttonSide / 2, buttonSide, buttonSide });
    if (auto title = lblTitle.lock())
        title->setFrame({ x, middle - 20, right - x - inset, 20 });
    if (auto subtitle = lblSubtitle.lock())
        subtitle->setFrame({ x, middle, right - x - inset, 18 });
}
