/*
 * Turns a list of matches into slide pictures, joins them with one music track into a video, and
 * lets the user watch or share the result. Once the view has loaded, renderSlide and captureSlide
 * take turns until each match has its picture; slidesDrawn then sets the built-in track and, a
 * second later, the music controls appear. The play button starts makeVideo, whose answer reaches
 * handleExportResult and stores m_resultURL; from then on the same button plays the video.
 * Callbacks that may come late hold the screen weakly. m_imageItems and matchItems share one
 * index, which the preview and image sharing rely on.
 */
#include "VideoEditor/MakeScoreVideoVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/MediaItem.h"
#include "Core/MediaPlaylistKey.h"
#include "Core/PlaylistItem.h"
#include "Core/QelCoreDataModel.h"
#include "Core/QelUtils.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Video/VideoPlayer.h"
#include "VideoEditor/MakerShell.h"
#include "VideoEditor/SlideMatchViewCell.h"
#include "VideoEditor/VideoEditorNibs.h"
#include "VideoEditor/VideoGenerator.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "VorOrovur/AudioListViewController.h"
#include "VorOrovur/MediaHelper/MediaHelper.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

namespace {

const char* const backgrounds[] = {"stadiumbg.jpg", "stadium1.png", "stadium2.jpg"};

void setVisible(const std::shared_ptr<kit::View>& view, bool visible)
{
    if (view)
        view->setHidden(!visible);
}

} // namespace

void MakeScoreVideoVC::registerScene() { kit::Storyboard::registerClass<MakeScoreVideoVC>(storyboardName, identifier); }

std::shared_ptr<MakeScoreVideoVC> MakeScoreVideoVC::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<MakeScoreVideoVC>(identifier))
        return made;
    return std::make_shared<MakeScoreVideoVC>();
}

// Gives the callbacks a weak pointer of this class, made from the controller's shared pointer.
// Binding through it means that a pending timer, logo wait or export does not keep a closed screen
// alive.
std::weak_ptr<MakeScoreVideoVC> MakeScoreVideoVC::weakSelf()
{
    return std::dynamic_pointer_cast<MakeScoreVideoVC>(sharedController());
}

// The pictures repeat in turn: indexes 0, 1 and 2 take one each and index 3 starts again with the
// first. renderSlide and showMatch pass the same index, so the preview has the same background as
// the slide in the video.
std::string MakeScoreVideoVC::backgroundName(size_t index) { return backgrounds[index % std::size(backgrounds)]; }

void MakeScoreVideoVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    if (auto header = headerView())
        if (auto title = header->lblHeaderTitle())
            title->setText("Matches Video");
    view()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar.value_or(kit::Color::black()));
    if (auto message = lblMessage())
        message->setText("Loading matches data...");
    setReady(false);
    // The media libraries load while the slides are drawn, not when the video
    // starts, and the built-in music's sound is made meanwhile.
    VideoGenerator::warmUp();
    // matchItems must be set before the view loads, since this is where the drawing starts. The
    // sound is requested first, so that it can be made while the slides wait for their logos.
    if (matchItems) {
        if (auto track = sharedMediaHelper().bundledAudioURL(builtInTrack))
            makeSoundAhead(*track);
        renderSlide(0);
    }
    MakerShell::trackScreen("make-score-video", "open");
}

// Draws the slides one after another on the single slide view that is also on screen. The next
// match is not configured until the previous picture is stored; an index past the end finishes the
// run.
void MakeScoreVideoVC::renderSlide(size_t index)
{
    auto slide = matchView();
    if (!matchItems || !slide)
        return;
    if (index >= matchItems->size())
        return slidesDrawn();
    slide->configure((*matchItems)[index]);
    slide->setBackgroundImage(backgroundName(index));
    m_currentMatchIndex = static_cast<int>(index);
    // Logos arrive after configure, so the picture is taken when they have settled or when
    // logoWaitSeconds is over. One logo that never loads therefore delays a slide but does not
    // stop the run.
    slide->whenLogosSettled(logoWaitSeconds,
        kit::weakBind(weakSelf(), [index](MakeScoreVideoVC& self) { self.captureSlide(index); }));
}

