/*
 * Turns kinds into stored texts and back; the way back compares against rawText, so the spellings
 * stand in one place.
 */
#include "Core/VideoLocalKind.h"

std::string rawText(VideoLocalKind kind)
{
    switch (kind) {
    case VideoLocalKind::none:
        return " ";
    case VideoLocalKind::favorite:
        return "favorite";
    case VideoLocalKind::recent:
        return "recent";
    }
    return " ";
}

std::optional<VideoLocalKind> videoLocalKindFromRawText(std::string_view text)
{
    // A new kind must join this list too, or its text gives nullopt.
    for (auto kind : { VideoLocalKind::none, VideoLocalKind::favorite, VideoLocalKind::recent }) {
        if (rawText(kind) == text)
            return kind;
    }
    return std::nullopt;
}
