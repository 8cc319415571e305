/*
 * Builds a sound tile in code and runs its menu, which can download, remove or play the sound
 * given to configure. The menu rows are made at the first opening and kept in moreActionModel;
 * after a download or removal the first row is replaced to match the new state. Downloading is
 * split in two: storing the file needs no cell, while the spinner and the menu row are touched
 * only through a weak binding. Both a stored download and a removal raise the shared reload flag.
 */
#include "Sounds/CarouselItemCollectionViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Sounds/SoundDownloads.h"
#include "Views/AppFont.h"
#include "Views/DPArrowMenu.h"
#include "Views/IconGlyph.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/image/NamedImage.h"

namespace {

constexpr double carouselInset = 4;
constexpr double moreSide = 30;

std::shared_ptr<DPArrowMenuViewModel> downloadRow(bool downloaded)
{
    // The row names what a tap will do, not the present state: a downloaded sound offers its
    // removal.
    return std::make_shared<DPArrowMenuViewModel>(downloaded ? "Remove this sound" : "Download this sound",
        downloaded ? "trash" : "save", std::nullopt);
}

} // namespace

CarouselItemCollectionViewCell::CarouselItemCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { 0, 0, 125, 125 })
{
}

std::shared_ptr<kit::View> CarouselItemCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<CarouselItemCollectionViewCell>();
    auto play = kit::Button::make();
    auto more = kit::Button::make();
    more->setImage(kit::namedImage("ic-more"));
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Regular", 13));
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setNumberOfLines(2);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>();
    // The cell's own fields are weak, so the content view has to hold these views once the local
    // pointers end.
    auto& content = *cell->contentView();
    content.addSubview(play);
    content.addSubview(title);
    content.addSubview(more);
    content.addSubview(spinner);
    cell->btnPlay = play;
    cell->btnMore = more;
    cell->lblTitle = title;
    cell->loadingIndicator = spinner;
    more->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(cell, [](CarouselItemCollectionViewCell& self, kit::Control&) { self.btnMore_Clicked(); }));
    // A tap on the play glyph goes on to the carousel's selection.
    play->setUserInteractionEnabled(false);
    // Has to follow the field assignments above, since awakeFromNib reaches the buttons through
    // them and skips a button it can't lock.
    cell->awakeFromNib();
    return cell;
}

void CarouselItemCollectionViewCell::awakeFromNib()
{
    const CMSSettings& settings = CMSConfig::settings();
    setBackgroundColor(settings.themeStyle.bgColor);
    if (auto play = btnPlay.lock())
        play->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 22));
    // Hiding the button takes away the way to the whole menu, the "Play" row included.
    if (auto more = btnMore.lock(); more && !settings.isEnableDownloadAudio)
        more->setHidden(true);
}

// A glyph missing from the icon font gives an empty title instead of an error.
std::string CarouselItemCollectionViewCell::idleGlyph() { return iconGlyph("volume-down").value_or(""); }

std::string CarouselItemCollectionViewCell::playingGlyph() { return iconGlyph("volume-up").value_or(""); }

void CarouselItemCollectionViewCell::configure(const RadioItem& sound)
{
    currentChannel = sound;
    auto textColor = CMSConfig::settings().themeStyle.textColor;
    if (auto title = lblTitle.lock()) {
        title->setText(sound.channelName);
        if (textColor)
            title->setTextColor(*textColor);
    }
    // Each configure puts the idle glyph back, so the playing glyph must be set after this call.
    if (auto play = btnPlay.lock()) {
        play->setTitleColor(textColor);
        play->setTitle(idleGlyph());
    }
}

void CarouselItemCollectionViewCell::btnMore_Clicked() { showMoreMenu(btnMore.lock()); }

