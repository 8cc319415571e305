// FontLibrary: fonts by family and face through fontconfig, for Pango.
//
// A FontSpec names a family, a weight (100...900), italic or not, and a size
// in points. Lookups report failure (nullopt) when fontconfig has no such
// family or face, so callers choose their own fallback; they never silently
// substitute another family. Family names match fontconfig's way, ignoring
// case and blanks, so "OpenSans" finds Debian's "Open Sans". The icon font's
// files are registered with fontconfig before the first Pango use (see
// IconFont). Safe to call from any thread.
#pragma once

#include "kit/ui/Font.h"

#include <optional>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _cairo cairo_t;

namespace kit {

struct FontSpec {
    std::string family;
    int weight = 400;
    bool italic = false;
    double size = 17;

    FontSpec withSize(double points) const { return { family, weight, italic, points }; }
    bool operator==(const FontSpec&) const = default;
};

class FontLibrary {
public:
    // The family's own name when fontconfig knows it ("OpenSans" → "Open Sans").
    static std::optional<std::string> family(const std::string& name);
    static bool familyExists(const std::string& name) { return family(name).has_value(); }
    // A face such as "Regular", "Semibold", "Bold", "BoldItalic", "Light".
    // nullopt for an unknown family, an unknown face word or a face the
    // family does not have.
    static std::optional<FontSpec> font(const std::string& family, const std::string& face, double size);
    // A name in the "Family-Face" form ("OpenSans-Semibold", or just "OpenSans").
    static std::optional<FontSpec> named(const std::string& name, double size);
    // The app's system font: Open Sans when present, else fontconfig's sans-serif.
    static FontSpec systemFont(double size, int weight = 400);

    // A view's font: an icon-font family or face ("Solid", "Brands") gives
    // the icon font; otherwise the family and face must exist.
    static std::optional<FontSpec> resolve(const Font&);
    // resolve(), else the same face in the system family, else the system
    // font at the font's weight: what drawing and measuring use.
    static FontSpec resolveOrFallback(const Font&);

    // Face word → weight and italic; nullopt for an unknown word.
    static std::optional<std::pair<int, bool>> parseFace(const std::string& face);

    // Registers a font file with fontconfig for this process; false when the
    // file cannot be read as a font.
    static bool addFontFile(const std::string& path);
    // Sets fontconfig up once (with the icon font's files); every Pango user
    // calls this first.
    static void setUp();
    // setUp() on a thread of its own, begun as early as a program can (the
    // shipped one does as soon as its libraries are loaded, before their
    // constructors, kit/base/EarlyStart.h): every text
    // waits for it, the launch's first among them, and reading the system's
    // font configuration takes longer than everything the program does
    // before that text. The thread keeps off the processor of the thread
    // that begins it. Both from the program's first thread; a program that
    // begins it joins it before it returns.
    static void beginSetUpAhead();
    static void joinSetUpAhead();

    // A Pango description with an absolute size in user units (points), to
    // be freed with pango_font_description_free.
    static PangoFontDescription* description(const FontSpec&);
    // A Pango context for measuring and drawing with unhinted metrics, so a
    // text measures the same at every scale. Free with g_object_unref.
    static PangoContext* createContext();

    // On a host thread beside the launch (after setUp): makes the main
    // thread's Pango font map and loads into it each face the launch looks
    // up, until the main thread first lays text out and takes it, so its
    // first layouts do not open and shape with every face themselves.
    static void prepareFontMapAhead();
    // The warmed map, once (waiting for the face being loaded, if any);
    // nullptr when none was prepared. Also ends the preparing: a host that
    // ends before any text calls this so its thread returns.
    static PangoFontMap* takeFontMapAhead();
};

} // namespace kit
