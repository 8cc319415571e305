/*
 * Finds resource files under a root folder and turns property lists into JSON. main() hands out
 * the process-wide bundle, made on first use by searching for the folder and replaced by
 * setMainRoot(). Lookups go through path(), which checks names and existence; contents() then
 * reads the file, while infoValue() parses Info.plist afresh on each call. Parsing picks the XML
 * or binary reader, then toJson() walks the node tree recursively.
 */
#include "kit/base/Bundle.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"

#include "kit/base/detail/PlistLibrary.h"

#include <atomic>
#include <mutex>
#include <vector>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace kit {

namespace fs = std::filesystem;

namespace {
// Worker threads read the main bundle while the app (or a test) may point it
// elsewhere, and after static destruction has begun: every bundle ever made
// the main one stays valid for the rest of the process (one per change of
// the main bundle: the app makes one, tests one each).
std::atomic<Bundle*> g_main{nullptr};
// Guards making and swapping the main bundle, and with it the list in keepForever(), which has no
// lock of its own.
std::mutex g_mainMutex;

Bundle* keepForever(fs::path root)
{
    // The list itself is never freed, and unique_ptr keeps each Bundle at a fixed address while
    // the vector grows, so references from main() hold.
    static auto* kept = new std::vector<std::unique_ptr<Bundle>>();
    kept->push_back(std::make_unique<Bundle>(std::move(root)));
    return kept->back().get();
}

fs::path findResources()
{
    if (const char* env = std::getenv("KICKMORA_RESOURCES"); env && *env)
        return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // From /opt/app/bin/tool this tries /opt/app/bin, /opt/app, /opt and /. Asking for Branding
    // inside passes over unrelated folders named Resources.
    for (fs::path dir = ec ? fs::current_path() : exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "Resources" / "Branding", ec))
            return dir / "Resources";
        // The root is its own parent, so without this stop the walk would never end.
        if (dir == dir.parent_path())
            break;
    }
    return fs::current_path() / "Resources";
}

// A string holding a NUL byte: libplist asserts when asked for it as a C
// string, so strings are read by length and such a list is refused whole.
struct NulInString { };

Json toJson(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return b != 0;
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // The unsigned bits are reread as signed: all 64 bits set gives -1.
        return static_cast<long long>(v);
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return v;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        std::string text = s ? std::string(s, static_cast<size_t>(length)) : std::string();
        if (text.find('\0') != std::string::npos)
            throw NulInString {};
        return text;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Property-list dates count from 2001-01-01.
        return 978307200.0 + sec + usec / 1e6;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        Json out = Json::binary(std::vector<uint8_t>(d, d + len));
        // libplist allocates this buffer for the caller to free; the JSON holds its own copy by
        // now.
        free(d);
        return out;
    }
    case PLIST_ARRAY: {
        Json out = Json::array();
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            out.push_back(toJson(plist_array_get_item(node, i)));
        return out;
    }
    case PLIST_DICT: {
        // Freed on every way out: a refused string below throws.
        Json out = Json::object();
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        std::unique_ptr<void, decltype(&free)> ownIterator(iterator, free);
        while (true) {
            char* rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &rawKey, &value);
            std::unique_ptr<char, decltype(&free)> key(rawKey, free);
            // A null key marks the end of the dictionary.
            if (!key)
                break;
            out[key.get()] = toJson(value);
        }
        return out;
    }
    default:
        return nullptr;
    }
}
}

Bundle& Bundle::main()
{
    // Once a bundle exists this needs no lock; the second test, under the lock, keeps two first
    // callers from each making one.
    if (Bundle* bundle = g_main.load())
        return *bundle;
    std::lock_guard lock(g_mainMutex);
    if (!g_main.load())
        g_main = keepForever(findResources());
    return *g_main.load();
}

void Bundle::setMainRoot(const fs::path& root)
{
    std::lock_guard lock(g_mainMutex);
    // An empty root clears the pointer, so the next main() searches again; references to the
    // former bundle stay valid with its old root.
    g_main = root.empty() ? nullptr : keepForever(root);
}

Bundle::Bundle(fs::path root)
    : m_root(std::move(root))
{
}

std::optional<fs::path> Bundle::path(const std::string& name, const std::string& type, const std::string& subfolder) const
{
    std::string file = type.empty() ? name : name + "." + type;
    if (!AppPaths::isSafeFileName(file))
        return std::nullopt;
    fs::path folder = m_root;
    if (!subfolder.empty()) {
        // Each part is checked by itself: "/x" starts with the part "/" and "a/" ends with an
        // empty one, so both are refused. Joining an absolute part would throw away the root.
        for (auto& part : fs::path(subfolder)) {
            if (!AppPaths::isSafeFileName(part.string()))
                return std::nullopt;
            folder /= part;
        }
    }
    fs::path p = folder / file;
    std::error_code ec;
    if (!fs::is_regular_file(p, ec))
        return std::nullopt;
    return p;
}

std::optional<std::string> Bundle::contents(const std::string& name, const std::string& type, const std::string& subfolder) const
{
    auto p = path(name, type, subfolder);
    if (!p)
        return std::nullopt;
    return readFile(*p);
}

std::optional<Json> Bundle::infoValue(const std::string& key) const
{
    auto info = path("Info", "plist");
    if (!info)
        return std::nullopt;
    auto plist = readPropertyList(*info);
    // contains() comes first because operator[] on a missing key would insert a null instead of
    // reporting it absent. A list whose top level is an array stops at is_object().
    if (!plist || !plist->is_object() || !plist->contains(key))
        return std::nullopt;
    return (*plist)[key];
}

std::optional<Json> parsePropertyList(const std::string& bytes)
{
    if (bytes.empty())
        return std::nullopt;
    plist_t root = nullptr;
    // Searching backwards from position 0 tests the prefix only, without scanning the rest.
    if (bytes.rfind("bplist00", 0) == 0)
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    else
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    try {
        Json out = toJson(root);
        plist_free(root);
        return out;
    } catch (const NulInString&) {
        plist_free(root);
        KIT_LOG_ERROR() << "kit: a property list with a NUL character in a string was refused";
        return std::nullopt;
    }
}

std::optional<Json> readPropertyList(const fs::path& file)
{
    auto bytes = readFile(file);
    if (!bytes)
        return std::nullopt;
    return parsePropertyList(*bytes);
}

} // namespace kit
