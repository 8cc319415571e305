/*
 * Fills a match's day and time fields from the text around start_play's first and last blank.
 */
#include "Sports/Data/KickOffText.h"

void splitKickOff(Match& match)
{
    const std::string text = match.start_play.value_or(std::string());
    size_t firstBlank = text.find(' ');
    size_t lastBlank = text.rfind(' ');
    match.date_utc = text.substr(0, firstBlank);
    match.time_utc = lastBlank == std::string::npos ? text : text.substr(lastBlank + 1);
}