void MakeScoreVideoVC::captureSlide(size_t index)
{
    auto slide = matchView();
    // A missing slide view and a failed drawing are treated alike. The run ends here, so
    // m_imageItems is then shorter than matchItems and slidesDrawn is not reached.
    auto image = slide ? slide->render() : nullptr;
    if (!image)
        return showFailure("Could not draw the match slides");
    // Appending before the next slide starts keeps picture i with match i, which shareImage needs
    // for its names.
    m_imageItems.push_back(std::move(image));
    renderSlide(index + 1);
}

void MakeScoreVideoVC::slidesDrawn()
{
    setVisible(lblMessage(), false);
    if (auto play = btnPlayVideo())
        play->setTitle("Make Video", kit::ControlState::Normal);
    // The preview starts where the video does: the first slide.
    m_currentMatchIndex = 0;
    showMatch(0);
    auto track = sharedMediaHelper().bundledAudioURL(builtInTrack);
    if (!track) {
        KIT_LOG_INFO() << "Can not load audio url";
        return;
    }
    // The track is known from here on, but the play button stays hidden until the timer has called
    // showMusicReady.
    m_audioURL = *track;
    m_waveformTimer = kit::Timer::scheduled(1, false,
        kit::weakBind(weakSelf(), [url = *track](MakeScoreVideoVC& self, kit::Timer&) { self.showAudioWaveform(url); }));
}

void MakeScoreVideoVC::showAudioWaveform(const std::filesystem::path& url)
{
    if (auto wave = soundWaveView()) {
        wave->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar.value_or(kit::Color::black()));
        wave->showWaveform(url, wave->bounds());
    }
    // Called even when there is no wave view, because this step is also what shows the play button
    // and ends the busy state.
    showMusicReady();
}

// The state in which a video can be made: music controls and play button are shown, share buttons
// are hidden. It differs from setReady(true), which shows the share buttons too. It also serves as
// the way back when making a video could not start or failed.
void MakeScoreVideoVC::showMusicReady()
{
    for (const auto& shown : std::initializer_list<std::shared_ptr<kit::View>> {
             soundWaveView(), btnMoreAudio(), lblAudio(), btnPlayVideo(), toolView()})
        setVisible(shown, true);
    for (const auto& hidden : std::initializer_list<std::shared_ptr<kit::View>> {
             lblMessage(), btnShare(), btnShareSocial(), m_imgSocialShare.lock()})
        setVisible(hidden, false);
    if (auto play = btnPlayVideo())
        play->setTitle("Make Video", kit::ControlState::Normal);
    if (auto indicator = activityIndicator()) {
        indicator->stopAnimating();
        indicator->setHidden(true);
    }
}

void MakeScoreVideoVC::chooseAudio()
{
    // The observer is registered once and kept. A second registration on the next tap would run
    // didChooseAudio twice for one choice.
    if (!m_audioObserver)
        m_audioObserver = kit::NotificationCenter::defaultCenter().addObserver(audioChosenNotification,
            kit::weakBind(weakSelf(), [](MakeScoreVideoVC& self, const kit::Notification& note) { self.didChooseAudio(note); }));
    auto chooser = kit::Storyboard("Vororovur").instantiate<AudioListViewController>("AudioListViewController");
    if (!chooser)
        return;
    // The video takes one music track.
    chooser->isChooseMultiple = false;
    present(chooser, true);
}

