// LenientJson: the forgiving reads the football parsers make on the
// service's replies.
//
// The service leaves members out, sends null, or sends a number where text
// was meant; none of that may stop a parser. Each read takes an object and a
// member name or a dotted path ("content.rounds"; a missing step makes the
// whole path missing) and falls back to a default: the empty text, 0, false,
// an empty array or no object. Numbers read as text give their decimal
// digits; text reads as a number when it holds one. Nothing here throws.
#pragma once

#include "kit/base/Json.h"

#include <string>
#include <string_view>

class LenientJson {
public:
    // The member at `path`, or null when any step is missing or not an object.
    static const kit::Json* member(const kit::Json& root, std::string_view path);
    // Exists and is not JSON null.
    static bool isPresent(const kit::Json& root, std::string_view path);

    static std::string text(const kit::Json& root, std::string_view path);
    static long long integer(const kit::Json& root, std::string_view path);
    static bool flag(const kit::Json& root, std::string_view path);
    // The member when it is an array, else an empty array.
    static const kit::Json& array(const kit::Json& root, std::string_view path);
    // The member when it is an object, else null.
    static const kit::Json* object(const kit::Json& root, std::string_view path);
};
