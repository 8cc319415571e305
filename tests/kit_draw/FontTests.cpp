#include "kit/draw/FontLibrary.h"
#include "kit/draw/IconFont.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <unistd.h>

namespace {

using kit::FontLibrary;
using kit::IconFont;
using kit::IconStyle;

TEST(FontLibrary, OpenSansResolvesToTheSystemPackage)
{
    EXPECT_EQ(FontLibrary::family("OpenSans"), "Open Sans");
    EXPECT_EQ(FontLibrary::family("open sans"), "Open Sans");
    struct Case {
        const char* name;
        int weight;
        bool italic;
    };
    for (auto& c : { Case { "OpenSans", 400, false }, Case { "OpenSans-Regular", 400, false },
             Case { "OpenSans-Semibold", 600, false }, Case { "OpenSans-Bold", 700, false },
             Case { "OpenSans-BoldItalic", 700, true }, Case { "OpenSans-Light", 300, false },
             Case { "OpenSans-ExtraBold", 800, false } }) {
        auto font = FontLibrary::named(c.name, 15);
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->family, "Open Sans") << c.name;
        EXPECT_EQ(font->weight, c.weight) << c.name;
        EXPECT_EQ(font->italic, c.italic) << c.name;
        EXPECT_EQ(font->size, 15);
    }
}

TEST(FontLibrary, MissingFamiliesAndFacesReportFailure)
{
    EXPECT_FALSE(FontLibrary::familyExists("NoSuchFamilyAtAll"));
    EXPECT_FALSE(FontLibrary::named("NoSuchFamilyAtAll-Bold", 12));
    EXPECT_FALSE(FontLibrary::named("OpenSans-Wobbly", 12));
    // Open Sans ships no thin or black face.
    EXPECT_FALSE(FontLibrary::font("Open Sans", "Thin", 12));
    EXPECT_FALSE(FontLibrary::font("", "Regular", 12));
    EXPECT_FALSE(FontLibrary::systemFont(12).family.empty());
}

