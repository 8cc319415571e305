/*
 * Turns one match into a slide picture, reusing the same view from match to match. configure
 * clears the previous match, fills the labels according to the status and starts the logo loads;
 * whenLogosSettled then reports when those loads have ended or time has run out, and render draws
 * the view as it stands. The order matters: configure drops a waiting callback, so
 * whenLogosSettled has to be called after it. m_currentMatch, the count of pending logos and the
 * load tokens tie these steps together.
 */
#include "VideoEditor/MatchSlideView.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/DateFormatterExtensions.h"
#include "VideoEditor/TimeZoneChoice.h"
#include "VideoEditor/VideoEditorNibs.h"
#include "Views/AppFont.h"
#include "kit/base/Bundle.h"
#include "kit/base/Date.h"
#include "kit/base/Log.h"
#include "kit/base/TimeZone.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/Renderer.h"
#include "kit/image/AnimatedImage.h"
#include "kit/image/ImageIO.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Url.h"
#include "kit/ui/Nib.h"

#include <charconv>

namespace {

constexpr uint32_t systemRed = 0xFF3B30;

kit::Color textColor() { return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white()); }

// Accepts a text only if the whole of it is a number, so "45" gives 45 while "45+2", " 45" and an
// empty text give nothing. A number too large for the type is refused as well.
std::optional<long long> decimalInteger(const std::string& text)
{
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "20:45:00" → "20:45"; nothing for a text without ":".
std::optional<std::string> hoursAndMinutes(const std::string& time)
{
    auto colon = time.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    auto next = time.find(':', colon + 1);
    // For "20:45:00" the colons are at 2 and 5, so two characters are taken from position 3.
    // Without a second colon the rest of the text is the minutes, and "20:45" comes back
    // unchanged.
    return time.substr(0, colon) + ":" + time.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
}

// A missing or unreadable address counts as no, so loadLogos starts no request for it and the
// placeholder stays.
bool isWebAddress(const std::optional<std::string>& text)
{
    auto url = text ? kit::Url::fromString(*text) : std::nullopt;
    return url && (url->scheme() == "http" || url->scheme() == "https");
}

} // namespace

MatchSlideView::MatchSlideView() { setupView(); }

MatchSlideView::MatchSlideView(const kit::Rect& frame)
    : kit::View(frame)
{
    setupView();
}

void MatchSlideView::setupView()
{
    registerVideoEditorNibs();
    // The nib comes first: loadNib fills the label fields through its owner, and the font table
    // below reads them.
    m_contentView = kit::Nib::loadInto(nibName, *this);
    const bool pad = isIPad();
    const std::pair<std::shared_ptr<kit::Label>, kit::Font> fonts[] = {
        {lblScore(), appFont("-Semibold", pad ? 35 : 19)},
        {lblLeagueName(), appFont("-Semibold", pad ? 42 : 22)},
        {lblTime(), appFont("Light-Italic", pad ? 35 : 17)},
        {lblDate(), appFont("-Regular", pad ? 35 : 17)},
        {lblTeamAName(), appFont("-Bold", pad ? 37 : 17)},
        {lblTeamBName(), appFont("-Bold", pad ? 37 : 17)},
    };
    for (const auto& [label, font] : fonts) {
        if (!label)
            continue;
        label->setFont(font);
        label->setTextColor(textColor());
    }
}

void MatchSlideView::resetState()
{
    // One view draws every slide: nothing of the previous match may show through.
    for (const auto& label : {lblLeagueName(), lblTeamAName(), lblTeamBName(), lblTime(), lblDate(), lblScore()}) {
        if (!label)
            continue;
        label->setText("");
        label->setTextColor(textColor());
        label->setHidden(false);
    }
    if (auto live = imvLive()) {
        live->stopAnimating();
        live->setHidden(true);
    }
    auto placeholder = kit::namedImage(placeholderImageName);
    m_imvTeamALogo->setImage(placeholder);
    m_imvTeamBLogo->setImage(placeholder);
    // The old tokens are dropped together with the count. Their completions can no longer run, so
    // a late logo of the previous match can neither appear on this slide nor lower the count of
    // the new loads.
    m_logoA = {};
    m_logoB = {};
    m_pendingLogos = 0;
    // A callback still waiting is discarded without being called, and its timer goes with it.
    m_logosSettled = nullptr;
    m_logoTimeout.reset();
}

