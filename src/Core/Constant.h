// Constant: process-wide facts and formats that many screens share.
//
// The device facts and layout sizes are read from the main screen once, on
// first use, and then kept for the life of the process: they do not follow a
// later change of device profile (tests that switch profiles call
// resetScreenConstants()). Pad values apply when the screen's idiom is pad.
// isNotchDevice() is the exception: it asks the key window on
// every call. All of these are read on the main queue.
//
// The video-data API formats are texts with "%@" placeholders, filled in
// order with fillPlaceholders(); the values are put in verbatim, so callers
// percent-encode outside text first.
#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Screen.h"

#include <string>
#include <string_view>
#include <vector>

// The video player's presentation state.
enum class stateOfVC { minimized, fullScreen, hidden };
// The direction of the video player's current swipe.
enum class Direction { up, left, none };

// Device and screen.
kit::Rect screenBounds();
kit::UserInterfaceIdiom deviceIdiom();
bool isIPad();
// A phone whose native screen is exactly 2436 pixels high.
bool isIPhoneX();
double statusBarHeight(); // 40 on isIPhoneX, else 20
double topBarHeight();    // statusBarHeight() + 44
// The system is 11 or later and the key window has a top
// safe-area inset above 20; false while there is no window.
bool isNotchDevice();

// Layout sizes, pad value / phone value.
double videoRowHeight();          // 100 / 75
// A cell's text size on this device: the phone's size, grown with the pad's
// taller rows (×1.35, whole points) so its texts fill them as on a phone.
double cellTextSize(double phoneSize);
double notchPlayerExtraHeight();  // 0 / 60 on isIPhoneX, else 0
double newsHeaderHeight();        // 325 / 180
kit::Size videoCarouselItemSize(); // 300×170 / 215×120
double newsRowHeight();           // 425 / 285
double videoGridItemWidth();      // 223 / 140
double videoGridItemHeight();     // 165 / 100
double sectionHeaderHeight();     // 30 / 30
kit::Size channelItemSize();      // 120×120 / 90×90
kit::Size carouselItemSize();     // 185×155 / 125×125

// Forgets the kept screen facts so the next read takes the current profile.
void resetScreenConstants();

// Video-data web API (YouTube Data API v3) request formats.
inline constexpr const char* videoAPIPlaylistItemsFormat
    = "https://www.googleapis.com/youtube/v3/playlistItems?part=snippet&playlistId=%@&key=%@&maxResults=%@&pageToken=%@";
inline constexpr const char* videoAPIVideosFormat = "https://www.googleapis.com/youtube/v3/videos?id=%@&key=%@&part=%@";
inline constexpr const char* videoAPISearchFormat
    = "https://www.googleapis.com/youtube/v3/search?part=snippet&type=video&maxResults=%@&q=%@&key=%@&pageToken=%@&order=%@";
inline constexpr const char* videoAPIChannelsFormat
    = "https://www.googleapis.com/youtube/v3/channels?part=%@&id=%@&maxResults=%@&pageToken=%@&key=%@";
inline constexpr const char* videoAPIMostPopularFormat
    = "https://www.googleapis.com/youtube/v3/videos?part=snippet&chart=mostPopular&maxResults=%@&order=date&key=%@&pageToken=%@";
inline constexpr const char* videoAPIChannelSearchFormat
    = "https://www.googleapis.com/youtube/v3/search?channelId=%@&part=%@&order=date&maxResults=%@&pageToken=%@&key=%@";

inline constexpr const char* videoAPIPartSnippet = "snippet";
inline constexpr const char* videoAPIPartStatistics = "statistics";
inline constexpr const char* videoAPIPartContentDetails = "contentDetails";

// Replaces each "%@" with the next value, in order; a placeholder without a
// value becomes empty and extra values are ignored.
std::string fillPlaceholders(std::string_view format, const std::vector<std::string>& values);

// Posted by the shared audio player.
inline constexpr const char* readyToLoadAudioNotification = "readyToLoadAudioNotification";
inline constexpr const char* progressAudioNotification = "progressAudioNotification";
