/*
 * Turns HTML into text with link runs in one pass over libxml2's tree. After the size and encoding
 * checks, walk() visits the nodes in document order, feeds their text to a TextCollector and notes
 * where each link's text lies. The collector delays spaces and line breaks until visible text
 * follows, which is how white space collapses. The links are applied last, once the text is
 * complete.
 */
#include "Sports/News/HtmlStyledText.h"

#include "kit/net/detail/HtmlLibrary.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// Reads the sequence length from the lead byte and checks that each following byte starts with the
// bits 10. For E2 80 A2, the lead gives two extra bytes, and 80 and A2 both pass.
bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : 99;
        // 99 marks a byte that cannot start a sequence. The second test catches one cut off by the
        // end: with 2 bytes left and 2 extra needed, 2 >= 2 fails the text.
        if (extra == 99 || extra >= text.size() - i)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += extra + 1;
    }
    return true;
}

const std::set<std::string, std::less<>>& droppedElements()
{
    // The transparent comparison lets walk() look up a string_view without building a string.
    static const std::set<std::string, std::less<>> names { "script", "style", "head", "title", "noscript", "iframe",
        "frame", "frameset", "object", "embed", "applet", "template", "img", "video", "audio", "svg", "canvas" };
    return names;
}

const std::set<std::string, std::less<>>& blockElements()
{
    static const std::set<std::string, std::less<>> names { "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol",
        "li", "blockquote", "pre", "table", "tr", "section", "article", "header", "footer", "figure", "figcaption",
        "hr", "dl", "dt", "dd", "address", "main", "nav", "aside" };
    return names;
}

// Collects the visible text with browser-like white space.
class TextCollector {
public:
    // White space is only remembered here, and the flags outlast the call, so "a " and "b" from
    // two nodes still join as "a b". Space at the very start or end of the text is never written.
    void text(std::string_view chunk)
    {
        for (char c : chunk) {
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
                m_pendingSpace = true;
                continue;
            }
            // A pending break wins over a pending space, and several block boundaries in a row
            // yield one newline.
            if (m_pendingBreak && !m_out.empty() && m_out.back() != '\n')
                m_out += '\n';
            else if (m_pendingSpace && !m_out.empty() && m_out.back() != '\n')
                m_out += ' ';
            m_pendingBreak = m_pendingSpace = false;
            m_out += c;
        }
    }
    // Written at once, unlike a block boundary, so two br elements in a row give two newlines.
    void lineBreak()
    {
        m_out += '\n';
        m_pendingBreak = m_pendingSpace = false;
    }
    void blockBoundary() { m_pendingBreak = true; }
    size_t size() const { return m_out.size(); }
    // Moves the text out, so call it once, after the walk.
    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
    bool m_pendingSpace = false;
    bool m_pendingBreak = false;
};

struct Link {
    // Start and length count bytes of the collected text. They stay right because the collector
    // only appends.
    size_t start;
    size_t length;
    std::string target;
};

void walk(xmlNode* node, TextCollector& out, std::vector<Link>& links, int depth)
{
    if (depth > 256) // a pathological nesting depth is cut off, not followed
        return;
    // Siblings are handled by the loop and only children by recursion, so depth grows with
    // nesting, not with the length of a list.
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content)
                out.text(reinterpret_cast<const char*>(node->content));
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) {
            if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE)
                walk(node->children, out, links, depth + 1);
            continue;
        }
        const std::string_view name = node->name ? reinterpret_cast<const char*>(node->name) : "";
        // Skips the whole subtree, so text inside a dropped element is lost too.
        if (droppedElements().contains(name))
            continue;
        if (name == "br") {
            out.lineBreak();
            continue;
        }
        const bool block = blockElements().contains(name);
        // Marked before and after the children, so "a<p>b</p>c" becomes three lines.
        if (block)
            out.blockBoundary();
        if (name == "li")
            out.text("\xE2\x80\xA2 ");
        const size_t start = out.size();
        walk(node->children, out, links, depth + 1);
        if (name == "a") {
            const auto& library = kit::net_detail::html();
            // xmlGetProp returns an allocated copy that the caller must release with the library's
            // own xmlFree, hence the copy into a string first.
            if (xmlChar* href = library.xmlGetProp(node, reinterpret_cast<const xmlChar*>("href"))) {
                std::string target = reinterpret_cast<const char*>(href);
                library.xmlFree(href);
                // A link that produced no text, such as one around an image, is left out.
                if (out.size() > start && !target.empty())
                    links.push_back({ start, out.size() - start, std::move(target) });
            }
        }
        if (block)
            out.blockBoundary();
    }
}

} // namespace

std::optional<kit::AttributedString> attributedTextFromHtml(std::string_view html)
{
    // The size test comes first: it bounds the scan and keeps the later cast to int in range.
    if (html.size() > maximumHtmlBytes || !isValidUtf8(html))
        return std::nullopt;
    // Empty input is an empty text, not a failure, so it is answered before the parser is asked.
    if (html.empty())
        return kit::AttributedString();
    // RECOVER accepts broken markup. NOIMPLIED adds no html or body around a fragment, so the top
    // level may hold several siblings, which walk() handles.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
        | HTML_PARSE_NOIMPLIED;
    std::unique_ptr<xmlDoc, kit::net_detail::FreeHtmlDocument> document(
        kit::net_detail::html().htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options));
    if (!document)
        return std::nullopt;
    TextCollector collector;
    std::vector<Link> links;
    walk(document->children, collector, links, 0);
    kit::AttributedString result(collector.take());
    for (auto& link : links) {
        kit::TextAttributes attributes;
        attributes.link = std::move(link.target);
        attributes.underline = true;
        result.addAttributes(link.start, link.length, attributes);
    }
    return result;
}