void MatchSlideView::configure(const Match& given)
{
    resetState();
    Match match = given;
    // A missing league name leaves the line blank, while one that is present but empty shows a
    // general title.
    if (auto league = lblLeagueName())
        league->setText(!match.leagueName ? "" : match.leagueName->empty() ? "Match Detail" : *match.leagueName);
    if (auto teamA = lblTeamAName())
        teamA->setText(match.team_A_name.value_or(""));
    if (auto teamB = lblTeamBName())
        teamB->setText(match.team_B_name.value_or(""));
    // Stored before loadLogos, which reads the league and the logo addresses from here and not
    // from a parameter.
    m_currentMatch = match;
    // Without the placeholder picture the slide keeps only its names: no logo is requested, and
    // the score and date stay as resetState left them.
    if (!kit::namedImage(placeholderImageName))
        return;
    loadLogos();

    auto score = lblScore();
    auto date = lblDate();
    auto time = lblTime();
    const std::string status = match.status.value_or("");
    if (status == "Playing") {
        if (auto live = imvLive()) {
            if (auto badge = kit::namedAnimatedImage(liveBadgeName))
                live->setAnimatedImage(*badge);
            live->setHidden(false);
        }
        updatePlayingTime(match, 0);
        if (date) {
            date->setText("Live");
            date->setTextColor(kit::Color::fromRGB(systemRed));
        }
        // Missing or empty goals become "0" in the stored match, not in the caller's, so goals of
        // nothing and "1" read "0 - 1". This also makes the two dereferences below valid.
        for (auto* goals : {&m_currentMatch->fs_A, &m_currentMatch->fs_B})
            if (!*goals || (*goals)->empty())
                *goals = "0";
        if (score)
            score->setText(*m_currentMatch->fs_A + " - " + *m_currentMatch->fs_B);
    } else if (status == "Played") {
        // The minute is filled in but hidden, as is the date, so a finished match shows its score
        // alone between the teams.
        if (time) {
            const std::string minute = match.playingTime.value_or("");
            time->setText(minute.empty() ? "90 : 00" : minute);
            time->setHidden(true);
        }
        if (date)
            date->setHidden(true);
        if (score)
            score->setText(match.fs_A.value_or("") + " - " + match.fs_B.value_or(""));
    } else {
        // Each other status, including a missing one, is treated as not started, and the score's
        // place shows the kick-off time instead.
        KickOff kickOff = kickOffTexts(match, TimeZoneChoice::isUseUTCTimeZone());
        if (date && kickOff.date)
            date->setText(*kickOff.date);
        if (score && kickOff.time)
            score->setText(*kickOff.time);
        if (date)
            date->setHidden(false);
        if (time)
            time->setHidden(true);
    }
    setNeedsLayout();
}

// Day and time are chosen separately, so each falls back to its other field on its own when UTC is
// asked for but missing. No conversion between zones happens here: the text is only shortened and
// labelled. "20:45:00" becomes "20:45 UTC-0" from timeUTC, or "20:45 GMT+7" from time_utc on a
// device with that zone. A part with no source stays empty, and configure then leaves its label
// blank.
MatchSlideView::KickOff MatchSlideView::kickOffTexts(const Match& match, bool useUTC)
{
    KickOff texts;
    const auto& day = useUTC && match.dateUTC ? match.dateUTC : match.date_utc;
    if (day) {
        kit::DateFormatter formatter;
        texts.date = convertDateString(formatter, *day, "yyyy-MM-dd", "EEE MMM d");
    }
    if (useUTC && match.timeUTC) {
        texts.time = hoursAndMinutes(*match.timeUTC).value_or("") + " UTC-0";
    } else if (match.time_utc) {
        std::string time = hoursAndMinutes(*match.time_utc).value_or("");
        if (auto zone = kit::TimeZone::current().abbreviation(kit::Date::now()))
            time += " " + *zone;
        texts.time = time;
    }
    return texts;
}

// Nothing as a result means the label should stay as it is, while an empty text means it should be
// cleared. A minute that is not a plain number, such as "45+2", gives nothing.
std::optional<std::string> MatchSlideView::playingTimeText(const Match& match, int offset)
{
    if (!match.playingTime)
        return std::nullopt;
    const std::string& minute = *match.playingTime;
    if (minute.empty())
        return std::string();
    auto value = decimalInteger(minute);
    if (!value)
        return std::nullopt;
    // The offset only helps pick the branch; the printed number is the minute plus numAutoMin.
    // With an offset of 0 and a numAutoMin of 2, "30" prints 32', "45" and "50" print HT, and "96"
    // gives an empty text. "45" is compared as text, so it prints HT whatever the offset.
    long long shown = *value + offset;
    if (minute == "45" || (shown >= 46 && shown <= 59))
        return std::string("HT");
    if (shown <= 95)
        return std::to_string(*value + match.numAutoMin) + "'";
    return std::string();
}

