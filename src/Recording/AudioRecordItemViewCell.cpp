/*
 * Builds and runs one row of an audio file list, in the plain or the chooser look. registerNibs
 * names two builders, both going to loadNib, which lays out the views, wires the buttons and calls
 * awakeFromNib for the theme. configure then fills the row and keeps the item, and later taps
 * report that kept item to the delegate. Button tags carry state: 1 on play means the next tap
 * pauses, 1 on the chooser's check means chosen.
 */
#include "Recording/AudioRecordItemViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "Views/DPArrowMenu.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/WeakBind.h"
#include "kit/image/ImageIO.h"
#include "kit/image/NamedImage.h"
#include "kit/net/HttpClient.h"
#include "kit/net/Url.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace {

std::shared_ptr<kit::Label> makeLabel(const kit::Rect& frame, const kit::Font& font, kit::Color color)
{
    auto label = std::make_shared<kit::Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    return label;
}

} // namespace

AudioRecordItemViewCell::AudioRecordItemViewCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCell::Style::Default, std::move(reuseIdentifier))
{
}

DPArrowMenuViewModels AudioRecordItemViewCell::moreActions()
{
    // The third string is the type that didSelectMoreAction compares and reports, so a title can
    // change freely, while a changed type has to be changed in the code that handles it too.
    static const char* const rows[][3] = {
        { "Listen", "headphones", "listen" },
        { "Share", "share", "share" },
        { "Note", "edit", "note" },
        { "Rename", "rename", "rename" },
        { "Edit Audio", "audio-wave", "edit" },
        { "Audio Effects", "soundchange", "effect" },
        { "Remove", "trash", "remove" },
    };
    DPArrowMenuViewModels models;
    for (const auto& row : rows)
        models.push_back(std::make_shared<DPArrowMenuViewModel>(row[0], row[1], row[2]));
    return models;
}

void AudioRecordItemViewCell::registerNibs()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(nibName, false); });
    if (!kit::Nib::has(chooseNibName))
        kit::Nib::registerView(chooseNibName, [](kit::Responder*) { return loadNib(chooseNibName, true); });
}

std::shared_ptr<kit::View> AudioRecordItemViewCell::loadNib(const std::string& name, bool chooseLook)
{
    const auto& theme = CMSConfig::settings().themeStyle;
    const kit::Color text = theme.textColor.value_or(kit::Color::white());
    constexpr double width = 375;
    auto cell = std::make_shared<AudioRecordItemViewCell>(name);
    cell->setFrame({ 0, 0, width, rowHeight });
    cell->contentView()->setFrame(cell->bounds());

    auto container = std::make_shared<kit::View>(kit::Rect { 5, 5, width - 10, rowHeight - 10 });
    container->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    const double inner = container->bounds().width();
    // The container is 10 shorter than the row and the thumbnail keeps 8 above and below: 10 + 16
    // = 26. A row height of 90 would give a thumbnail 64 high and, at 16:9, about 113.8 wide.
    const double thumbHeight = rowHeight - 26;
    const double thumbWidth = thumbHeight * 16 / 9;

    auto thumbnail = std::make_shared<kit::ImageView>(kit::Rect { 8, 8, thumbWidth, thumbHeight });
    thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->layer().cornerRadius = 4;

    auto play = std::make_shared<kit::Button>(kit::Rect { 8 + (thumbWidth - 44) / 2, 8 + (thumbHeight - 44) / 2, 44, 44 });
    auto more = std::make_shared<kit::Button>(kit::Rect { inner - 48, (container->bounds().height() - 44) / 2, 44, 44 });
    more->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    more->setImage(kit::namedImage(chooseLook ? "circle.png" : "more.png"));

    const double textX = 8 + thumbWidth + 12;
    // Leaves 52 at the right: the more button begins 48 from the edge, which gives a gap of 4.
    // With the same row height of 90, 365 - 133.8 - 52 leaves about 179 for the text.
    const double textWidth = inner - textX - 52;
    const kit::Color secondary = colorWithBrightnessFactor(text, 0.6);
    auto title = makeLabel({ textX, 6, textWidth - 20, 22 }, appFont("-Regular", 15), text);
    auto note = std::make_shared<kit::ImageView>(kit::Rect { textX + textWidth - 16, 9, 16, 16 });
    note->setImage(kit::namedImage("note.png"));
    note->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    auto duration = makeLabel({ textX, 30, textWidth, 16 }, appFont("-Regular", 12), secondary);
    auto date = makeLabel({ textX, 48, textWidth / 2 + 30, 16 }, appFont("-Regular", 12), secondary);
    auto size = makeLabel({ textX + textWidth / 2 + 30, 48, textWidth / 2 - 30, 16 }, appFont("-Regular", 12), secondary);
    size->setTextAlignment(kit::TextAlignment::Right);
    size->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);

    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { thumbnail, play, title, note, duration, date, size, more })
        container->addSubview(view);
    cell->contentView()->addSubview(container);

    cell->vContainer = container;
    cell->imvThumbnail = thumbnail;
    cell->btnPlay = play;
    cell->btnMore = more;
    cell->lblAudioName = title;
    cell->imvNote = note;
    cell->lblTopicName = duration;
    cell->lblDate = date;
    cell->lblFileSize = size;
    cell->isChooseMode = false; // the chooser switches it on itself

    // A raw pointer, because the cell owns the buttons through its view tree, and a shared_ptr in
    // their actions would form a cycle that never frees the cell.
    auto* raw = cell.get();
    more->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control& sender) {
        raw->btnMore_Clicked(static_cast<kit::Button&>(sender));
    });
    play->addAction(kit::ControlEvent::TouchUpInside, [raw](kit::Control& sender) {
        raw->btnPlay_Clicked(static_cast<kit::Button&>(sender));
    });
    // Must follow the outlet assignments: awakeFromNib reaches the views through them and skips
    // one that is not set.
    cell->awakeFromNib();
    return cell;
}

void AudioRecordItemViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto container = vContainer.lock()) {
        container->layer().cornerRadius = 5;
        container->setClipsToBounds(true);
        container->setBackgroundColor(theme.bgColor);
    }
    contentView()->setBackgroundColor(theme.bgColorNavigationBar);
    for (const auto& weak : { lblDate, lblAudioName, lblTopicName }) {
        // Without a theme text colour the labels keep the colours from loadNib; the size label is
        // not in this list and keeps its dimmed one either way.
        if (auto label = weak.lock(); label && theme.textColor)
            label->setTextColor(*theme.textColor);
    }
}

// Cells are reused, so the texts, the note icon and the play button are written even when the item
// lacks a value; otherwise the previous row's content or pause mark would show through.
void AudioRecordItemViewCell::configure(const MediaItem& item)
{
    if (auto title = lblAudioName.lock())
        title->setText(item.title);
    if (auto date = lblDate.lock()) {
        date->setText(item.updateTime.value_or(""));
        date->setHidden(!item.updateTime);
    }
    if (auto duration = lblTopicName.lock()) {
        // A ready-made text wins over the number. Lengths under one second, such as the 0 stored
        // for an imported file of unknown length, show as blank.
        if (item.durationText)
            duration->setText(*item.durationText);
        else if (item.duration && *item.duration >= 1)
            duration->setText(Utils::formatDuration(*item.duration));
        else
            duration->setText("");
    }
    showThumbnail(item);
    if (auto size = lblFileSize.lock())
        size->setText(item.fileSizeText.value_or(""));
    if (auto note = imvNote.lock())
        note->setHidden(!item.note || item.note->empty());
    if (auto play = btnPlay.lock()) {
        play->setImage(kit::namedImage("play.png"));
        play->setTag(0);
    }
    m_currentMediaItem = item;
}

void AudioRecordItemViewCell::showThumbnail(const MediaItem& item)
{
    // A download for the row's earlier item must not land on this one.
    m_thumbnailLoad = {};
    auto thumbnail = imvThumbnail.lock();
    if (!thumbnail)
        return;
    // The picture saved under the item's id comes first, then the stock picture when the item has
    // no image address, and only then the address itself.
    if (auto saved = sharedMediaHelper().loadImage(item.mediaId)) {
        thumbnail->setImage(saved);
        return;
    }
    if (!item.imageUrl || item.imageUrl->empty()) {
        thumbnail->setImage(kit::namedImage(soundwavethumb));
        return;
    }
    loadThumbnail(*item.imageUrl);
}

