/*
 * Turns the soundtrack of one library video into an audio file and passes it to the importer.
 * Loading the screen fills in the titles and output name, then asks for the video's URL, which
 * serves to show the source name. Choosing a format rewrites the output name and the stored format
 * together, and the export reads both. Fetch and export answers hop to the main queue and reach
 * the screen through a weak reference, and each handler takes down the cover shown while waiting.
 * The video must be set before the view loads, because that is when these texts are made.
 */
#include "VorOrovur/ExtractAudioVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/QelUtils.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Video/VideoPlayer.h"
#include "VideoEditor/Models/VideoEditorModels.h"
#include "Views/AppFont.h"
#include "Views/LoadingOverlay.h"
#include "Views/NibParts.h"
#include "VorOrovur/ImportAudioViewController.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

void ExtractAudioVC::registerScene()
{
    kit::Storyboard::registerClass<ExtractAudioVC>(storyboardName, identifier);
}

// Registers the scene on first use, so callers need no setup, and falls back to a directly built
// controller when the storyboard yields none.
std::shared_ptr<ExtractAudioVC> ExtractAudioVC::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<ExtractAudioVC>(identifier))
        return made;
    return std::make_shared<ExtractAudioVC>();
}

// Gives callbacks a reference that does not keep a closed screen alive while a fetch or an export
// is still running.
std::weak_ptr<ExtractAudioVC> ExtractAudioVC::weakSelf()
{
    return std::dynamic_pointer_cast<ExtractAudioVC>(sharedController());
}

// Reads the bundled list once and keeps it. A failed read is kept too, as an empty list, so it is
// not tried again.
const std::vector<PlaylistItem>& ExtractAudioVC::audioFileFormatItems()
{
    if (!m_formatItems)
        m_formatItems = loadBundledSectionItems("audioFileFormatItems").value_or(std::vector<PlaylistItem> {});
    return *m_formatItems;
}

// Also records the chosen format in m_outputFormat, so calling this changes what the next export
// writes. The requested key is tried first, then the stored one, then the default; with an empty
// format list both checks fail and the default is used. The date is read on each call, so choosing
// another format also renews that part of the name.
std::string ExtractAudioVC::outputFileName(const std::optional<std::string>& format)
{
    // Only a key the picker offers and the exporter can write names a file.
    const auto& items = audioFileFormatItems();
    const auto offered = [&](const std::string& key) {
        return audioExportFormat(key)
            && std::any_of(items.begin(), items.end(), [&](const PlaylistItem& item) { return item.key == key; });
    };
    std::string chosen = MediaFormatView::defaultFormat;
    if (format && offered(*format))
        chosen = *format;
    else if (const std::string stored = MediaFormatView::storedFormat(items); offered(stored))
        chosen = stored;
    m_outputFormat = chosen;
    // Only the date text is sanitized; the dot and the format key are added afterwards.
    return Utils::sanitizeFileName(QelUtils::currentDateString()) + "." + chosen;
}

// Without a video the screen still opens, but with no output name, and the export then does
// nothing.
void ExtractAudioVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupUI();
    if (videoAsset) {
        updateOutputFileName(std::nullopt);
        m_cover = LoadingOverlay::shared().showDimOverlay(*view());
        VideoEditorModels::fetchVideoURL(*videoAsset,
            [fetched = kit::weakBind(weakSelf(), &ExtractAudioVC::didFetchVideoURL)](std::optional<std::filesystem::path> url) {
                // Everything is captured by value because the answer arrives after this method has
                // returned. The hop to the main queue comes before the handler touches any label.
                kit::mainQueue().async([fetched, url]() mutable { fetched(url); });
            });
    }
    ShellOperations::shared().trackScreen("extract-audio", "open");
}

