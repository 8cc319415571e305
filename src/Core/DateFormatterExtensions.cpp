/*
 * Parses a text with one pattern and writes the date with another.
 */
#include "Core/DateFormatterExtensions.h"

std::string convertDateString(kit::DateFormatter& formatter, const std::string& text,
    const std::string& sourceFormat, const std::string& targetFormat)
{
    formatter.setDateFormat(sourceFormat);
    auto date = formatter.date(text);
    // Set before the check, so a failed parse also leaves the target pattern behind.
    formatter.setDateFormat(targetFormat);
    if (!date)
        return text;
    return formatter.string(*date);
}