void MakeScoreVideoVC::didChooseAudio(const kit::Notification& notification)
{
    // The object is a list of media items, each with at least "fileName" (in
    // Documents) or "fileURL" (a full path).
    const kit::Json& items = notification.object;
    // A payload of another shape, or an empty list, leaves the current track as it was. From a
    // longer list just the first item is used.
    if (!items.is_array() || items.empty() || !items.front().is_object())
        return;
    const kit::Json& first = items.front();
    MediaItem item;
    if (auto path = first.find("fileURL"); path != first.end() && path->is_string())
        item.fileURL = std::filesystem::path(path->get<std::string>());
    if (auto name = first.find("fileName"); name != first.end() && name->is_string())
        item.fileName = name->get<std::string>();
    // A full path wins over a file name when the item has both.
    std::optional<std::filesystem::path> url = item.fileURL;
    if (!url)
        url = kit::AppPaths::documentPath(item.fileName); // one plain name inside Documents, or none
    if (!url)
        return;
    m_audioURL = *url;
    // Sound made for the former track is of no use to the new one, so it is requested again right
    // after the choice.
    makeSoundAhead(*url);
    if (auto wave = soundWaveView())
        wave->showMediaItem(item);
}

void MakeScoreVideoVC::makeSoundAhead(const std::filesystem::path& music)
{
    // The video's length once every chosen match has its slide (as makeVideo counts it).
    if (matchItems)
        m_soundAhead = VideoGenerator::shared().makeSoundAhead(music, secondsPerSlide * static_cast<double>(matchItems->size()));
}

// Switches the whole screen between busy and finished: false shows the spinner and the message and
// hides the controls, true does the reverse. It also shows the music strip and the share buttons,
// so callers that want less must hide them afterwards.
void MakeScoreVideoVC::setReady(bool ready)
{
    if (auto indicator = activityIndicator()) {
        indicator->setHidden(ready);
        if (ready)
            indicator->stopAnimating();
        else
            indicator->startAnimating();
    }
    setVisible(lblMessage(), !ready);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             btnPlayVideo(), btnShare(), btnShareSocial(), m_imgSocialShare.lock(), toolView()})
        setVisible(view, ready);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {soundWaveView(), btnMoreAudio(), lblAudio()})
        setVisible(view, ready);
}

// Puts the reason in the message label and stops the spinner, but leaves the buttons as they are;
// callers decide whether the user can try again.
void MakeScoreVideoVC::showFailure(const std::string& message)
{
    if (auto indicator = activityIndicator()) {
        indicator->stopAnimating();
        indicator->setHidden(true);
    }
    if (auto label = lblMessage()) {
        label->setText(message);
        label->setHidden(false);
    }
}

void MakeScoreVideoVC::playOrMakeVideo()
{
    // A finished video takes precedence, so after one success this button plays it and does not
    // make another.
    if (m_resultURL) {
        VideoItem item;
        item.videoTitle = "";
        item.videoURL = "file://" + m_resultURL->string();
        item.videoId = "schedule video";
        VideoPlayer::shared()->playInSystemPlayer(item);
        return;
    }
    // Ignores a tap while an export is running, since a second run would change the settings and
    // the output name under the first.
    if (m_making)
        return;
    setReady(false);
    // The text is set after setReady(false), which shows the label but leaves its words from the
    // loading stage.
    if (auto label = lblMessage())
        label->setText("Exporting Video...");
    makeVideo();
}

void MakeScoreVideoVC::makeVideo()
{
    if (!m_audioURL) {
        KIT_LOG_INFO() << "Has not audio file";
        // playOrMakeVideo has already switched to the busy state, so it must be undone here or the
        // controls would stay hidden.
        showMusicReady();
        return;
    }
    // One name serves as the generator's output name and later as the media id and file name in
    // saveMadeVideo, so it is carried along into the result callback.
    std::string fileName = QelUtils::randomString(5);
    // Each picture gets secondsPerSlide, so the video stops with the last slide even when the
    // music is longer.
    const double limit = secondsPerSlide * static_cast<double>(m_imageItems.size());
    VideoGenerator::updateSettings([&](VideoGeneratorSettings& settings) {
        settings.outputFileName = fileName;
        settings.rescaleSingleImage = false;
        settings.videoLengthLimit = limit;
    });
    // Set before the call, so that an answer arriving during generate would still leave the flag
    // cleared.
    m_making = true;
    VideoGenerator::shared().generate(m_imageItems, {*m_audioURL}, VideoGeneratorType::singleAudioMultipleImage,
        [](const VideoGeneratorProgress& progress) {
            KIT_LOG_INFO() << "progress " << progress.completedUnitCount << "/" << progress.totalUnitCount;
        },
        kit::weakBind(weakSelf(), [fileName](MakeScoreVideoVC& self, VideoGeneratorResult result) {
            self.handleExportResult(std::move(result), fileName);
        }));
}