void MatchSlideView::updatePlayingTime(const Match& match, int offset)
{
    if (auto text = playingTimeText(match, offset))
        if (auto time = lblTime())
            time->setText(*text);
}

// Tries a named picture first, then a file under AppData, then the fallback. A file that exists
// but cannot be read as a picture also ends at the fallback.
void MatchSlideView::setBackgroundImage(const std::string& name)
{
    auto background = imvBG();
    if (!background)
        return;
    if (auto image = kit::namedImage(name)) {
        background->setImage(image);
        KIT_LOG_INFO() << "case 1";
        return;
    }
    if (auto path = kit::Bundle::main().path(name, "", "AppData")) {
        if (auto image = kit::loadImageFile(*path, kit::screenScale())) {
            background->setImage(image);
            KIT_LOG_INFO() << "case 2 = " << path->string();
            return;
        }
    }
    background->setImage(kit::namedImage(fallbackBackgroundName));
    KIT_LOG_INFO() << "case 3";
}

void MatchSlideView::loadLogos()
{
    const auto& settings = CMSConfig::settings();
    bool load = settings.isEnableLogo;
    if (!load) {
        // The favourites text doubles as a list of league ids: a plain substring test.
        const auto& favourites = settings.localize.favoriteTitle;
        const auto& league = m_currentMatch->leagueId;
        // The check for an empty id matters, because an empty text is found in every string and
        // would switch the logos on.
        load = favourites && league && !league->empty() && favourites->find(*league) != std::string::npos;
    }
    if (!load)
        return;
    auto start = [this](const std::optional<std::string>& logo, const std::shared_ptr<kit::ImageView>& view,
                     kit::RequestToken& token) {
        if (!isWebAddress(logo))
            return;
        // Counted only for a logo that is really requested, and before the request starts, so
        // logoLoadEnded finds its own load in the count.
        ++m_pendingLogos;
        // The token is the slide's: once dropped, the completion never runs.
        token = kit::ImageLoader::shared().load(*logo, [this, view](kit::ImagePtr image) {
            // A failed load keeps the placeholder but still counts as ended; otherwise one broken
            // logo would hold the slide until the timeout.
            if (image)
                view->setImage(std::move(image));
            logoLoadEnded();
        });
    };
    start(m_currentMatch->team_A_logo, m_imvTeamALogo, m_logoA);
    start(m_currentMatch->team_B_logo, m_imvTeamBLogo, m_logoB);
}

// With two logos requested the count goes 2, 1, 0 and only the second end settles. The order in
// which they finish does not matter.
void MatchSlideView::logoLoadEnded()
{
    if (m_pendingLogos > 0 && --m_pendingLogos == 0)
        settleLogos();
}

// Keeps one callback at a time; a new call replaces the one before.
void MatchSlideView::whenLogosSettled(double timeout, kit::OnceCallback<void()> settled)
{
    m_logosSettled = std::move(settled);
    if (m_pendingLogos == 0) {
        // Still on a later turn, as when a load ends.
        m_logoTimeout = kit::Timer::scheduled(0, false, [this](kit::Timer&) { settleLogos(); });
        return;
    }
    // Limits the wait: when the timer fires first, the slide goes on with the logos that have
    // arrived and placeholders for the others.
    m_logoTimeout = kit::Timer::scheduled(timeout, false, [this](kit::Timer&) { settleLogos(); });
}

void MatchSlideView::settleLogos()
{
    // Stopped first, so that a timer still running cannot settle a second time after the last load
    // has ended.
    if (m_logoTimeout)
        m_logoTimeout->invalidate();
    // Moved into a local before the call, because the callback may configure this view for the
    // next match or register a new callback. Either would overwrite the field while it was still
    // being run.
    auto settled = std::move(m_logosSettled);
    settled();
}

// Gives null when drawing fails or the picture has no pixels, as with a view of zero size. Callers
// must check for it.
kit::ImagePtr MatchSlideView::render()
{
    auto image = kit::Renderer::renderView(*this, 0);
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0)
        return nullptr;
    return image;
}

// The slide's layout: the stadium picture fills it; the league sits in a bar
// at the top; the two teams face each other around the score, with the
// match day above the score and the minute under it.
namespace {

std::shared_ptr<kit::Label> centredLabel()
{
    auto label = std::make_shared<kit::Label>();
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setTextColor(kit::Color::white());
    return label;
}

} // namespace

