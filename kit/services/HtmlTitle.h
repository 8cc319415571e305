// htmlTitle: the title of an HTML page.
//
// Parses the page with libxml2's forgiving HTML parser (network access off,
// errors quiet) and returns the text of the first <title> element with runs
// of white space folded to one space and the ends trimmed; nullopt when the
// page has no title. `encoding` is the charset named by the reply, if any;
// otherwise the page's own declaration or UTF-8 holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

std::optional<std::string> htmlTitle(std::string_view html, const std::string& encoding = {});

} // namespace kit