void ExtractAudioVC::setupUI()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (auto header = headerView())
        header->setBackgroundColor(theme.bgColorNavigationBar);
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    auto field = txtFileName();
    if (field && theme.highlightColor)
        field->textColor = *theme.highlightColor;
    // The video's creation date serves as both the header title and the first value of the
    // editable title, so an untouched field still gives the imported track a name.
    if (videoAsset) {
        kit::DateFormatter formatter;
        formatter.setDateStyle(kit::DateFormatter::Style::Long);
        formatter.setTimeStyle(kit::DateFormatter::Style::Short);
        formatter.setDoesRelativeDateFormatting(true);
        const std::string text = formatter.string(videoAsset->creationDate);
        if (auto header = headerView())
            if (auto title = header->lblHeaderTitle())
                title->setText(text);
        if (field)
            field->setText(text);
    }
    if (field)
        field->setDelegate(std::dynamic_pointer_cast<kit::TextFieldDelegate>(sharedController()));
    if (auto picker = mediaFileFormatView()) {
        picker->delegate = std::dynamic_pointer_cast<MediaFormatViewDelegate>(sharedController());
        picker->setDataItems(audioFileFormatItems());
    }
    if (auto button = btnExport()) {
        button->setBackgroundColor(theme.highlightColor);
        if (theme.textColor)
            button->setTitleColor(*theme.textColor, kit::ControlState::Normal);
    }
}

// The cover is removed whether or not a URL came. On failure the source label stays as it was, and
// export is still possible because it works from the asset and not from this URL.
void ExtractAudioVC::didFetchVideoURL(const std::optional<std::filesystem::path>& url)
{
    if (url) {
        KIT_LOG_INFO() << "vURL = " << url->string();
        m_videoURL = url;
        if (auto from = lblFrom())
            from->setText(url->filename().string());
    }
    m_cover.hide();
}

// The label is more than display: the export takes its file name from this text, so it must hold a
// bare name with extension.
void ExtractAudioVC::updateOutputFileName(const std::optional<std::string>& format)
{
    if (auto to = lblTo())
        to->setText(outputFileName(format));
}

// A key that cannot be used falls through to the stored or default format, so the label shows what
// will really be written, while the event logs the key that was tapped.
void ExtractAudioVC::didSelectedMediaFormat(const PlaylistItem& item)
{
    updateOutputFileName(item.key);
    AnaEvent::logEvent("media-type-selected-" + item.key);
}

