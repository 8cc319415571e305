// libxml2's HTML reader reached through a table filled when the first page
// is read: a launch then loads neither libxml2 nor the compression library
// it pulls in, which only a web page's title and a news article's text
// need. Include in place of libxml2's headers and call through html().
// Shared by kit_services and the news screens, so the loader lives here.
#pragma once

#include "kit/base/LoadedLibraries.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace kit::net_detail {

struct HtmlFunctions {
    decltype(&::htmlReadMemory) htmlReadMemory = nullptr;
    decltype(&::xmlDocGetRootElement) xmlDocGetRootElement = nullptr;
    decltype(&::xmlFreeDoc) xmlFreeDoc = nullptr;
    decltype(&::xmlGetProp) xmlGetProp = nullptr;
    decltype(&::xmlNodeGetContent) xmlNodeGetContent = nullptr;
    // What libxml2 frees the strings it hands out with.
    xmlFreeFunc xmlFree = nullptr;
};

// Loads libxml2 on the first call (from any thread); a missing library or
// function ends the program with a message, as a failed link would.
inline const HtmlFunctions& html()
{
    static const HtmlFunctions functions = [] {
        LoadedLibraries library("kit/net: libxml2", { "libxml2.so.2" });
        HtmlFunctions table;
        table.htmlReadMemory = reinterpret_cast<decltype(table.htmlReadMemory)>(library.symbol("htmlReadMemory"));
        table.xmlDocGetRootElement = reinterpret_cast<decltype(table.xmlDocGetRootElement)>(library.symbol("xmlDocGetRootElement"));
        table.xmlFreeDoc = reinterpret_cast<decltype(table.xmlFreeDoc)>(library.symbol("xmlFreeDoc"));
        table.xmlGetProp = reinterpret_cast<decltype(table.xmlGetProp)>(library.symbol("xmlGetProp"));
        table.xmlNodeGetContent = reinterpret_cast<decltype(table.xmlNodeGetContent)>(library.symbol("xmlNodeGetContent"));
        // The free function is a variable of libxml2's, read once it is loaded.
        table.xmlFree = *reinterpret_cast<xmlFreeFunc*>(library.symbol("xmlFree"));
        return table;
    }();
    return functions;
}

// Frees a document libxml2 read.
struct FreeHtmlDocument {
    void operator()(xmlDoc* document) const { html().xmlFreeDoc(document); }
};

} // namespace kit::net_detail