void MakeScoreVideoVC::handleExportResult(VideoGeneratorResult result, const std::string& fileName)
{
    // Cleared before the outcome is looked at, so that a tap can start a new attempt after a
    // failure as well.
    m_making = false;
    if (!result.succeeded()) {
        KIT_LOG_ERROR() << result.error()->localizedDescription();
        // The order matters: showMusicReady hides the message label and showFailure shows it again
        // with the error. m_resultURL stays unset, so the next tap makes the video again.
        showMusicReady();
        showFailure("Could not make the video. Try again.");
        if (auto play = btnPlayVideo())
            play->setHidden(false);
        return;
    }
    m_resultURL = *result.url();
    if (auto play = btnPlayVideo())
        play->setTitle("Watch Video", kit::ControlState::Normal);
    // This shows the music strip along with the share buttons. The loop after it hides the strip
    // again, because the music of a finished video can no longer be changed.
    setReady(true);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {soundWaveView(), btnMoreAudio(), lblAudio()})
        setVisible(view, false);
    saveMadeVideo(fileName, *m_resultURL);
    Utils::showToast("Exported Video Successful");
    KIT_LOG_INFO() << "video url = " << m_resultURL->string();
    if (CMSConfig::settings().isEnableShowTabbar)
        MakerShell::setTabBadge("1", "VideoFilesVC");
}

// Records the finished video in the media store under the "makevideo" playlist, so that it is
// listed like other media. It stores the file's name and not its full path; the path is used just
// to read the size.
void MakeScoreVideoVC::saveMadeVideo(const std::string& fileName, const std::filesystem::path& path)
{
    PlaylistItem playlist;
    playlist.title = "Make Video";
    playlist.type = "makevideo";
    // The key is derived from the playlist's fields, so title and type must be filled in before
    // this call.
    std::string key = mediaPlaylistKey(playlistKeyDefault, playlist);
    MediaItem item;
    item.title = QelUtils::currentDateString();
    item.mediaId = fileName;
    item.fileName = fileName + ".m4v";
    item.playlistId = key;
    item.duration = 0;
    item.type = "makevideo";
    item.fileSize = sharedMediaHelper().fileSize(path);
    item.fileSizeText = MediaHelper::fileSizeText(*item.fileSize);
    QelCoreDataModel::shared().addMediaItem(item);
}

void MakeScoreVideoVC::moveMatch(int senderTag)
{
    // Tag 1 is the previous button and any other tag moves forward. The result is held at the
    // ends: from the last of 5 matches, index 4 goes to 5 and back to 4.
    int index = m_currentMatchIndex + (senderTag == 1 ? -1 : 1);
    if (index < 0)
        index = 0;
    if (matchItems && index >= static_cast<int>(matchItems->size()))
        index = static_cast<int>(matchItems->size()) - 1;
    m_currentMatchIndex = index;
    showMatch(index);
}

// Fills the slide view for the preview alone; the pictures in m_imageItems are not drawn again. An
// index outside the list leaves the slide unchanged, but the counter is still refreshed.
void MakeScoreVideoVC::showMatch(int index)
{
    if (!matchItems)
        return;
    if (index >= 0 && index < static_cast<int>(matchItems->size())) {
        if (auto slide = matchView()) {
            slide->configure((*matchItems)[static_cast<size_t>(index)]);
            slide->setBackgroundImage(backgroundName(static_cast<size_t>(index)));
        }
    }
    updateIndexLabel();
}