void CarouselItemCollectionViewCell::showMoreMenu(const std::shared_ptr<kit::View>& sender)
{
    if (!currentChannel)
        return;
    // The row order is fixed by the callback below, which takes index 0 as download or remove and
    // index 1 as play.
    if (!moreActionModel)
        moreActionModel = DPArrowMenuViewModels { downloadRow(SoundDownloads::isDownloaded(currentChannel->channelID)),
            std::make_shared<DPArrowMenuViewModel>("Play", "play_small", std::nullopt) };
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, *moreActionModel,
        kit::weakBind(*this, [](CarouselItemCollectionViewCell& self, int index) {
            if (index == 0) {
                self.downloadOrRemove();
            } else if (index == 1 && self.currentChannel) {
                if (auto owner = self.delegage.lock())
                    owner->didSelectedPlaySoundItem(*self.currentChannel);
                // Logged for each choice of "Play", even when the delegate has gone.
                AnaEvent::logEvent("cell-audio-player-full");
            }
        }),
        [] { AnaEvent::logEvent("cell-audio-more-cancel"); });
}

void CarouselItemCollectionViewCell::downloadOrRemove()
{
    if (!currentChannel)
        return;
    // A copy, because the cell may be configured with another sound while the download is under
    // way.
    const RadioItem sound = *currentChannel;
    // The state is asked for again at the tap, so the action follows what is stored now and not
    // the text of the row.
    if (SoundDownloads::isDownloaded(sound.channelID)) {
        SoundDownloads::remove(sound);
        didRemoveDownloadedSound();
        return;
    }
    // Started before the request; didAnswerDownload stops it after success and failure alike.
    if (auto spinner = loadingIndicator.lock())
        spinner->startAnimating();
    // The download is stored even when the cell has gone meanwhile; only
    // the cell's own part is bound to it.
    SoundDownloads::download(sound,
        [sound, answered = kit::weakBind(*this, &CarouselItemCollectionViewCell::didAnswerDownload)](
            std::optional<std::string> fileName) mutable {
            // Recording comes before the cell's answer, because refreshMoreMenu asks
            // SoundDownloads for the state and has to find the new file there.
            if (fileName)
                didDownloadSound(sound, *fileName);
            answered(fileName.has_value());
        });
}

void CarouselItemCollectionViewCell::didDownloadSound(const RadioItem& sound, const std::string& fileName)
{
    SoundDownloads::record(sound, fileName);
    Utils::showToast("Downloaded successful");
    ReloadFlags::shared().isShouldReload = true;
    AnaEvent::logEvent("cell-audio-player-download");
}

void CarouselItemCollectionViewCell::didAnswerDownload(bool downloaded)
{
    // After a failure nothing was stored, so the row can stay as it is.
    if (downloaded)
        refreshMoreMenu();
    if (auto spinner = loadingIndicator.lock())
        spinner->stopAnimating();
}

void CarouselItemCollectionViewCell::didRemoveDownloadedSound()
{
    Utils::showToast("Removed successful");
    refreshMoreMenu();
    ReloadFlags::shared().isShouldReload = true;
    AnaEvent::logEvent("cell-audio-player-removed");
}

void CarouselItemCollectionViewCell::refreshMoreMenu()
{
    // Without a built menu there is nothing to replace, as the first opening reads the state
    // itself. The row is made for the sound the cell shows now, which may differ from the one just
    // downloaded.
    if (!moreActionModel || moreActionModel->empty() || !currentChannel)
        return;
    moreActionModel->front() = downloadRow(SoundDownloads::isDownloaded(currentChannel->channelID));
}

void CarouselItemCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    // In a 125 by 125 tile the play button is 117 by 81 at (4, 4), and the title starts right
    // under it at y 85, 36 high, leaving 4 points below.
    const kit::Rect area = contentView()->bounds();
    const double titleHeight = 36;
    if (auto play = btnPlay.lock())
        play->setFrame({ carouselInset, carouselInset, area.width() - 2 * carouselInset, area.height() - titleHeight - 2 * carouselInset });
    if (auto title = lblTitle.lock())
        title->setFrame({ carouselInset, area.height() - titleHeight - carouselInset, area.width() - 2 * carouselInset, titleHeight });
    // The spinner shares the top right corner with the more button, at x 95 in a tile 125 wide.
    const kit::Rect corner { area.width() - moreSide, 0, moreSide, moreSide };
    if (auto more = btnMore.lock())
        more->setFrame(corner);
    if (auto spinner = loadingIndicator.lock())
        spinner->setFrame(corner);
}
