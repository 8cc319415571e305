// MatchSlideView: the picture of one match in a score video — league, both
// teams with their logos, the score or the kick-off time with its zone, and
// a status line, over a stadium background.
//
// The maker has one slide view and fills it again for every match, so
// configure() starts each slide from a clean state: no text, colour or
// hidden flag carries over from the match drawn before. The slide keeps its
// own copy of the match (a live match's empty score reads "0" there, never
// in the caller's record). Logos load through the shared image loader;
// whenLogosSettled() tells the maker when both have arrived or failed, or a
// time-out passed, so a slide is captured with the logos it could get.
// Rendering to an image is the maker's job (render()). Main thread only.
#pragma once

#include "Core/Match.h"

#include "kit/base/OnceCallback.h"
#include "kit/base/RunLoop.h"
#include "kit/image/Image.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class MatchSlideView : public kit::View {
public:
    static constexpr const char* nibName = "MatchSlideView";
    static constexpr const char* placeholderImageName = "shield";
    static constexpr const char* fallbackBackgroundName = "stadiumbg.jpg";
    // The animated badge of a match being played.
    static constexpr const char* liveBadgeName = "live.gif";

    MatchSlideView();
    explicit MatchSlideView(const kit::Rect& frame);

    // Fills the slide from a match (a copy is kept as currentMatch).
    void configure(const Match& match);
    // An app picture of that name, else the file "AppData/<name>", else "stadiumbg.jpg".
    void setBackgroundImage(const std::string& name);
    // The minute text of lblTime for a playing minute moved on by `offset`.
    void updatePlayingTime(const Match& match, int offset);
    // Calls `settled` once: when both logo loads of the last configure() have
    // ended, or after `timeout` seconds, whichever comes first. A later
    // configure() or the slide going away drops it.
    void whenLogosSettled(double timeout, kit::OnceCallback<void()> settled);
    // The slide drawn into an image of its size at the screen scale; null when nothing can be drawn.
    kit::ImagePtr render();

    // The minute text for a playing time: "HT" at 45 and from 46 to 59,
    // m + numAutoMin followed by "'" up to 95, empty after; nullopt when the
    // label is left as it is (no minute, or not a number).
    static std::optional<std::string> playingTimeText(const Match& match, int offset);
    // The kick-off date and time texts of a match not yet started.
    struct KickOff {
        std::optional<std::string> date;
        std::optional<std::string> time;
    };
    static KickOff kickOffTexts(const Match& match, bool useUTCTimeZone);

    const std::optional<Match>& currentMatch() const { return m_currentMatch; }

    std::shared_ptr<kit::View> contentView() const { return m_contentView; }
    std::shared_ptr<kit::ImageView> imvBG() const { return m_imvBG.lock(); }
    std::shared_ptr<kit::Label> lblLeagueName() const { return m_lblLeagueName.lock(); }
    std::shared_ptr<kit::Label> lblTeamAName() const { return m_lblTeamAName.lock(); }
    std::shared_ptr<kit::Label> lblTeamBName() const { return m_lblTeamBName.lock(); }
    std::shared_ptr<kit::Label> lblTime() const { return m_lblTime.lock(); }
    std::shared_ptr<kit::Label> lblDate() const { return m_lblDate.lock(); }
    std::shared_ptr<kit::Label> lblScore() const { return m_lblScore.lock(); }
    std::shared_ptr<kit::ImageView> imvTeamALogo() const { return m_imvTeamALogo; }
    std::shared_ptr<kit::ImageView> imvTeamBLogo() const { return m_imvTeamBLogo; }
    std::shared_ptr<kit::ImageView> imvLive() const { return m_imvLive.lock(); }

    // The nib's builder (registered by registerVideoEditorNibs()).
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void layoutSubviews() override;

private:
    void setupView();
    void resetState();
    void loadLogos();
    void logoLoadEnded();
    void settleLogos();

    std::shared_ptr<kit::View> m_contentView;
    std::weak_ptr<kit::ImageView> m_imvBG;
    std::weak_ptr<kit::Label> m_lblLeagueName;
    std::weak_ptr<kit::Label> m_lblTeamAName;
    std::weak_ptr<kit::Label> m_lblTeamBName;
    std::weak_ptr<kit::Label> m_lblTime;
    std::weak_ptr<kit::Label> m_lblDate;
    std::weak_ptr<kit::Label> m_lblScore;
    std::shared_ptr<kit::ImageView> m_imvTeamALogo;
    std::shared_ptr<kit::ImageView> m_imvTeamBLogo;
    std::shared_ptr<kit::View> m_navView;
    std::weak_ptr<kit::ImageView> m_imvLive;
    std::optional<Match> m_currentMatch;

    kit::RequestToken m_logoA;
    kit::RequestToken m_logoB;
    int m_pendingLogos = 0;
    kit::OnceCallback<void()> m_logosSettled;
    std::unique_ptr<kit::Timer> m_logoTimeout;
};