void AudioRecordItemViewCell::loadThumbnail(const std::string& imageUrl)
{
    auto thumbnail = imvThumbnail.lock();
    if (!thumbnail)
        return;
    // Text without "http" anywhere in it counts as a file name, so "cover.png" is read from
    // Documents.
    if (imageUrl.find("http") == std::string::npos) {
        // A file name in Documents; a name with a path in it reads as missing.
        thumbnail->setImage(sharedMediaHelper().loadDocumentImage(imageUrl));
        return;
    }
    auto url = kit::Url::fromString(imageUrl);
    if (!url || !url->isHttp())
        return; // only web addresses are fetched; the old picture stays
    auto request = kit::HttpRequest::get(imageUrl);
    request.maxBodyBytes = thumbnailMaxBytes;
    request.timeoutSeconds = thumbnailTimeoutSeconds;
    const double scale = kit::Screen::main().scale();
    // The token is kept so that showThumbnail can drop this request when the cell takes another
    // item. A failed reply or an undecodable picture leaves the view unchanged.
    m_thumbnailLoad = kit::HttpClient::shared().send(std::move(request),
        kit::weakBind(thumbnail, [scale](kit::ImageView& view, kit::HttpResult result) {
            if (!result.ok())
                return;
            if (auto image = kit::decodeImage(result.reply.body, scale))
                view.setImage(std::move(image));
        }));
}

void AudioRecordItemViewCell::setChecked(bool checked)
{
    auto more = btnMore.lock();
    if (!more)
        return;
    more->setImage(kit::namedImage(checked ? "checked.png" : "circle.png"));
    more->setTag(checked ? 1 : 0);
}

void AudioRecordItemViewCell::btnMore_Clicked(kit::Button& sender)
{
    if (isChooseMode) {
        // The check shows the row's choice; tapping it is tapping the row,
        // so the list that owns the choice makes it (and the Done it shows).
        auto* table = tableView();
        if (auto path = table ? table->indexPathForCell(this) : std::nullopt) {
            table->userSelectRow(*path);
            return;
        }
        // Reached when the cell has no table or no index path in it: the check then flips by
        // itself, tag 0 to checked and 1 to unchecked.
        setChecked(sender.tag() == 0);
        return;
    }
    showMoreMenu(sender);
}

void AudioRecordItemViewCell::btnPlay_Clicked(kit::Button& sender)
{
    playClicked(sender);
}

void AudioRecordItemViewCell::showMoreMenu(kit::Button& sender)
{
    // Built on the first tap only; a list put in moreActionModel beforehand is used instead of the
    // default one.
    if (moreActionModel.empty())
        moreActionModel = moreActions();
    if (moreActionModel.empty())
        return;
    auto anchor = std::dynamic_pointer_cast<kit::View>(sender.shared_from_this());
    // The choice comes back later as an index, by when the cell may be gone; the weak binding then
    // drops it.
    DPArrowMenu::shared()->showArrowMenu(anchor, std::nullopt, moreActionModel,
        kit::weakBind(*this, [](AudioRecordItemViewCell& self, int index) { self.didSelectMoreAction(index); }),
        [] { });
}

void AudioRecordItemViewCell::didSelectMoreAction(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= moreActionModel.size())
        return;
    const auto& type = moreActionModel[static_cast<size_t>(index)]->type;
    if (!type)
        return;
    auto owner = delegate.lock();
    // Sharing goes through its own delegate call, with the cell passed along, and is logged only
    // when there is a delegate. Other types, such as "remove", go through the general call below.
    if (*type == "share") {
        if (owner) {
            owner->didSelectedShare(m_currentMediaItem, *this);
            AnaEvent::logEvent("audio-record-cell-share-clicked");
        }
        return;
    }
    if (owner)
        owner->didSelectedMoreAction(m_currentMediaItem, *type);
}

void AudioRecordItemViewCell::playClicked(kit::Button& sender)
{
    auto owner = delegate.lock();
    // Tag 0 is the play picture, so the tap asks to play (true); tag 1, set by
    // AudioFileList::fillRow on the playing row, asks to pause (false). Before configure there is
    // no item, and the tap does nothing.
    if (m_currentMediaItem && owner)
        owner->didClickedPlay(*m_currentMediaItem, sender.tag() == 0);
}
