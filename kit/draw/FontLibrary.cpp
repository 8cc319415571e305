#include "kit/draw/FontLibrary.h"

#include "kit/draw/IconFont.h"

#include "kit/base/Processors.h"
#include "kit/base/Queue.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace kit {

namespace {

std::mutex& fontconfigMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Fonts fontconfig lists for a pattern; the first family name of the first
// match, or nullopt.
std::optional<std::string> listFirstFamily(FcPattern* pattern)
{
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    std::optional<std::string> found;
    {
        std::lock_guard lock(fontconfigMutex());
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcChar8* name = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name)
                    found = reinterpret_cast<const char*>(name);
            }
            FcFontSetDestroy(set);
        }
    }
    FcObjectSetDestroy(objects);
    return found;
}

// Answers to earlier lookups: every label draw asks again, and fontconfig's
// list is too slow for that. Adding a font file forgets them.
struct LookupCaches {
    std::mutex mutex;
    std::unordered_map<std::string, std::optional<std::string>> families;
    std::map<std::tuple<std::string, int, bool>, bool> faces;
};

LookupCaches& lookupCaches()
{
    // Never destroyed: a worker may still lay text out while the process exits.
    static auto* caches = new LookupCaches;
    return *caches;
}

// The system's configuration and fonts, as FcInit reads them but for one
// pass: FcInit goes on to parse every template in fontconfig's folder of
// available configurations (some fifty files, over a third of its work) only
// to list them with their descriptions, which nothing here asks for. The
// rules and fonts in force are the same. A configuration that cannot be read,
// or names no cache folder, is left to FcInit and its fallbacks.
void loadSystemConfiguration()
{
    FcConfig* config = FcConfigCreate();
    bool loaded = config && FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (loaded) {
        FcStrList* caches = FcConfigGetCacheDirs(config);
        loaded = caches && FcStrListNext(caches);
        if (caches)
            FcStrListDone(caches);
    }
    loaded = loaded && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    if (config)
        FcConfigDestroy(config); // the current configuration holds its own reference
    if (!loaded)
        FcInit();
}

// The system's fonts, read once: enough to look up any family the system
// has. The icon fonts are added after (FontLibrary::setUp).
void setUpSystemFonts()
{
    static std::once_flag once;
    std::call_once(once, [] { loadSystemConfiguration(); });
}

// Whether the icon fonts are added too (any thread).
std::atomic<bool>& everyFontSetUp()
{
    static std::atomic<bool> done { false };
    return done;
}

// The main thread's Pango font map, made and warmed ahead on the host's
// set-up thread with the faces the launch looked up, and handed over when
// the main thread first lays text out (Pango's default map is one a thread,
// and one is used by one thread at a time: the set-up thread no longer
// touches it once handed over).
struct FontMapAhead {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<FontSpec> asked; // distinct, in the order looked up
    size_t warmed = 0;
    bool wanted = false; // the main thread asked for it, or nobody will
    bool warming = false;
    PangoFontMap* map = nullptr; // warmed, not yet taken
};

FontMapAhead& fontMapAhead()
{
    // Never destroyed: the set-up thread may still use it at exit.
    static auto* ahead = new FontMapAhead;
    return *ahead;
}

void noteLookedUp(const FontSpec& spec)
{
    auto& ahead = fontMapAhead();
    std::lock_guard lock(ahead.mutex);
    // A launch looks up a few dozen faces at most; past that it is not a launch.
    if (ahead.wanted || ahead.asked.size() >= 64 || std::find(ahead.asked.begin(), ahead.asked.end(), spec) != ahead.asked.end())
        return;
    ahead.asked.push_back(spec);
    ahead.changed.notify_all();
}

// A context on a map with the options every layout has (createContext).
PangoContext* contextOn(PangoFontMap* map)
{
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

// Loads the face into the map as a layout would: its fonts found, opened
// and shaped with.
void warm(PangoFontMap* map, const FontSpec& spec)
{
    PangoContext* context = contextOn(map);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, "Aa09 ", -1);
    PangoFontDescription* description = FontLibrary::description(spec);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    g_object_unref(layout);
    g_object_unref(context);
}

// Where the icon fonts' folders of links go: the user's cache, shared by
// every run and app home (fontconfig keeps one reading of each folder).
std::optional<std::filesystem::path> iconFontFolders()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return std::filesystem::path(cache) / "kickmora" / "icon-fonts";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "kickmora" / "icon-fonts";
    return std::nullopt;
}

