/*
 * Decides whether a simulated ad request fills. The shared object is built on first use and reads
 * the environment in its constructor. It holds one policy per format but a single request count,
 * which requests of either format advance and which setting a policy restarts.
 */
#include "kit/services/MobileAds.h"

#include "kit/base/Log.h"
#include "kit/base/SingletonResets.h"

#include <cstdlib>
#include <memory>

namespace kit {

namespace {
std::unique_ptr<MobileAds>& sharedAds()
{
    static std::unique_ptr<MobileAds> ads;
    return ads;
}
}

std::string AdError::debugDescription() const
{
    return "AdError(code: " + std::to_string(static_cast<int>(code)) + ", message: \"" + message + "\")";
}

MobileAds& MobileAds::shared()
{
    auto& ads = sharedAds();
    if (!ads)
        ads = std::make_unique<MobileAds>();
    return *ads;
}

void MobileAds::reset() { sharedAds().reset(); }

MobileAds::MobileAds()
{
    const char* value = std::getenv("KICKMORA_AD_FILL");
    std::string text = value ? value : "always";
    if (text == "never") {
        m_banner.fill = Fill::Never;
    } else if (text.rfind("every:", 0) == 0) {
        // For "every:3" the 6 skips the prefix and atoi gives 3. Text without a number gives 0,
        // which is dropped, so the default of Always stays.
        int every = std::atoi(text.c_str() + 6);
        if (every > 0)
            m_banner = { Fill::EveryNth, every };
    }
    m_interstitial = m_banner;
}

void MobileAds::start()
{
    if (!m_started)
        KIT_LOG_DEBUG() << "kit/services: mobile ads started (simulated); no ad network is contacted";
    m_started = true;
}

void MobileAds::setFillPolicy(Fill fill, int every)
{
    setFillPolicy(Format::Banner, fill, every);
    setFillPolicy(Format::Interstitial, fill, every);
}

// An `every` below 1 becomes 1, which keeps the modulo in nextRequestFills() from dividing by
// zero.
void MobileAds::setFillPolicy(Format format, Fill fill, int every)
{
    (format == Format::Banner ? m_banner : m_interstitial) = { fill, every > 0 ? every : 1 };
    m_requests = 0;
}

bool MobileAds::nextRequestFills(Format format)
{
    ++m_requests;
    const Policy& policy = format == Format::Banner ? m_banner : m_interstitial;
    switch (policy.fill) {
    case Fill::Always: return true;
    case Fill::Never: return false;
    // With `every` at 3, requests 3 and 6 fill. After a banner and an interstitial, the next
    // banner is request 3 and fills.
    case Fill::EveryNth: return m_requests % policy.every == 0;
    }
    return false;
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetMobileAds { &MobileAds::reset };

} // namespace kit