std::shared_ptr<kit::View> MatchSlideView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>();
    content->setBackgroundColor(kit::Color::black());
    content->setClipsToBounds(true);

    // Added first so that it lies behind everything else; the subviews that follow are stacked in
    // the order they are added.
    auto background = std::make_shared<kit::ImageView>();
    background->setContentMode(kit::ContentMode::ScaleAspectFill);
    content->addSubview(background);

    // A dark band under the league name keeps it readable over any picture.
    auto nav = std::make_shared<kit::View>();
    nav->setBackgroundColor(kit::Color::black().withAlpha(0.45));
    content->addSubview(nav);
    auto league = centredLabel();
    nav->addSubview(league);

    auto logoA = std::make_shared<kit::ImageView>(kit::namedImage(MatchSlideView::placeholderImageName));
    auto logoB = std::make_shared<kit::ImageView>(kit::namedImage(MatchSlideView::placeholderImageName));
    for (const auto& logo : {logoA, logoB}) {
        logo->setContentMode(kit::ContentMode::ScaleAspectFit);
        content->addSubview(logo);
    }
    auto teamA = centredLabel();
    auto teamB = centredLabel();
    auto date = centredLabel();
    auto score = centredLabel();
    auto time = centredLabel();
    for (const auto& label : {teamA, teamB, date, score, time})
        content->addSubview(label);
    teamA->setNumberOfLines(2);
    teamB->setNumberOfLines(2);
    auto live = std::make_shared<kit::ImageView>();
    live->setContentMode(kit::ContentMode::ScaleAspectFit);
    live->setHidden(true);
    content->addSubview(live);

    // Only a MatchSlideView gets its fields filled. With another owner the content is still built,
    // but nothing refers to its parts by name. A new part needs a line here before configure or
    // the layout can reach it.
    if (auto slide = dynamic_cast<MatchSlideView*>(owner)) {
        slide->m_imvBG = background;
        slide->m_navView = nav;
        slide->m_lblLeagueName = league;
        slide->m_imvTeamALogo = logoA;
        slide->m_imvTeamBLogo = logoB;
        slide->m_lblTeamAName = teamA;
        slide->m_lblTeamBName = teamB;
        slide->m_lblDate = date;
        slide->m_lblScore = score;
        slide->m_lblTime = time;
        slide->m_imvLive = live;
    }
    return content;
}

void MatchSlideView::layoutSubviews()
{
    kit::View::layoutSubviews();
    if (!m_contentView)
        return;
    const kit::Rect bounds = m_contentView->bounds();
    const double width = bounds.width(), height = bounds.height();
    // On notch phones the bar moves down out of the sensor housing's way.
    const double barTop = isNotchDevice() ? 32 : 0;
    const double barHeight = std::max(32.0, height * 0.16);
    if (auto background = imvBG())
        background->setFrame(bounds);
    if (m_navView)
        m_navView->setFrame({0, barTop, width, barHeight});
    // The label is inside the bar, so its frame is measured from the bar's corner: the top is 0
    // and not barTop.
    if (auto league = lblLeagueName())
        league->setFrame({16, 0, width - 32, barHeight});

    // The teams' centre line lies a little above the middle of the space under the bar. For 1000
    // by 500 without a notch the bar is 80 high, so the line is at 80 + 420 * 0.45 = 269. The logo
    // is the smaller of 200 and 150, and its frame starts at 145 across and 156.5 down.
    const double middle = barTop + barHeight + (height - barTop - barHeight) * 0.45;
    const double logo = std::min(width * 0.2, height * 0.3);
    const double side = width * 0.22;
    m_imvTeamALogo->setFrame({side - logo / 2, middle - logo * 0.75, logo, logo});
    m_imvTeamBLogo->setFrame({width - side - logo / 2, middle - logo * 0.75, logo, logo});
    const double nameWidth = width * 0.4;
    const double nameTop = middle + logo * 0.3;
    if (auto teamA = lblTeamAName())
        teamA->setFrame({side - nameWidth / 2, nameTop, nameWidth, logo * 0.8});
    if (auto teamB = lblTeamBName())
        teamB->setFrame({width - side - nameWidth / 2, nameTop, nameWidth, logo * 0.8});

    const double centreWidth = width * 0.34;
    const double line = std::max(20.0, logo * 0.4);
    if (auto date = lblDate())
        date->setFrame({(width - centreWidth) / 2, middle - line * 1.6, centreWidth, line});
    // The badge takes the right end of the date's line, inside the same column, so a wider date
    // text would run under it.
    if (auto live = imvLive())
        live->setFrame({(width + centreWidth) / 2 - line, middle - line * 1.6, line, line});
    if (auto score = lblScore())
        score->setFrame({(width - centreWidth) / 2, middle - line / 2, centreWidth, line});
    if (auto time = lblTime())
        time->setFrame({(width - centreWidth) / 2, middle + line * 0.6, centreWidth, line});
}
