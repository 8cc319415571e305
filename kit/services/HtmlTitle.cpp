/*
 * Gets a page's title by parsing it into a libxml2 tree, searching that for the title element and
 * tidying its text. A page without the element gives nullopt, while a blank title gives an empty
 * string.
 */
#include "kit/services/HtmlTitle.h"

#include "kit/net/detail/HtmlLibrary.h"

#include <climits>
#include <memory>
#include <strings.h>

namespace kit {

namespace {
// Searches in document order, looping over siblings and recursing into children; a null node ends
// the search, which also covers a document with no root.
xmlNode* findTitle(xmlNode* node)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && node->name && strcasecmp(reinterpret_cast<const char*>(node->name), "title") == 0)
            return node;
        if (auto* found = findTitle(node->children))
            return found;
    }
    return nullptr;
}

// A space is only noted when white space is met and written before the next other character, so
// runs at either end vanish: "  A \n B " becomes "A B".
std::string foldedWhiteSpace(const std::string& text)
{
    std::string result;
    bool space = false;
    for (char character : text) {
        if (character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\f') {
            space = !result.empty();
            continue;
        }
        if (space)
            result += ' ';
        space = false;
        result += character;
    }
    return result;
}
}

std::optional<std::string> htmlTitle(std::string_view html, const std::string& encoding)
{
    // The parser takes the length as an int, so a longer page is refused before the cast.
    if (html.empty() || html.size() > size_t(INT_MAX))
        return std::nullopt;
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    const auto& library = net_detail::html();
    std::unique_ptr<xmlDoc, net_detail::FreeHtmlDocument> document(
        library.htmlReadMemory(html.data(), int(html.size()), nullptr, encoding.empty() ? nullptr : encoding.c_str(), options));
    // A charset libxml2 does not know: read the page by its own declaration.
    if (!document && !encoding.empty())
        document.reset(library.htmlReadMemory(html.data(), int(html.size()), nullptr, nullptr, options));
    if (!document)
        return std::nullopt;
    auto* title = findTitle(library.xmlDocGetRootElement(document.get()));
    if (!title)
        return std::nullopt;
    // xmlNodeGetContent returns a new string that the caller must free.
    std::unique_ptr<xmlChar, xmlFreeFunc> content(library.xmlNodeGetContent(title), library.xmlFree);
    if (!content)
        return std::string();
    return foldedWhiteSpace(reinterpret_cast<const char*>(content.get()));
}

} // namespace kit
