/*
 * Answers a file request by one of three routes and hands the result to the given callback. The
 * entry point is choose: a camera request is answered from the environment, other requests go to
 * the desktop portal or to kit's own folder list. On the portal route a detached worker runs
 * askPortal, which sends the request over the session bus and spins a private main loop until
 * onResponse stores the files and stops it. An answer without a value means nothing was chosen,
 * whether the dialog was cancelled, the call failed or no bus was found.
 */
#include "kit/host/DesktopFileChooser.h"

#include "kit/base/Queue.h"
#include "kit/media/MediaFolders.h"

#include <gio/gio.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace kit {

namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";

// Drops one reference. unique_ptr skips its deleter for a null pointer, so a GObjectPtr may be
// empty, as when sessionBus finds no bus.
struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct VariantDeleter {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;

std::string chooserSetting()
{
    const char* setting = std::getenv("KICKMORA_FILE_CHOOSER");
    return setting ? setting : "";
}

GObjectPtr<GDBusConnection> sessionBus()
{
    // With neither variable set there is no bus address to go by, so GLib is not asked to find or
    // launch one.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !std::getenv("XDG_RUNTIME_DIR"))
        return nullptr;
    GError* error = nullptr;
    // The connection is shared across the process; the reference returned here is the caller's
    // own, and releasing it leaves other holders unaffected.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error)
        g_error_free(error);
    return GObjectPtr<GDBusConnection>(bus);
}

// Works in two modes. With a name, the method must reply with a single boolean; with null, it must
// reply with a string array, which is searched for portalName. An error, including no reply within
// two seconds, counts as false.
bool busHasName(GDBusConnection* bus, const char* method, const char* name)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", method, name ? g_variant_new("(s)", name) : nullptr, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    VariantPtr hold(reply);
    if (name) {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        return has;
    }
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    bool found = false;
    const gchar* each = nullptr;
    // "&s" borrows each string from the reply, so hold has to outlive this loop.
    while (g_variant_iter_loop(names, "&s", &each))
        found = found || std::string(each) == portalName;
    g_variant_iter_free(names);
    return found;
}

// The portal's filter list: one filter of every accepted pattern.
GVariant* filtersFor(const std::vector<std::string>& types)
{
    auto patterns = FileChooser::patterns(types);
    GVariantBuilder list;
    // The type is spelled out so that a request without patterns still yields a valid empty array.
    // The returned variant is floating, and the options builder in askPortal takes it over.
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa(us))"));
    if (!patterns.empty()) {
        GVariantBuilder globs;
        g_variant_builder_init(&globs, G_VARIANT_TYPE("a(us)"));
        for (const auto& pattern : patterns)
            g_variant_builder_add(&globs, "(us)", 0u, pattern.c_str());
        g_variant_builder_add(&list, "(sa(us))", "Media", &globs);
    }
    return g_variant_builder_end(&list);
}

// Shared between askPortal, on whose stack it lives, and onResponse, which gets it as user data.
// Both run on the same worker thread, so it needs no lock.
struct PortalCall {
    GMainLoop* loop = nullptr;
    std::optional<std::vector<std::string>> files;
};

void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
    gpointer data)
{
    auto* call = static_cast<PortalCall*>(data);
    guint32 response = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    VariantPtr hold(results);
    // Zero means the user confirmed. Any other code leaves files without a value, and the loop is
    // still stopped below.
    if (response == 0) {
        std::vector<std::string> files;
        if (GVariant* uris = g_variant_lookup_value(results, "uris", G_VARIANT_TYPE_STRING_ARRAY)) {
            gsize count = 0;
            const gchar** list = g_variant_get_strv(uris, &count);
            for (gsize i = 0; i < count; ++i) {
                GObjectPtr<GFile> file(g_file_new_for_uri(list[i]));
                if (gchar* path = g_file_get_path(file.get())) { // only local files
                    files.emplace_back(path);
                    g_free(path);
                }
            }
            // Frees just the array; its strings belong to uris, which is therefore released after
            // the loop.
            g_free(list);
            g_variant_unref(uris);
        }
        // If none of the chosen files has a local path, the answer is the same as for a cancelled
        // dialog.
        if (!files.empty())
            call->files = std::move(files);
    }
    g_main_loop_quit(call->loop);
}

