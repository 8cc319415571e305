// libcurl reached through a table filled when the first transfer starts,
// on the network worker: a launch then loads neither curl nor the ~30
// libraries it pulls in (TLS, Kerberos, LDAP, SSH...). Include in place of
// <curl/curl.h>; each name below then calls through the table, so the code
// reads as plain curl. A function the code starts to call goes in the list
// (the link fails until it is). Shared by kit_net and kit_cloud, so the
// loader lives here.
#pragma once

#include "kit/base/FirstFrame.h"
#include "kit/base/LoadedLibraries.h"

#include <curl/curl.h>

#include <mutex>

namespace kit::net_detail {

#define KIT_CURL_FUNCTIONS(X) \
    X(curl_easy_cleanup) \
    X(curl_easy_getinfo) \
    X(curl_easy_init) \
    X(curl_easy_nextheader) \
    X(curl_easy_setopt) \
    X(curl_easy_strerror) \
    X(curl_global_init) \
    X(curl_multi_add_handle) \
    X(curl_multi_cleanup) \
    X(curl_multi_info_read) \
    X(curl_multi_init) \
    X(curl_multi_perform) \
    X(curl_multi_poll) \
    X(curl_multi_remove_handle) \
    X(curl_multi_wakeup) \
    X(curl_slist_append) \
    X(curl_slist_free_all)

// curl.h wraps these two in macros that check the argument count.
#undef curl_easy_setopt
#undef curl_easy_getinfo

struct CurlFunctions {
#define KIT_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    KIT_CURL_FUNCTIONS(KIT_CURL_MEMBER)
#undef KIT_CURL_MEMBER
};

// Loads libcurl on the first call (from any thread); a missing library or
// function ends the program with a message, as a failed link would.
inline const CurlFunctions& curl()
{
    static const CurlFunctions functions = [] {
        LoadedLibraries library("kit/net: libcurl", { "libcurl.so.4" });
        CurlFunctions table;
#define KIT_CURL_FILL(name) table.name = reinterpret_cast<decltype(table.name)>(library.symbol(#name));
        KIT_CURL_FUNCTIONS(KIT_CURL_FILL)
#undef KIT_CURL_FILL
        return table;
    }();
    return functions;
}

// On the worker, before its first transfer: loads libcurl and runs its
// global set-up once, after the app's first frame (a request made during the
// launch waits for it, at most a few seconds). False when the program ended
// first: curl is then never loaded and the worker makes no transfer.
inline bool initialiseCurl()
{
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        if (firstFrame().admit(3)) {
            curl().curl_global_init(CURL_GLOBAL_DEFAULT);
            loaded = true;
            firstFrame().done();
        }
    });
    return loaded;
}

} // namespace kit::net_detail

#define curl_easy_cleanup (::kit::net_detail::curl().curl_easy_cleanup)
#define curl_easy_getinfo (::kit::net_detail::curl().curl_easy_getinfo)
#define curl_easy_init (::kit::net_detail::curl().curl_easy_init)
#define curl_easy_nextheader (::kit::net_detail::curl().curl_easy_nextheader)
#define curl_easy_setopt (::kit::net_detail::curl().curl_easy_setopt)
#define curl_easy_strerror (::kit::net_detail::curl().curl_easy_strerror)
#define curl_global_init (::kit::net_detail::curl().curl_global_init)
#define curl_multi_add_handle (::kit::net_detail::curl().curl_multi_add_handle)
#define curl_multi_cleanup (::kit::net_detail::curl().curl_multi_cleanup)
#define curl_multi_info_read (::kit::net_detail::curl().curl_multi_info_read)
#define curl_multi_init (::kit::net_detail::curl().curl_multi_init)
#define curl_multi_perform (::kit::net_detail::curl().curl_multi_perform)
#define curl_multi_poll (::kit::net_detail::curl().curl_multi_poll)
#define curl_multi_remove_handle (::kit::net_detail::curl().curl_multi_remove_handle)
#define curl_multi_wakeup (::kit::net_detail::curl().curl_multi_wakeup)
#define curl_slist_append (::kit::net_detail::curl().curl_slist_append)
#define curl_slist_free_all (::kit::net_detail::curl().curl_slist_free_all)
