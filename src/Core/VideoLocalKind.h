// VideoLocalKind: the kind of a favourite-video row, stored as its raw text.
//
// `none` (a single blank) is the "any kind" of the loader; as a filter for
// the existence test it matches only rows whose kind is that blank.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class VideoLocalKind { none, favorite, recent };

// " ", "favorite" or "recent".
std::string rawText(VideoLocalKind kind);
// The kind of a raw text; nullopt for any other text.
std::optional<VideoLocalKind> videoLocalKindFromRawText(std::string_view text);