// The font set-up reads the system's configuration itself: what it puts in
// force must find, for every kind of request, the font and rendering settings
// fontconfig's own start would (its aliases, substitutions and settings), and
// it must be the configuration in force, not read again by fontconfig.
TEST(FontLibrary, TheSetUpPutsTheSystemsOwnConfigurationInForce)
{
    FontLibrary::setUp();
    FcConfig* own = FcInitLoadConfigAndFonts();
    ASSERT_TRUE(own);
    // With the icon fonts the set-up adds to the one in force.
    for (auto& file : IconFont::fontFiles())
        FcConfigAppFontAddFile(own, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcConfig* current = FcConfigReference(nullptr);
    ASSERT_TRUE(current);
    auto found = [](FcConfig* config, const char* request) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        std::string said = "no match";
        if (match) {
            FcChar8* text = FcPatternFormat(match,
                reinterpret_cast<const FcChar8*>("%{family[0]} %{style[0]} %{file}:%{index} hinting=%{hinting} "
                                                 "hintstyle=%{hintstyle} antialias=%{antialias} rgba=%{rgba} "
                                                 "lcdfilter=%{lcdfilter} embolden=%{embolden} matrix=%{matrix}"));
            said = reinterpret_cast<const char*>(text);
            FcStrFree(text);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return said;
    };
    for (const char* request : { "sans-serif", "serif", "monospace", "Open Sans:weight=600", "Open Sans:italic",
             "Open Sans:weight=900", "DejaVu Sans:bold", "Helvetica", "Arial:bold", "Times New Roman", "Courier",
             "sans-serif:lang=ja", "sans-serif:lang=fa", "emoji", "NoSuchFamilyAtAll", "sans-serif:pixelsize=9" })
        EXPECT_EQ(found(current, request), found(own, request)) << request;
    // fontconfig's own start also reads every template it has on offer, to
    // list them: a configuration in force that lists one was read by it.
    FcConfigFileInfoIter files;
    FcConfigFileInfoIterInit(current, &files);
    int listed = 0, offered = 0;
    do {
        FcChar8 *name = nullptr, *description = nullptr;
        FcBool enabled = FcFalse;
        if (!FcConfigFileInfoIterGet(current, &files, &name, &description, &enabled))
            break;
        ++listed;
        offered += enabled ? 0 : 1;
        FcStrFree(name);
        FcStrFree(description);
    } while (FcConfigFileInfoIterNext(current, &files));
    EXPECT_GT(listed, 0) << "the system's configuration files are in force";
    EXPECT_EQ(offered, 0) << "the configuration in force was read by fontconfig's own start";
    FcConfigDestroy(current);
    FcConfigDestroy(own);
}

// A set-up begun ahead, on its own thread, is the whole set-up: a lookup made
// while it runs gets the answer it would after it, and once the thread is
// joined the icon fonts are in force without another call here.
TEST(FontLibrary, ASetUpBegunAheadIsTheWholeSetUp)
{
    ASSERT_FALSE(IconFont::fontFiles().empty()) << "run scripts/install-deps to fetch the icon font";
    FontLibrary::beginSetUpAhead();
    FontLibrary::beginSetUpAhead(); // once: a second call begins nothing
    EXPECT_EQ(FontLibrary::family("open sans"), "Open Sans");
    FontLibrary::joinSetUpAhead();
    FontLibrary::joinSetUpAhead();
    std::set<std::string> added;
    if (FcFontSet* application = FcConfigGetFonts(nullptr, FcSetApplication))
        for (int i = 0; i < application->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(application->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
                added.insert(reinterpret_cast<const char*>(file));
        }
    // Each icon font file, by its own path or through a link to it.
    for (auto& file : IconFont::fontFiles()) {
        std::error_code ec;
        EXPECT_TRUE(std::any_of(added.begin(), added.end(), [&](const std::string& path) { return std::filesystem::equivalent(path, file, ec); }))
            << file;
    }
    EXPECT_EQ(FontLibrary::family("Font Awesome 6 Free"), "Font Awesome 6 Free");
}

TEST(IconFont, GlyphLookupByCodeNameAndStyle)
{
    ASSERT_TRUE(IconFont::packageFolder()) << "run scripts/install-deps to fetch the icon font";
    struct Case {
        const char* name;
        IconStyle style;
        std::optional<char32_t> expected;
    };
    for (auto& c : {
             Case { "star", IconStyle::Solid, U'\uf005' },
             Case { "star", IconStyle::Regular, U'\uf005' },
             Case { "star", IconStyle::Brands, std::nullopt },
             Case { "play", IconStyle::Solid, U'\uf04b' },
             Case { "play", IconStyle::Regular, std::nullopt }, // a paid style
             Case { "github", IconStyle::Brands, U'\uf09b' },
             Case { "github", IconStyle::Solid, std::nullopt },
             Case { "no-such-icon", IconStyle::Solid, std::nullopt },
             Case { "", IconStyle::Solid, std::nullopt },
         })
        EXPECT_EQ(IconFont::codePoint(c.name, c.style), c.expected) << c.name << " " << static_cast<int>(c.style);
    EXPECT_EQ(IconFont::glyph("star", IconStyle::Solid), "\xef\x80\x85");
    EXPECT_FALSE(IconFont::glyph("no-such-icon", IconStyle::Solid));
}

// The names the app's code and bundled data ask for (aliases included), with
// the code points (solid, regular, brands; 0 for none) they had when the
// metadata was read at launch.
TEST(IconFont, TheAppsNamesKeepTheirCodePoints)
{
    ASSERT_TRUE(IconFont::packageFolder());
    struct Case {
        const char* name;
        std::array<char32_t, 3> points;
    };
    for (auto& c : std::initializer_list<Case> {
             { "angle-right", { 0xf105, 0x0, 0x0 } },
             { "chevron-left", { 0xf053, 0x0, 0x0 } },
             { "circle-stop", { 0xf28d, 0xf28d, 0x0 } },
             { "images", { 0xf302, 0xf302, 0x0 } },
             { "microphone", { 0xf130, 0x0, 0x0 } },
             { "star", { 0xf005, 0xf005, 0x0 } },
             { "xmark", { 0xf00d, 0x0, 0x0 } },
             { "bell", { 0xf0f3, 0xf0f3, 0x0 } },
             { "chalkboard", { 0xf51b, 0x0, 0x0 } },
             { "circle-play", { 0xf144, 0xf144, 0x0 } },
             { "ellipsis", { 0xf141, 0x0, 0x0 } },
             { "film", { 0xf008, 0x0, 0x0 } },
             { "firebase", { 0x0, 0x0, 0x0 } },
             { "futbol", { 0xf1e3, 0xf1e3, 0x0 } },
             { "gear", { 0xf013, 0x0, 0x0 } },
             { "heart", { 0xf004, 0xf004, 0x0 } },
             { "house", { 0xf015, 0x0, 0x0 } },
             { "layer-group", { 0xf5fd, 0x0, 0x0 } },
             { "list", { 0xf03a, 0x0, 0x0 } },
             { "magnifying-glass", { 0xf002, 0x0, 0x0 } },
             { "newspaper", { 0xf1ea, 0xf1ea, 0x0 } },
             { "radio", { 0xf8d7, 0x0, 0x0 } },
             { "scissors", { 0xf0c4, 0x0, 0x0 } },
             { "share-nodes", { 0xf1e0, 0x0, 0x0 } },
             { "table-list", { 0xf00b, 0x0, 0x0 } },
             { "trash", { 0xf1f8, 0x0, 0x0 } },
             { "trophy", { 0xf091, 0x0, 0x0 } },
             { "volume-high", { 0xf028, 0x0, 0x0 } },
             { "wand-magic-sparkles", { 0xe2ca, 0x0, 0x0 } },
             { "bookmark", { 0xf02e, 0xf02e, 0x0 } },
             { "shuffle", { 0xf074, 0x0, 0x0 } },
             { "circle-check", { 0xf058, 0xf058, 0x0 } },
             { "circle", { 0xf111, 0xf111, 0x0 } },
             { "trash-can", { 0xf2ed, 0xf2ed, 0x0 } },
             { "pen-to-square", { 0xf044, 0xf044, 0x0 } },
             { "clock-rotate-left", { 0xf1da, 0x0, 0x0 } },
             { "volume-low", { 0xf027, 0x0, 0x0 } },
             { "shield-halved", { 0xf3ed, 0x0, 0x0 } },
             { "coins", { 0xf51e, 0x0, 0x0 } },
             { "lightbulb", { 0xf0eb, 0xf0eb, 0x0 } },
             { "close", { 0xf00d, 0x0, 0x0 } },
             { "times", { 0xf00d, 0x0, 0x0 } },
             { "search", { 0xf002, 0x0, 0x0 } },
             { "home", { 0xf015, 0x0, 0x0 } },
             { "github", { 0x0, 0x0, 0xf09b } },
             { "soccer-ball", { 0xf1e3, 0xf1e3, 0x0 } },
             { "local", { 0x0, 0x0, 0x0 } },
             { "Football talk all day", { 0x0, 0x0, 0x0 } },
         }) {
        for (auto style : { IconStyle::Solid, IconStyle::Regular, IconStyle::Brands }) {
            char32_t point = c.points[static_cast<size_t>(style)];
            EXPECT_EQ(IconFont::codePoint(c.name, style), point ? std::optional(point) : std::nullopt)
                << c.name << " " << static_cast<int>(style);
        }
    }
}

// Every icon of the package's metadata resolves by its own name in exactly
// its free classic styles.
TEST(IconFont, TheBuiltTableMatchesThePackageMetadata)
{
    auto folder = IconFont::packageFolder();
    ASSERT_TRUE(folder);
    auto bytes = kit::readFile(*folder / "metadata" / "icon-families.json");
    ASSERT_TRUE(bytes);
    auto root = kit::Json::parse(*bytes);
    int checked = 0;
    for (auto& [name, icon] : root.items()) {
        auto point = static_cast<char32_t>(std::stoul(icon["unicode"].get<std::string>(), nullptr, 16));
        std::array<bool, 3> present {};
        for (auto& style : icon.value("/familyStylesByLicense/free"_json_pointer, kit::Json::array())) {
            if (style.value("family", "") != "classic")
                continue;
            auto styleName = style.value("style", "");
            present[0] = present[0] || styleName == "solid";
            present[1] = present[1] || styleName == "regular";
            present[2] = present[2] || styleName == "brands";
        }
        for (auto style : { IconStyle::Solid, IconStyle::Regular, IconStyle::Brands }) {
            bool has = present[static_cast<size_t>(style)];
            EXPECT_EQ(IconFont::codePoint(name, style), has ? std::optional(point) : std::nullopt) << name;
            checked += has;
        }
    }
    EXPECT_GT(checked, 1500);
}

// Run first in its process, the lookup itself is what sets the fonts up:
// the icon fonts are not the system's, so their lookup must wait for them.
TEST(IconFont, EachStyleHasAnInstalledFont)
{
    ASSERT_EQ(IconFont::fontFiles().size(), 3u);
    for (auto style : { IconStyle::Solid, IconStyle::Regular, IconStyle::Brands }) {
        auto font = IconFont::font(style, 22);
        EXPECT_EQ(font.size, 22);
        EXPECT_TRUE(FontLibrary::familyExists(font.family)) << font.family;
    }
    EXPECT_NE(IconFont::font(IconStyle::Solid, 22).weight, IconFont::font(IconStyle::Regular, 22).weight);
}

// The warming thread beside a test, and whether it returned once its map
// was taken (a hang guard, not a timing: it returns at once when all is well).
class WarmingThread {
public:
    WarmingThread()
        : m_ended(std::make_shared<std::promise<void>>())
        , m_returned(m_ended->get_future())
        , m_thread([ended = m_ended] {
            FontLibrary::prepareFontMapAhead();
            ended->set_value();
        })
    {
    }
    ~WarmingThread()
    {
        if (m_thread.joinable())
            m_thread.detach();
    }
    bool returned()
    {
        if (m_returned.wait_for(std::chrono::duration<double>(kit::testing::hangGuardSeconds)) != std::future_status::ready)
            return false;
        m_thread.join();
        return true;
    }

private:
    std::shared_ptr<std::promise<void>> m_ended;
    std::future<void> m_returned;
    std::thread m_thread;
};

// Run first in its process (the warming is the process's one): a host's
// set-up thread warms the main thread's font map with the faces looked up
// meanwhile and hands it over at the main thread's first text; the thread
// returns then, and text measures on that map as on a map of its own.
TEST(FontMapAhead, TheMainThreadsFirstTextTakesItAndTheWarmingEnds)
{
    kit::mainRunLoop().adoptCurrentThread();
    WarmingThread host;
    auto spec = FontLibrary::font("Open Sans", "Semibold", 15);
    ASSERT_TRUE(spec);
    PangoContext* context = FontLibrary::createContext();
    ASSERT_TRUE(host.returned()) << "the warming thread still runs";
    auto size = [&](PangoContext* on) {
        PangoLayout* layout = pango_layout_new(on);
        pango_layout_set_text(layout, "Matchday studio: live 0123", -1);
        PangoFontDescription* description = FontLibrary::description(*spec);
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        int width = 0, height = 0;
        pango_layout_get_size(layout, &width, &height);
        g_object_unref(layout);
        return std::pair { width, height };
    };
    PangoFontMap* own = pango_cairo_font_map_new();
    PangoContext* onOwn = pango_font_map_create_context(own);
    pango_cairo_context_set_font_options(onOwn, pango_cairo_context_get_font_options(context));
    pango_context_set_round_glyph_positions(onOwn, FALSE);
    EXPECT_EQ(pango_context_get_font_map(context), pango_cairo_font_map_get_default());
    EXPECT_GT(size(context).first, 0);
    EXPECT_EQ(size(context), size(onOwn));
    g_object_unref(onOwn);
    g_object_unref(own);
    g_object_unref(context);
}

// Run first in its process: a host whose run lays no text out ends the
// warming itself, so its thread returns.
TEST(FontMapAhead, AHostEndingWithoutTextEndsTheWarming)
{
    WarmingThread host;
    ASSERT_TRUE(FontLibrary::font("Open Sans", "Regular", 17));
    if (PangoFontMap* map = FontLibrary::takeFontMapAhead())
        g_object_unref(map);
    ASSERT_TRUE(host.returned()) << "the warming thread still runs";
}

} // namespace

// The icon fonts reach fontconfig as a folder of links to their files, so
// its reading of them is kept between starts: the same files give the same
// folder, and a file that changes (in size, or only in time) another one,
// whose reading is made afresh. The links lead to the files.
TEST(IconFont, AFolderOfLinksFollowsItsFilesAsTheyAre)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("icon-folders-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path files = root / "files", under = root / "folders";
    fs::create_directories(files);
    std::ofstream(files / "solid.ttf") << "solid";
    std::ofstream(files / "brands.ttf") << "brands";
    const std::vector<fs::path> fonts { files / "solid.ttf", files / "brands.ttf" };

    const auto first = kit::IconFont::fontFolder(fonts, under);
    ASSERT_TRUE(first);
    std::set<std::string> linked;
    for (const auto& entry : fs::directory_iterator(*first)) {
        EXPECT_TRUE(fs::is_symlink(entry.symlink_status()));
        EXPECT_TRUE(fs::equivalent(entry.path(), files / entry.path().filename()));
        linked.insert(entry.path().filename().string());
    }
    EXPECT_EQ(linked, (std::set<std::string> { "solid.ttf", "brands.ttf" }));
    EXPECT_EQ(kit::IconFont::fontFolder(fonts, under), first) << "the same files, the same folder";

    std::ofstream(files / "brands.ttf", std::ios::app) << " and more";
    const auto grown = kit::IconFont::fontFolder(fonts, under);
    ASSERT_TRUE(grown);
    EXPECT_NE(*grown, *first);

    fs::last_write_time(files / "solid.ttf", fs::last_write_time(files / "solid.ttf") - std::chrono::hours(1));
    const auto touched = kit::IconFont::fontFolder(fonts, under);
    ASSERT_TRUE(touched);
    EXPECT_NE(*touched, *grown);
    EXPECT_TRUE(fs::equivalent(*touched / "brands.ttf", files / "brands.ttf"));
    fs::remove_all(root);
}
