// The football service's replies through each of the app's readers.
#include "Sports/Data/FootballUtils.h"
#include "Sports/Data/HighlightParsing.h"
#include "Sports/Data/MatchListParsing.h"
#include "Sports/Data/NewsParsing.h"
#include "Sports/Data/StandingsParsing.h"

#include <cstdint>

// Hands one parsed reply to every reader regardless of its shape, so each also meets documents
// laid out for another.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built from pointer and size, so zero bytes inside the input don't cut it short.
    auto reply = FootballUtils::jsonDictionary(std::string(reinterpret_cast<const char*>(data), size));
    if (!reply)
        return 0;
    const kit::Json& value = *reply;
    (void)parseMatchList(value.value("list", kit::Json()));
    (void)parseFixtureList(value.value("list", kit::Json()));
    (void)parseNewsItems(value);
    (void)parseRankRounds(value);
    (void)parseRoundMatches(value);
    (void)parseScheduleRounds(value);
    (void)parseDatasourceVideos(value.value("matchs", kit::Json()));
    // Indexing a const Json by a missing key is undefined, hence the check; the value() calls
    // above fall back to null instead.
    if (value.contains("content")) {
        (void)parseRankItems(value["content"]);
        (void)parseAggregateTies(value["content"]);
        (void)parseMatchItems(value["content"]);
        (void)parseMatchItem(value["content"]);
    }
    return 0;
}