void MakeScoreVideoVC::updateIndexLabel()
{
    // The index is zero-based and the label counts from one: index 1 with 5 pictures reads "2/5".
    // The total is the number of pictures drawn so far, not the number of matches.
    if (auto label = lblIndex())
        label->setText(std::to_string(m_currentMatchIndex + 1) + "/" + std::to_string(m_imageItems.size()));
}

void MakeScoreVideoVC::shareVideo()
{
    if (auto indicator = activityIndicator()) {
        indicator->setHidden(false);
        indicator->startAnimating();
    }
    if (!m_resultURL)
        return;
    std::string subject;
    // Names at most the first four matches. Each adds its own separator, so two matches give "A vs
    // B, C vs D, "; a missing team name becomes empty text.
    if (matchItems)
        for (size_t i = 0; i < matchItems->size() && i < 4; ++i)
            subject += (*matchItems)[i].team_A_name.value_or("") + " vs " + (*matchItems)[i].team_B_name.value_or("") + ", ";
    share(subject, true, "Shared Video Successful", "share-match-video-error", "share-match-video-present");
}

void MakeScoreVideoVC::shareImage()
{
    if (auto indicator = activityIndicator()) {
        indicator->setHidden(false);
        indicator->startAnimating();
    }
    // The picture comes from m_imageItems and the names from matchItems, and the first may be
    // shorter, so the index is checked against both. The test for a negative index comes first
    // because the cast would turn it into a huge number.
    if (!matchItems || m_currentMatchIndex < 0 || static_cast<size_t>(m_currentMatchIndex) >= m_imageItems.size()
        || static_cast<size_t>(m_currentMatchIndex) >= matchItems->size())
        return;
    const Match& match = (*matchItems)[static_cast<size_t>(m_currentMatchIndex)];
    share(match.team_A_name.value_or("") + " vs " + match.team_B_name.value_or(""), false, "Shared successful",
        "share-match-image-error", "share-match-image-present");
}

// Shared by both buttons. It reads m_resultURL or the current picture without testing them, so
// callers must have checked that the video exists or that the index is in range.
void MakeScoreVideoVC::share(std::string subject, bool video, const char* successText, const char* errorAction,
    const char* presentAction)
{
    std::vector<kit::ActivityItem> items {kit::ActivityItem::makeText(subject)};
    if (video)
        items.push_back(kit::ActivityItem::makeFile(m_resultURL->string()));
    else
        items.push_back(kit::ActivityItem::makeImage(m_imageItems[static_cast<size_t>(m_currentMatchIndex)]));
    auto sheet = std::make_shared<kit::ActivityViewController>(std::move(items));
    sheet->subject = subject;
    // On iPad the share sheet opens as a popover and needs a view to point at; the same button
    // serves for video and picture.
    if (isIPad()) {
        if (auto button = btnShare()) {
            sheet->modalPresentationStyle = kit::ModalPresentationStyle::Popover;
            sheet->popoverPresentation.sourceView = button;
            sheet->popoverPresentation.sourceRect = button->frame();
        }
    }
    std::string success = successText;
    std::string error = errorAction;
    // The handler captures copied strings and not the screen, so it can run after the screen has
    // gone.
    sheet->setCompletion([success, error](std::optional<std::string> activityType, bool completed,
                             std::optional<std::string> failure) {
        // The sheet needs the navigation bar, which the app otherwise hides. It is turned on just
        // before presenting and off again here, ahead of the early return, so a cancelled share
        // restores it too.
        kit::NavigationBarAppearance::global().hidden = true;
        // Cancelling and failing are logged under the same error action, and neither shows a
        // toast.
        if (failure || !completed) {
            AnaEvent::logEvent(error);
            return;
        }
        Utils::showToast(success);
        AnaEvent::logEvent(activityType ? "shared-match-" + *activityType : std::string("shared-match"));
    });
    kit::NavigationBarAppearance::global().hidden = false;
    std::string presented = presentAction;
    // The spinner that the share buttons started is stopped when the sheet is up, not when sharing
    // ends.
    present(sheet, true, kit::weakBind(weakSelf(), [presented](MakeScoreVideoVC& self) {
        if (auto indicator = self.activityIndicator()) {
            indicator->stopAnimating();
            indicator->setHidden(true);
        }
        AnaEvent::logEvent(presented);
    }));
}

