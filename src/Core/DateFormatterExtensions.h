// Re-formatting a date text from one pattern to another ("2020-05-17" with
// "yyyy-MM-dd" → "Sun May 17" with "EEE MMM d").
//
// Works on the caller's formatter, so its locale and time zone apply; the
// formatter keeps the target pattern afterwards. A text that does not match
// the source pattern is returned unchanged, so a date label still shows what
// the service sent.
#pragma once

#include "kit/base/DateFormatter.h"

#include <string>

std::string convertDateString(kit::DateFormatter& formatter, const std::string& text,
    const std::string& sourceFormat, const std::string& targetFormat);
