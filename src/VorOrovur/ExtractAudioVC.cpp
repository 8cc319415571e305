#include "VorOrovur/ExtractAudioVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/QelUtils.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "VideoEditor/Models/VideoEditorModels.h"
#include "Views/LoadingOverlay.h"
#include "VorOrovur/ImportAudioViewController.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Queue.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>
#include <iostream>

void ExtractAudioVC::registerScene()
{
    kit::Storyboard::registerClass<ExtractAudioVC>(storyboardName, identifier);
}

std::shared_ptr<ExtractAudioVC> ExtractAudioVC::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<ExtractAudioVC>(identifier))
        return made;
    return std::make_shared<ExtractAudioVC>();
}

std::weak_ptr<ExtractAudioVC> ExtractAudioVC::weakSelf()
{
    return std::dynamic_pointer_cast<ExtractAudioVC>(sharedController());
}

const std::vector<PlaylistItem>& ExtractAudioVC::audioFileFormatItems()
{
    if (!m_formatItems)
        m_formatItems = loadBundledSectionItems("audioFileFormatItems").value_or(std::vector<PlaylistItem> {});
    return *m_formatItems;
}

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
    return Utils::sanitizeFileName(QelUtils::currentDateString()) + "." + chosen;
}

void ExtractAudioVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupUI();
    if (videoAsset) {
        updateOutputFileName(std::nullopt);
        m_cover = LoadingOverlay::shared().showDimOverlay(*view());
        auto weak = weakSelf();
        VideoEditorModels::fetchVideoURL(*videoAsset, [weak](std::optional<std::filesystem::path> url) {
            kit::mainQueue().async([weak, url] {
                if (auto self = weak.lock())
                    self->didFetchVideoURL(url);
            });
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

void ExtractAudioVC::didFetchVideoURL(const std::optional<std::filesystem::path>& url)
{
    if (url) {
        std::cout << "vURL = " << url->string() << std::endl;
        m_videoURL = url;
        if (auto from = lblFrom())
            from->setText(url->filename().string());
    }
    m_cover.hide();
}

void ExtractAudioVC::updateOutputFileName(const std::optional<std::string>& format)
{
    if (auto to = lblTo())
        to->setText(outputFileName(format));
}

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

void ExtractAudioVC::btnExport_Clicked()
{
    exportAudio();
    AnaEvent::logEvent("btnExport_Clicked");
}

void ExtractAudioVC::exportAudio()
{
    auto to = lblTo();
    if (!videoAsset || !to || to->text().empty())
        return;
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    const auto format = audioExportFormat(m_outputFormat).value_or(AudioExportFormat::M4A);
    auto weak = weakSelf();
    sharedMediaHelper().extractAudioFromLibraryVideo(to->text(), *videoAsset, format,
        [weak](std::optional<std::filesystem::path> url) {
            kit::mainQueue().async([weak, url] {
                if (auto self = weak.lock())
                    self->didExportAudio(url);
            });
        });
}

void ExtractAudioVC::didExportAudio(const std::optional<std::filesystem::path>& url)
{
    m_cover.hide();
    if (!url) {
        Utils::showAlert("Export Audio Error", "Can not export audio from this type. Please try others!");
        AnaEvent::logEvent("extract-audio-fail");
        return;
    }
    openImportAudio(*url);
}

void ExtractAudioVC::openImportAudio(const std::filesystem::path& url)
{
    PlaylistItem item;
    if (auto field = txtFileName(); field && !field->text().empty())
        item.title = field->text();
    if (auto to = lblTo(); to && !to->text().empty())
        item.key = to->text();
    item.type = "audiofromvideo";
    auto importer = ImportAudioViewController::instantiate();
    importer->audioURL = url;
    importer->sectionItem = item;
    if (auto navigation = navigationController())
        navigation->push(importer, true);
}

void ExtractAudioVC::btnPlayVideo_Clicked()
{
    if (!videoAsset)
        return;
    VideoEditorModels::fetchVideoItem(*videoAsset, [](std::optional<VideoItem> item) {
        if (!item)
            return;
        kit::mainQueue().async([video = *item] { ShellOperations::shared().playInSystemPlayer(video); });
    });
}