// Registers fonts for this process by `add` (a file, or every font in a
// folder), and forgets the lookups made without them.
bool addFonts(FcBool (*add)(FcConfig*, const FcChar8*), const char* path)
{
    bool added = false;
    {
        std::lock_guard lock(fontconfigMutex());
        added = add(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path)) == FcTrue;
    }
    if (added) {
        auto& caches = lookupCaches();
        std::lock_guard lock(caches.mutex);
        caches.families.clear();
        caches.faces.clear();
    }
    return added;
}

// Every font in a folder (fontconfig reads its cache of the folder, or the
// folder and then writes that cache).
bool addFontFolder(const std::filesystem::path& folder)
{
    return addFonts(FcConfigAppFontAddDir, folder.c_str());
}

std::thread& setUpAheadThread()
{
    // Never destroyed: a thread left unjoined must not end the process here.
    static auto* thread = new std::thread;
    return *thread;
}

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

void FontLibrary::setUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setUpSystemFonts();
        // As a folder of links, whose reading fontconfig keeps; else file by file.
        const auto files = IconFont::fontFiles();
        const auto root = iconFontFolders();
        const auto folder = root ? IconFont::fontFolder(files, *root) : std::nullopt;
        if (!folder || !addFontFolder(*folder))
            for (auto& file : files)
                addFontFile(file.string());
        // No Pango font map has been made yet to be told of the files:
        // each is made once this is done (createContext, or a layout's
        // own), and reads fontconfig as it is then. (Pango's default map
        // is one a thread; making this thread's here would only cost.)
        everyFontSetUp() = true;
    });
}

void FontLibrary::beginSetUpAhead()
{
    auto& thread = setUpAheadThread();
    if (thread.joinable())
        return;
    const int beginner = currentProcessor();
    thread = std::thread([] { setUp(); });
    keepOffProcessor(thread, beginner);
}

void FontLibrary::joinSetUpAhead()
{
    if (auto& thread = setUpAheadThread(); thread.joinable())
        thread.join();
}

bool FontLibrary::addFontFile(const std::string& path)
{
    return addFonts(FcConfigAppFontAddFile, path.c_str());
}

std::optional<std::string> FontLibrary::family(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    // A family the system has is found while the icon fonts are still being
    // added (the launch's first lookups, beside the host's set-up); one it
    // lacks may be an icon font's, so a miss is final only once they are in.
    setUpSystemFonts();
    auto& caches = lookupCaches();
    {
        std::lock_guard lock(caches.mutex);
        if (auto it = caches.families.find(name); it != caches.families.end())
            return it->second;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    auto found = listFirstFamily(pattern);
    if (!found && !everyFontSetUp()) {
        setUp();
        found = listFirstFamily(pattern);
    }
    FcPatternDestroy(pattern);
    std::lock_guard lock(caches.mutex);
    caches.families[name] = found;
    return found;
}

std::optional<std::pair<int, bool>> FontLibrary::parseFace(const std::string& faceName)
{
    std::string face = lowercase(faceName);
    bool italic = false;
    for (const char* suffix : { "italic", "oblique" }) {
        if (face.ends_with(suffix)) {
            italic = true;
            face.erase(face.size() - std::char_traits<char>::length(suffix));
            break;
        }
    }
    std::erase(face, ' ');
    std::erase(face, '-');
    static const std::pair<const char*, int> weights[] = {
        { "", 400 }, { "regular", 400 }, { "normal", 400 }, { "book", 400 }, { "roman", 400 },
        { "thin", 100 }, { "hairline", 100 }, { "extralight", 200 }, { "ultralight", 200 },
        { "light", 300 }, { "medium", 500 }, { "semibold", 600 }, { "demibold", 600 },
        { "bold", 700 }, { "extrabold", 800 }, { "ultrabold", 800 }, { "black", 900 }, { "heavy", 900 },
    };
    for (auto& [word, weight] : weights)
        if (face == word)
            return std::pair { weight, italic };
    return std::nullopt;
}

std::optional<FontSpec> FontLibrary::font(const std::string& familyName, const std::string& face, double size)
{
    auto parsed = parseFace(face);
    auto canonical = family(familyName);
    if (!parsed || !canonical)
        return std::nullopt;
    auto& caches = lookupCaches();
    auto key = std::tuple { *canonical, parsed->first, parsed->second };
    std::optional<bool> known;
    {
        std::lock_guard lock(caches.mutex);
        if (auto it = caches.faces.find(key); it != caches.faces.end())
            known = it->second;
    }
    if (!known) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(canonical->c_str()));
        FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(parsed->first));
        FcPatternAddInteger(pattern, FC_SLANT, parsed->second ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        known = listFirstFamily(pattern).has_value();
        // As for families: a face missing now may come with the icon fonts.
        if (!*known && !everyFontSetUp()) {
            setUp();
            known = listFirstFamily(pattern).has_value();
        }
        FcPatternDestroy(pattern);
        std::lock_guard lock(caches.mutex);
        caches.faces[key] = *known;
    }
    if (!*known)
        return std::nullopt;
    FontSpec spec { *canonical, parsed->first, parsed->second, size };
    noteLookedUp(spec);
    return spec;
}