// Runs on a worker: asks the portal and waits for its Response signal.
std::optional<std::vector<std::string>> askPortal(const FileChooserRequest& request)
{
    GMainContext* context = g_main_context_new();
    // GDBus delivers a signal to the context that is thread-default when subscribing, so this push
    // must come before the subscription. A Response that arrives early waits in this context until
    // the loop runs, so the quit cannot come before the run.
    g_main_context_push_thread_default(context);
    std::optional<std::vector<std::string>> result;
    if (auto bus = sessionBus()) {
        // Several workers may ask at once; the atomic count gives each request its own token and
        // so its own path.
        static std::atomic<unsigned> counter{0};
        std::string token = "kickmora" + std::to_string(++counter);
        std::string sender = g_dbus_connection_get_unique_name(bus.get()) + 1; // without ':'
        for (char& c : sender)
            if (c == '.')
                c = '_';
        // The portal builds the same path from the sender and the token: ":1.42" with the first
        // token gives "/org/freedesktop/portal/desktop/request/1_42/kickmora1".
        std::string requestPath = std::string(portalPath) + "/request/" + sender + "/" + token;

        PortalCall call;
        call.loop = g_main_loop_new(context, FALSE);
        // Subscribed before the call, so an immediate answer is not missed.
        guint subscription = g_dbus_connection_signal_subscribe(bus.get(), portalName,
            "org.freedesktop.portal.Request", "Response", requestPath.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, onResponse, &call, nullptr);

        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(request.allowsMultipleSelection));
        g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
        g_variant_builder_add(&options, "{sv}", "filters", filtersFor(request.types));
        std::string title = request.title.empty() ? "Choose a File" : request.title;
        GError* error = nullptr;
        // The reply only acknowledges the request with a handle; the chosen files come later in
        // the Response signal. On failure the loop is never run, since no signal would end it.
        GVariant* reply = g_dbus_connection_call_sync(bus.get(), portalName, portalPath,
            "org.freedesktop.portal.FileChooser", "OpenFile",
            g_variant_new("(ssa{sv})", "", title.c_str(), &options), G_VARIANT_TYPE("(o)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (reply) {
            g_variant_unref(reply);
            g_main_loop_run(call.loop);
            result = std::move(call.files);
        } else if (error) {
            g_error_free(error);
        }
        // Must precede the end of this block, because the subscription holds a pointer to call.
        g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
        g_main_loop_unref(call.loop);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return result;
}

} // namespace

bool DesktopFileChooser::portalAvailable()
{
    auto bus = sessionBus();
    // A portal that is not running yet still counts if the bus can start it on demand. The second
    // query is made only when the first says no.
    return bus && (busHasName(bus.get(), "NameHasOwner", portalName) || busHasName(bus.get(), "ListActivatableNames", nullptr));
}

std::vector<FolderChooserViewController::Root> DesktopFileChooser::rootsFor(const FileChooserRequest& request)
{
    auto users = FolderChooserViewController::userFolders();
    if (request.source != FileChooserRequest::Source::PhotoLibrary)
        return users;
    std::vector<FolderChooserViewController::Root> roots{{"Photo Library", MediaFolders::photoLibrary()}};
    // Matched by title, so these strings must stay equal to the ones userFolders gives.
    for (const auto& root : users)
        if (root.title == "Pictures" || root.title == "Videos")
            roots.push_back(root);
    return roots;
}

void DesktopFileChooser::choose(const FileChooserRequest& request, ViewController& picker, FileChooserAnswer answer)
{
    if (request.source == FileChooserRequest::Source::Camera) {
        const char* camera = std::getenv("KICKMORA_CAMERA");
        std::optional<std::vector<std::string>> recorded;
        if (camera && *camera)
            recorded = std::vector<std::string>{camera};
        // Queued rather than called here, so the callback runs from the main queue, as it does on
        // the portal route.
        mainQueue().async([answer = std::move(answer), recorded]() mutable { answer(recorded); });
        return;
    }
    std::string setting = chooserSetting();
    // "kit" rules the portal out, "portal" skips the bus query, and any other value, unset or
    // empty included, lets portalAvailable decide. A forced portal with no bus ends in an answer
    // without a value, not in kit's list.
    if (setting != "kit" && (setting == "portal" || portalAvailable())) {
        chooseWithPortal(request, std::move(answer));
        return;
    }
    picker.present(std::make_shared<FolderChooserViewController>(rootsFor(request), request.types, std::move(answer)), true);
}

void DesktopFileChooser::chooseWithPortal(const FileChooserRequest& request, FileChooserAnswer answer)
{
    // The dialog is the desktop's; the worker only waits for its answer.
    std::thread([request, answer = std::move(answer)]() mutable {
        auto files = askPortal(request);
        mainQueue().async([answer = std::move(answer), files = std::move(files)]() mutable { answer(files); });
    }).detach();
}

} // namespace kit
