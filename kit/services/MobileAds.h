// MobileAds: the ad network, simulated.
//
// No ad is ever fetched. Banner views and interstitials ask this object
// whether a request fills, then answer on the main run loop after the
// simulated latency (kit::clock() time, so a ManualClock moves it). The fill
// policy comes from $KICKMORA_AD_FILL ("always", "never" or "every:N", the
// N-th, 2N-th, … request filling), else always; tests set it directly, for
// every format or for banners and interstitials apart. What
// a real network would have done (show an ad, open the advertiser) is logged.
// Main queue.
#pragma once

#include <string>
#include <vector>

namespace kit {

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    // The network's error codes.
    enum class Code { InvalidRequest = 0, NoFill = 1, NetworkError = 2, ServerError = 3, Timeout = 5, AdAlreadyUsed = 19 };
    Code code = Code::NoFill;
    std::string message;
    std::string debugDescription() const;
};

class MobileAds {
public:
    static constexpr const char* testBannerUnitId = "ca-app-pub-3940256099942544/2934735716";
    static constexpr const char* testInterstitialUnitId = "ca-app-pub-3940256099942544/4411468910";

    enum class Fill { Always, Never, EveryNth };
    // Banners (the window strip, panels, feed tiles) and full-screen ads.
    enum class Format { Banner, Interstitial };
    // What a tap on a banner does: leave the app for the advertiser, or open
    // the advertiser's page in a full-screen ad screen.
    enum class ClickAction { LeaveApplication, InAppScreen };

    static MobileAds& shared();
    // Back to the configured defaults (tests).
    static void reset();

    void start();
    bool isStarted() const { return m_started; }

    // For every format; the count starts again.
    void setFillPolicy(Fill fill, int every = 1);
    // For one format; the count starts again.
    void setFillPolicy(Format format, Fill fill, int every = 1);
    // Counts one request (of any format) and says whether it fills.
    bool nextRequestFills(Format format);
    int requestCount() const { return m_requests; }

    double loadDelay() const { return m_loadDelay; }
    void setLoadDelay(double seconds) { m_loadDelay = seconds; }
    ClickAction clickAction() const { return m_clickAction; }
    void setClickAction(ClickAction action) { m_clickAction = action; }
    // Tests: make presenting an interstitial fail.
    bool presentFails() const { return m_presentFails; }
    void setPresentFails(bool fails) { m_presentFails = fails; }

    MobileAds();

private:
    bool m_started = false;
    struct Policy {
        Fill fill = Fill::Always;
        int every = 1;
    };
    Policy m_banner;
    Policy m_interstitial;
    int m_requests = 0;
    double m_loadDelay = 1.0;
    ClickAction m_clickAction = ClickAction::LeaveApplication;
    bool m_presentFails = false;
};

} // namespace kit