std::optional<FontSpec> FontLibrary::named(const std::string& name, double size)
{
    auto dash = name.rfind('-');
    if (dash == std::string::npos)
        return font(name, "Regular", size);
    return font(name.substr(0, dash), name.substr(dash + 1), size);
}

std::optional<FontSpec> FontLibrary::resolve(const Font& font)
{
    if (auto style = IconFont::styleOf(font))
        return IconFont::font(*style, font.size);
    if (auto spec = FontLibrary::font(font.family, font.face, font.size))
        return spec;
    // A face the font library cannot read ("Bold Italic" spelled its own way)
    // is tried by the font's weight.
    if (!parseFace(font.face))
        return FontLibrary::font(font.family, faceName(font.weight), font.size);
    return std::nullopt;
}

FontSpec FontLibrary::resolveOrFallback(const Font& font)
{
    if (auto spec = resolve(font))
        return *spec;
    if (auto spec = FontLibrary::font(Font::systemFamily(), font.face, font.size))
        return *spec;
    static const std::pair<FontWeight, int> weights[] = { { FontWeight::Light, 300 }, { FontWeight::Regular, 400 },
        { FontWeight::Medium, 500 }, { FontWeight::Semibold, 600 }, { FontWeight::Bold, 700 }, { FontWeight::Heavy, 800 } };
    int weight = 400;
    for (auto& [w, value] : weights)
        if (w == font.weight)
            weight = value;
    return systemFont(font.size, weight);
}

FontSpec FontLibrary::systemFont(double size, int weight)
{
    // Never destroyed, as the caches above.
    static const auto* systemFamily = new std::string(family("Open Sans").value_or("sans-serif"));
    return FontSpec { *systemFamily, weight, false, size };
}

PangoFontDescription* FontLibrary::description(const FontSpec& spec)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, spec.family.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(std::clamp(spec.weight, 100, 1000)));
    pango_font_description_set_style(description, spec.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, std::max(0.0, spec.size) * PANGO_SCALE);
    return description;
}

PangoContext* FontLibrary::createContext()
{
    setUp();
    // The main thread's first text takes the map warmed for it, if any.
    static std::atomic<bool> chosen { false };
    if (!chosen.load(std::memory_order_relaxed) && isMainThread() && !chosen.exchange(true)) {
        if (PangoFontMap* map = takeFontMapAhead()) {
            pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
            g_object_unref(map);
        }
    }
    return contextOn(pango_cairo_font_map_get_default());
}

void FontLibrary::prepareFontMapAhead()
{
    setUp();
    auto& ahead = fontMapAhead();
    std::unique_lock lock(ahead.mutex);
    if (ahead.wanted)
        return;
    ahead.warming = true;
    lock.unlock();
    PangoFontMap* map = pango_cairo_font_map_new();
    lock.lock();
    while (!ahead.wanted) {
        if (ahead.warmed == ahead.asked.size()) {
            ahead.changed.wait(lock);
            continue;
        }
        FontSpec spec = ahead.asked[ahead.warmed++];
        lock.unlock();
        warm(map, spec);
        lock.lock();
    }
    ahead.map = map;
    ahead.warming = false;
    ahead.changed.notify_all();
}

PangoFontMap* FontLibrary::takeFontMapAhead()
{
    auto& ahead = fontMapAhead();
    std::unique_lock lock(ahead.mutex);
    ahead.wanted = true;
    ahead.changed.notify_all();
    ahead.changed.wait(lock, [&] { return !ahead.warming; });
    return std::exchange(ahead.map, nullptr);
}

} // namespace kit