void MakeScoreVideoVC::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // The player inside the wave view may not exist yet. If it does, its sound must stop when the
    // screen goes away.
    if (auto wave = soundWaveView(); wave && wave->waveFromPlayerView)
        wave->waveFromPlayerView->stop();
}

// The table lists visibleMatchItems, which is separate from the matchItems that feed the slides
// and the video, so a row index is not a slide index.
int MakeScoreVideoVC::numberOfRows(kit::TableView&, int) { return static_cast<int>(visibleMatchItems.size()); }

std::shared_ptr<kit::TableViewCell> MakeScoreVideoVC::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<SlideMatchViewCell>(table.dequeueReusableCell(SlideMatchViewCell::reuseIdentifier));
    // The first request comes before the nib is registered and gives nothing, so the nib is
    // registered and the request repeated.
    if (!cell) {
        registerVideoEditorNibs();
        table.registerNib(SlideMatchViewCell::nibName, SlideMatchViewCell::reuseIdentifier);
        cell = std::dynamic_pointer_cast<SlideMatchViewCell>(table.dequeueReusableCell(SlideMatchViewCell::reuseIdentifier));
    }
    // Covers two cases: no cell at all gives a blank one, and a row out of range gives the cell
    // without a match.
    if (!cell || path.row < 0 || static_cast<size_t>(path.row) >= visibleMatchItems.size())
        return cell ? cell : std::make_shared<kit::TableViewCell>();
    cell->selectionStyle = kit::TableViewCell::SelectionStyle::None;
    cell->currMatch = visibleMatchItems[static_cast<size_t>(path.row)];
    cell->configure();
    return cell;
}

std::optional<double> MakeScoreVideoVC::heightForRow(kit::TableView&, kit::IndexPath) { return SlideMatchViewCell::rowHeight; }

std::optional<double> MakeScoreVideoVC::heightForHeader(kit::TableView&, int) { return 0.0; }

// The maker's scene: the header bar, the slide (16:9, full width), the
// slide counter between the previous and next buttons, the busy message
// and indicator, the music strip with its chooser button, the tool bar
// with the make/watch and share buttons, and the match list under it.
// Frames are set in viewDidLayoutSubviews.
namespace {

constexpr double margin = 16;
constexpr double gap = 8;
constexpr double buttonHeight = 44;
constexpr double minimumSlideWidth = 160;

kit::Color makerTextColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }
kit::Color accent() { return CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0x1DB954)); }

std::shared_ptr<kit::Button> pillButton(const std::string& title)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", 15));
    button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    button->setBackgroundColor(accent());
    // Half the height makes the ends round, so the radius follows buttonHeight if that changes.
    button->layer().cornerRadius = buttonHeight / 2;
    return button;
}

} // namespace

void MakeScoreVideoVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);

    auto header = std::make_shared<NavigationBackView>();
    root->addSubview(header);
    // The slide starts at the full width in 16:9, for example 390 wide and about 219 high;
    // viewDidLayoutSubviews sets the final frame.
    auto slide = std::make_shared<MatchSlideView>(kit::Rect(0, 0, screen.width(), screen.width() * 9 / 16));
    root->addSubview(slide);

    auto previous = makeGlyphButton("chevron-left", 22, makerTextColor());
    // moveMatch tells the two buttons apart by this tag alone. The next button gets no tag here
    // and so counts as forward.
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
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {play, shareVideo, shareImage, socialImage})
        tools->addSubview(view);
    // The match list is added first, so the controls lie above it if they overlap.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             matches, previous, next, index, message, indicator, audioCaption, moreAudio, wave, tools})
        root->addSubview(view);

    // The members are filled after the views have joined the root, which keeps them alive; the
    // accessors give null for a part that is gone.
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
    // The names do not show the split: btnShare shares the video and btnShareSocial shares the
    // current picture.
    m_btnShare = shareVideo;
    m_btnShareSocial = shareImage;
    m_imgSocialShare = socialImage;
    m_matchTableView = matches;
    matches->setDataSource(sharedAs<kit::TableViewDataSource>());
    matches->setDelegate(sharedAs<kit::TableViewDelegate>());

    // The controls live in this screen's view, so the screen outlives their actions.
    play->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { playOrMakeVideo(); });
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
    if (auto header = headerView()) {
        y = header->frame().maxY();
    }
    // The slide keeps 16:9 at the full width on phones and a centred 16:9 on
    // pads. It shows smaller so that the buttons under it stay above what
    // covers the screen's bottom (the banner, a mini player, the minimized
    // video); the match list under them may go beneath. Only its picture on
    // screen shrinks: the slides for the video are drawn at the full size.
    const double slideWidth = std::min(width, 720.0);
    // The sum of the steps taken by y below, from the slide's bottom to the bottom of the play
    // button: 156 points plus the wave's height. A change to the rows below must be repeated here,
    // or the buttons can slip under the overlays.
    const double belowSlide = gap + 44 + gap + 28 + SoundWaveView::height + 2 * gap + buttonHeight + gap;
    const double room = bounds.height() - ShellOperations::shared().bottomOverlayCover(*view()) - y - belowSlide;
    // The free height is turned into a 16:9 width and held between the minimum and the full width.
    // With 180 points of room the slide shows 320 wide; with 45 it would be 80 and is raised to
    // 160.
    const double shownWidth = std::max(std::min(minimumSlideWidth, slideWidth), std::min(slideWidth, room * 16 / 9));
    if (auto slide = matchView()) {
        const double scale = shownWidth / slideWidth;
        // The scale of the last layout is removed before the frame is set, since the frame has to
        // describe the full-size slide and not one already shrunk.
        slide->setTransform(kit::AffineTransform::identity());
        slide->setFrame({(width - slideWidth) / 2, y, slideWidth, slideWidth * 9 / 16});
        if (scale < 1) {
            slide->setTransform(kit::AffineTransform::scale(scale, scale));
            // Scaling works around the centre, so the slide is moved up to keep its top at y: 320
            // wide means 180 high, and the centre lies 320 * 9 / 32 = 90 below y.
            slide->setCenter({width / 2, y + shownWidth * 9 / 32});
        }
        // Advances by the height shown and not by the full height, which is what moves the buttons
        // up.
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
    // The message takes the same row as the music caption; setReady shows one and hides the other.
    if (auto message = lblMessage())
        message->setFrame({margin, y, width - 2 * margin, 44});
    if (auto indicator = activityIndicator())
        indicator->setFrame({width / 2 - 18, y + 48, 36, 36});
    if (auto caption = lblAudio())
        caption->setFrame({margin, y, width - 2 * margin - 44, 24});
    if (auto more = btnMoreAudio())
        more->setFrame({width - margin - 44, y - 10, 44, 44});
    y += 28;
    if (auto wave = soundWaveView())
        wave->setFrame({margin, y, width - 2 * margin, SoundWaveView::height});
    y += SoundWaveView::height + 2 * gap;
    if (auto tools = toolView()) {
        tools->setFrame({0, y, width, buttonHeight + 2 * gap});
        // Leaves room on each side for the margin, a 44-point button and a gap: a width of 320
        // gives 184, and from 356 on the button stays at 220.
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
    if (auto matches = matchTableView())
        matches->setFrame({0, y, width, std::max(0.0, bounds.height() - y)});
}
