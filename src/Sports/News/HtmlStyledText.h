// attributedTextFromHtml: an article's HTML (description or body) read into
// plain styled text for a label.
//
// The HTML is parsed with libxml2's HTML parser with network access off; no
// script runs and nothing external is loaded: scripts, styles, frames and
// embedded objects are dropped, and images contribute nothing. Block
// elements (paragraphs, headings, list items, rows) become lines, white
// space collapses as a browser collapses it, and links keep their target as
// the run's link (underlined). Fonts and colours are left to the caller.
// nullopt: the text is not valid UTF-8, is larger than the cap, or does not
// parse at all. Safe on any thread.
#pragma once

#include "kit/ui/AttributedString.h"

#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr std::size_t maximumHtmlBytes = 2 * 1024 * 1024;

std::optional<kit::AttributedString> attributedTextFromHtml(std::string_view html);