bool ExtractAudioVC::textFieldShouldReturn(kit::TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// The event counts taps, so it is logged even when the export returns early.
void ExtractAudioVC::btnExport_Clicked()
{
    exportAudio();
    AnaEvent::logEvent("btnExport_Clicked");
}

// Needs a video and a non-empty output name. The name and m_outputFormat were set in the same
// call, so the extension and the written format agree.
void ExtractAudioVC::exportAudio()
{
    auto to = lblTo();
    if (!videoAsset || !to || to->text().empty())
        return;
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    const auto format = audioExportFormat(m_outputFormat).value_or(AudioExportFormat::M4A);
    sharedMediaHelper().extractAudioFromLibraryVideo(to->text(), *videoAsset, format,
        [exported = kit::weakBind(weakSelf(), &ExtractAudioVC::didExportAudio)](std::optional<std::filesystem::path> url) {
            kit::mainQueue().async([exported, url]() mutable { exported(url); });
        });
}

void ExtractAudioVC::didExportAudio(const std::optional<std::filesystem::path>& url)
{
    // Comes before the result is checked, so that neither the alert nor the importer appears with
    // the screen still covered.
    m_cover.hide();
    if (!url) {
        Utils::showAlert("Export Audio Error", "Can not export audio from this type. Please try others!");
        AnaEvent::logEvent("extract-audio-fail");
        return;
    }
    openImportAudio(*url);
}

// Title and key have separate sources: the title is the user's text, the key is the output file
// name with its extension. An empty text leaves that part of the item at its default.
void ExtractAudioVC::openImportAudio(const std::filesystem::path& url)
{
    PlaylistItem item;
    if (auto field = txtFileName(); field && !field->text().empty())
        item.title = field->text();
    if (auto to = lblTo(); to && !to->text().empty())
        item.key = to->text();
    item.type = "audiofromvideo";
    auto importer = ImportAudioViewController::instantiate();
    // The importer gets its input before the push, so it is complete by the time it goes on
    // screen.
    importer->audioURL = url;
    importer->sectionItem = item;
    if (auto navigation = navigationController())
        navigation->push(importer, true);
}

// The callback uses nothing of this screen, so it needs no weak reference, and playback can start
// even if the screen has closed meanwhile. A failed fetch ends silently.
void ExtractAudioVC::btnPlayVideo_Clicked()
{
    if (!videoAsset)
        return;
    VideoEditorModels::fetchVideoItem(*videoAsset, [](std::optional<VideoItem> item) {
        if (!item)
            return;
        kit::mainQueue().async([video = *item] { VideoPlayer::shared()->playInSystemPlayer(video); });
    });
}

// The extractor's scene: the header bar, the title field, the source and
// output names, the format picker, and the play-video and Export buttons.
// Frames are set in viewDidLayoutSubviews.
namespace {

constexpr double extractMargin = 16;
constexpr double rowHeight = 24;
constexpr double extractButtonHeight = 44;

} // namespace

// Root's subviews own the controls; the members only watch them. Theme colours for the header,
// title field and Export button are applied later, in setupUI.
void ExtractAudioVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto field = std::make_shared<kit::TextField>();
    field->font = appFont("-Regular", 16);
    auto from = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Left);
    auto to = makeLabel(appFont("-Regular", 13), kit::TextAlignment::Left);
    for (const auto& label : { from, to })
        label->setTextColor(themedTextColor());
    auto picker = std::make_shared<MediaFormatView>();
    auto play = makeGlyphButton("circle-play", 28, themedTextColor());
    auto exportButton = kit::Button::withTitle("Export");
    exportButton->titleLabel()->setFont(appFont("-Semibold", 15));
    exportButton->layer().cornerRadius = extractButtonHeight / 2;
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { header, field, from, to, picker, play, exportButton })
        root->addSubview(view);
    play->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnPlayVideo_Clicked(); });
    exportButton->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnExport_Clicked(); });
    m_headerView = header;
    m_txtFileName = field;
    m_lblFrom = from;
    m_lblTo = to;
    m_formatView = picker;
    m_btnPlayVideo = play;
    m_btnExport = exportButton;
}

// Walks y down the screen, advancing by fixed heights even if a view is missing, so the rest keep
// their places. With no header y starts at 64 + 16 = 80, the field and play button end at 116, the
// two names fill 132 to 180, and the picker starts at 196.
void ExtractAudioVC::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    auto header = headerView();
    double y = (header ? header->frame().maxY() : 64) + extractMargin;
    // The 44 taken off makes room for the 36-point play button and a gap of 8: at width 375 the
    // field ends at 315 and the button starts at 323.
    if (auto field = txtFileName())
        field->setFrame({ extractMargin, y, width - 2 * extractMargin - 44, 36 });
    if (auto play = m_btnPlayVideo.lock())
        play->setFrame({ width - extractMargin - 36, y, 36, 36 });
    y += 36 + extractMargin;
    if (auto from = lblFrom())
        from->setFrame({ extractMargin, y, width - 2 * extractMargin, rowHeight });
    y += rowHeight;
    if (auto to = lblTo())
        to->setFrame({ extractMargin, y, width - 2 * extractMargin, rowHeight });
    y += rowHeight + extractMargin;
    if (auto picker = mediaFileFormatView())
        picker->setFrame({ 0, y, width, MediaFormatView::height });
    y += MediaFormatView::height + extractMargin;
    if (auto button = btnExport())
        button->setFrame({ extractMargin, y, width - 2 * extractMargin, extractButtonHeight });
}
