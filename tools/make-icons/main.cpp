// make-icons: draws the app's simple named pictures from the icon font.
//
// Usage: make-icons RESOURCES_FOLDER
// Each glyph picture is written at scale 1 ("star.png") and 2
// ("star@2x.png"), white on transparent, so views can tint them as
// templates. The app icon and the placeholder picture are drawn on a
// background of their own, and the score video's stadium backgrounds are
// painted. The output is committed; run this again only to
// change the set.
#include "kit/draw/IconFont.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/image/ImageIO.h"
#include "kit/draw/TextLayout.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <filesystem>

namespace {

// One picture to make from one icon. Several rows may use the same icon under different file
// names, as "ticked" and "checked" do.
struct Glyph {
    // The name without its ending; main adds ".png" or "@2x.png". It must be unique in the table,
    // because a later row with the same name would overwrite the earlier file.
    const char* file;
    // The icon's name in the font. It has to exist in the style given beside it, or the row is
    // reported and makes no file.
    const char* icon;
    kit::IconStyle style;
    // The side of the square picture in points: 24 gives 24 pixels at scale 1 and 48 at scale 2.
    double points;
};

// The order decides only the order in which files are written and listed. A new picture needs just
// a new row here.
const Glyph glyphs[] = {
    { "star", "star", kit::IconStyle::Solid, 24 },
    { "play", "play", kit::IconStyle::Solid, 24 },
    { "ticked", "circle-check", kit::IconStyle::Solid, 24 },
    { "checked", "circle-check", kit::IconStyle::Solid, 24 },
    { "circle", "circle", kit::IconStyle::Regular, 24 },
    { "close", "xmark", kit::IconStyle::Solid, 24 },
    { "trash", "trash-can", kit::IconStyle::Regular, 24 },
    { "edit", "pen-to-square", kit::IconStyle::Regular, 24 },
    { "recent", "clock-rotate-left", kit::IconStyle::Solid, 24 },
    { "lowVol", "volume-low", kit::IconStyle::Solid, 20 },
    { "hightVol", "volume-high", kit::IconStyle::Solid, 20 },
    { "ic-more", "ellipsis", kit::IconStyle::Solid, 24 },
    { "thumTint", "circle", kit::IconStyle::Solid, 24 },
    { "launchicon", "futbol", kit::IconStyle::Regular, 120 },
    { "shield", "shield-halved", kit::IconStyle::Solid, 24 },
    { "matchTones", "bell", kit::IconStyle::Solid, 24 },
    { "matchTonesUnLight", "bell", kit::IconStyle::Regular, 24 },
    { "bet", "coins", kit::IconStyle::Solid, 24 },
    { "ic-idea", "lightbulb", kit::IconStyle::Solid, 24 },
    // The players' and the sound boards' buttons and slider thumbs.
    { "ic_play", "play", kit::IconStyle::Solid, 24 },
    { "ic_pause", "pause", kit::IconStyle::Solid, 24 },
    { "pause", "pause", kit::IconStyle::Solid, 24 },
    { "play_small", "play", kit::IconStyle::Solid, 16 },
    { "circle_s", "circle", kit::IconStyle::Solid, 12 },
    { "circle_m", "circle", kit::IconStyle::Solid, 18 },
    { "like", "heart", kit::IconStyle::Regular, 24 },
    { "liked", "heart", kit::IconStyle::Solid, 24 },
    { "love", "heart", kit::IconStyle::Regular, 24 },
    { "search", "magnifying-glass", kit::IconStyle::Solid, 24 },
    { "cloud-download", "cloud-arrow-down", kit::IconStyle::Solid, 24 },
    { "save", "download", kit::IconStyle::Solid, 24 },
    { "rateapp", "star-half-stroke", kit::IconStyle::Solid, 24 },
    { "livephoto", "circle-dot", kit::IconStyle::Regular, 24 },
    // The record screen's action tiles, named by the menu items' "icon".
    { "trim", "scissors", kit::IconStyle::Solid, 24 },
    { "effect", "wand-magic-sparkles", kit::IconStyle::Solid, 24 },
    { "note", "note-sticky", kit::IconStyle::Regular, 24 },
    { "share", "share-nodes", kit::IconStyle::Solid, 24 },
    // The audio files row's menu button.
    { "more", "ellipsis", kit::IconStyle::Solid, 24 },
    // The mini player's and the video player's pop-over menus.
    { "up-arrow", "arrow-up", kit::IconStyle::Solid, 24 },
    { "next", "forward-step", kit::IconStyle::Solid, 24 },
    { "audiofile", "file-audio", kit::IconStyle::Regular, 24 },
    // The audio files row's pop-over menu.
    { "headphones", "headphones", kit::IconStyle::Solid, 24 },
    { "rename", "pen", kit::IconStyle::Solid, 24 },
    { "audio-wave", "wave-square", kit::IconStyle::Solid, 24 },
    { "soundchange", "sliders", kit::IconStyle::Solid, 24 },
    // The voice changer's effect tiles.
    { "effect-slow", "person-walking", kit::IconStyle::Solid, 48 },
    { "effect-fast", "person-running", kit::IconStyle::Solid, 48 },
    { "effect-high", "feather", kit::IconStyle::Solid, 48 },
    { "effect-low", "dragon", kit::IconStyle::Solid, 48 },
    { "effect-echo", "bullhorn", kit::IconStyle::Solid, 48 },
    { "effect-reverb", "church", kit::IconStyle::Solid, 48 },
    // A radio channel without a picture of its own.
    { "sound", "radio", kit::IconStyle::Solid, 120 },
    // The tab bar's pictures, named by each tab's "note" in the manifest.
    { "tab-home", "house", kit::IconStyle::Solid, 24 },
    { "tab-matches", "futbol", kit::IconStyle::Regular, 24 },
    { "tab-tables", "table-list", kit::IconStyle::Solid, 24 },
    { "tab-news", "newspaper", kit::IconStyle::Regular, 24 },
    { "tab-more", "ellipsis", kit::IconStyle::Solid, 24 },
};

// Draws the icon as a line of text in the icon font, centred across the rectangle. Clip keeps a
// glyph that is too wide from being replaced by an ellipsis or moved to another line. The font
// size is separate from the rectangle, so the caller decides how much margin is left.
void drawGlyph(cairo_t* cr, const std::string& text, kit::IconStyle style, double fontSize, kit::Rect rect, kit::Color colour)
{
    kit::TextStyle textStyle;
    textStyle.font = kit::IconFont::font(style, fontSize);
    textStyle.color = colour;
    textStyle.alignment = kit::TextAlign::Center;
    textStyle.lineBreak = kit::TextLineBreak::Clip;
    kit::TextLayout(text, textStyle).draw(cr, rect);
}

// Writes a PNG and prints its path to standard output, which gives a list of what was made. Errors
// go to the error stream and come back as false, so the run can continue.
bool write(const kit::Image& image, const std::filesystem::path& path)
{
    if (!kit::writePNG(image, path)) {
        std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons RESOURCES_FOLDER\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    // Stays false after the first failure and decides the exit code. The remaining pictures are
    // still tried.
    bool ok = true;
    for (auto& g : glyphs) {
        auto text = kit::IconFont::glyph(g.icon, g.style);
        // An icon missing in this style skips the row but not the run, so one run names all the
        // missing icons.
        if (!text) {
            std::fprintf(stderr, "make-icons: no icon \"%s\" in that style\n", g.icon);
            ok = false;
            continue;
        }
        for (double scale : { 1.0, 2.0 }) {
            auto image = kit::renderImage({ g.points, g.points }, scale, [&](cairo_t* cr) {
                // The drawing is in points at both scales, so the same numbers serve for both and
                // the scale adds the pixels. A font size of 0.8 of the side leaves a margin: 19.2
                // for a picture of 24.
                drawGlyph(cr, *text, g.style, g.points * 0.8, { 0, 0, g.points, g.points }, kit::Color::white());
            });
            // Comparing with 2.0 is exact here, because the value comes straight from the list
            // above and is not calculated.
            std::string name = std::string(g.file) + (scale == 2.0 ? "@2x.png" : ".png");
            ok = write(*image, out / name) && ok;
        }
    }

    // The app icon: a white ball on the theme's green, 40 pixels square.
    auto ball = kit::IconFont::glyph("futbol", kit::IconStyle::Solid);
    // The square has rounded corners of radius 9, and nothing is painted outside them, so the
    // corners stay transparent.
    auto icon = kit::renderImage({ 40, 40 }, 1.0, [&](cairo_t* cr) {
        cairo_new_sub_path(cr);
        double r = 9;
        // The arcs run clockwise from the top right corner, since y points down. Cairo joins the
        // end of one arc to the start of the next with a straight line, which makes the right,
        // bottom and left sides.
        cairo_arc(cr, 40 - r, r, r, -std::numbers::pi / 2, 0);
        cairo_arc(cr, 40 - r, 40 - r, r, 0, std::numbers::pi / 2);
        cairo_arc(cr, r, 40 - r, r, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(cr, r, r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
        // The last arc ends at (9, 0) and the first began at (31, 0), so closing the path draws
        // the top side.
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0x1d / 255.0, 0xb9 / 255.0, 0x54 / 255.0);
        cairo_fill(cr);
        // The glyph is looked up before the drawing starts; if the font has none, the green square
        // is written by itself.
        if (ball)
            drawGlyph(cr, *ball, kit::IconStyle::Solid, 26, { 0, 0, 40, 40 }, kit::Color::white());
    });
    ok = write(*icon, out / "Icon-40.png") && ok;

    // The placeholder picture: a grey 16:9 card with a picture glyph.
    auto picture = kit::IconFont::glyph("image", kit::IconStyle::Regular);
    auto placeholder = kit::renderImage({ 320, 180 }, 1.0, [&](cairo_t* cr) {
        // cairo_paint covers the whole picture, so this one is opaque, unlike the glyph pictures.
        // White at 0.35 over this grey comes out as a mid grey of about 0.47.
        cairo_set_source_rgb(cr, 0.18, 0.18, 0.2);
        cairo_paint(cr);
        if (picture)
            drawGlyph(cr, *picture, kit::IconStyle::Regular, 56, { 0, 0, 320, 180 }, kit::Color::rgba(1, 1, 1, 0.35));
    });
    ok = write(*placeholder, out / "default.png") && ok;

    // "soundwave": a track without a picture of its own and the sound
    // categories' tiles: a waveform of the theme's green over a dark card.
    for (double scale : { 1.0, 2.0 }) {
        const double width = 160, height = 90;
        auto wave = kit::renderImage({ width, height }, scale, [&](cairo_t* cr) {
            // The gradient runs from the top left corner to the bottom right one. The context
            // holds its own reference once the pattern is its source, so the one made here is
            // dropped after painting.
            cairo_pattern_t* card = cairo_pattern_create_linear(0, 0, width, height);
            cairo_pattern_add_color_stop_rgb(card, 0, 0.07, 0.16, 0.14);
            cairo_pattern_add_color_stop_rgb(card, 1, 0.04, 0.08, 0.12);
            cairo_set_source(cr, card);
            cairo_paint(cr);
            cairo_pattern_destroy(card);
            const int bars = 24;
            // 160 / 24 gives each bar a slot of about 6.67 points.
            const double step = width / bars;
            cairo_set_source_rgb(cr, 0x1d / 255.0, 0xb9 / 255.0, 0x54 / 255.0);
            for (int bar = 0; bar < bars; ++bar) {
                const double phase = bar * 0.55;
                // The product of sine and cosine lies between -1 and 1 and fabs folds it to 0 to
                // 1, so the level stays between 0.2 and 0.95. Bar 0 has a sine of 0 and gets 0.2,
                // a height of 14.4; bar 1 gets about 0.58, a height of 42. No random numbers are
                // used, so each run draws the same wave at both scales.
                const double level = 0.2 + 0.75 * std::fabs(std::sin(phase) * std::cos(phase * 0.37));
                const double barHeight = level * height * 0.8;
                // A bar takes the middle half of its slot, with a quarter left free on either
                // side, and is centred from top to bottom. Bar 0 starts at (90 - 14.4) / 2 = 37.8.
                cairo_rectangle(cr, bar * step + step * 0.25, (height - barHeight) / 2, step * 0.5, barHeight);
            }
            // The rectangles gather in one path, so a single fill after the loop paints every bar.
            cairo_fill(cr);
        });
        ok = write(*wave, out / (scale == 2.0 ? "soundwave@2x.png" : "soundwave.png")) && ok;
    }

    // The live mark: "LIVE" in white on a red pill, 32 by 12 points.
    for (double scale : { 1.0, 2.0 }) {
        auto live = kit::renderImage({ 32, 12 }, scale, [&](cairo_t* cr) {
            cairo_new_sub_path(cr);
            // The radius of 6 is half the height, so each end is a half circle. The centres at 26
            // and 6 put the ends exactly at x 32 and 0, and the straight sides come from joining
            // the two arcs.
            cairo_arc(cr, 26, 6, 6, -std::numbers::pi / 2, std::numbers::pi / 2);
            cairo_arc(cr, 6, 6, 6, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 0.23, 0.19);
            cairo_fill(cr);
            kit::TextStyle textStyle;
            // This is ordinary text and not an icon, so it sets its own font and does not go
            // through drawGlyph.
            textStyle.font.family = "Open Sans";
            textStyle.font.size = 8;
            textStyle.font.weight = 700;
            textStyle.color = kit::Color::white();
            textStyle.alignment = kit::TextAlign::Center;
            textStyle.lineBreak = kit::TextLineBreak::Clip;
            // The box starts half a point down, which moves the word slightly lower in the pill.
            kit::TextLayout("LIVE", textStyle).draw(cr, { 0, 0.5, 32, 12 });
        });
        ok = write(*live, out / (scale == 2.0 ? "live@2x.png" : "live.png")) && ok;
    }

    // The score video's stadium backgrounds, 16:9: a night sky, a stand with
    // its crowd, floodlights and a striped pitch, in three colourings.
    struct Stadium {
        // The full file name with its ending, unlike the name in Glyph.
        const char* file;
        // Red, green and blue from 0 to 1 for the top of the sky. The bottom is 2.2 times as
        // bright, so a part above 0.45 would go past 1.
        double sky[3];
        double stand[3];
        // The darker stripe's colour; the lighter stripes multiply it by 1.15.
        double grass[3];
        // Chooses the writer. The ending of the file name is not looked at, so the two have to
        // agree.
        bool jpeg;
    };
    const Stadium stadiums[] = {
        { "stadiumbg.jpg", { 0.04, 0.07, 0.16 }, { 0.16, 0.16, 0.2 }, { 0.1, 0.42, 0.16 }, true },
        { "stadium1.png", { 0.1, 0.05, 0.14 }, { 0.22, 0.12, 0.12 }, { 0.12, 0.38, 0.2 }, false },
        { "stadium2.jpg", { 0.02, 0.1, 0.12 }, { 0.12, 0.18, 0.22 }, { 0.16, 0.46, 0.14 }, true },
    };
    for (const auto& stadium : stadiums) {
        const double width = 640, height = 360;
        auto picture = kit::renderImage({ width, height }, 1.0, [&](cairo_t* cr) {
            // The gradient ends at 162, and cairo carries its last colour on below that. The stand
            // and the pitch are painted over that part later.
            cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height * 0.45);
            cairo_pattern_add_color_stop_rgb(sky, 0, stadium.sky[0], stadium.sky[1], stadium.sky[2]);
            cairo_pattern_add_color_stop_rgb(sky, 1, stadium.sky[0] * 2.2, stadium.sky[1] * 2.2, stadium.sky[2] * 2.2);
            cairo_set_source(cr, sky);
            cairo_paint(cr);
            cairo_pattern_destroy(sky);
            // The stand and its crowd.
            cairo_set_source_rgb(cr, stadium.stand[0], stadium.stand[1], stadium.stand[2]);
            // The stand reaches from 79.2 to 172.8, which is 0.48 of the height, exactly where the
            // pitch begins.
            cairo_rectangle(cr, 0, height * 0.22, width, height * 0.26);
            cairo_fill(cr);
            for (int row = 0; row < 9; ++row)
                for (int seat = 0; seat < 80; ++seat) {
                    // The remainder gives ten fixed steps, so the crowd looks mixed but is the
                    // same in each run. Shades go from 0.3 to 0.75: seat 3 in row 1 has 34 % 10 =
                    // 4 and gets 0.5.
                    double shade = 0.3 + 0.5 * ((seat * 7 + row * 13) % 10) / 10.0;
                    cairo_set_source_rgb(cr, shade, shade * 0.9, shade * 0.8);
                    // Seats are 8 points apart, so 80 of them fill the width of 640. Odd rows move
                    // over by 4 so that heads sit between those of the next row; the last one then
                    // ends exactly at 640.
                    cairo_arc(cr, seat * 8 + (row % 2) * 4 + 2, height * 0.24 + row * 9, 2, 0, 2 * std::numbers::pi);
                    cairo_fill(cr);
                }
            // Floodlights.
            for (double x : { width * 0.12, width * 0.88 }) {
                // The lamps are at x 76.8 and 563.2, 36 from the top. The glow reaches 70 points,
                // down to 106, and is painted after the stand so that it also falls on the upper
                // rows.
                cairo_pattern_t* glow = cairo_pattern_create_radial(x, height * 0.1, 2, x, height * 0.1, 70);
                cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 0.9);
                // The outer colour is fully transparent, so painting the whole picture changes
                // nothing beyond the glow's radius.
                cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.9, 0);
                cairo_set_source(cr, glow);
                cairo_paint(cr);
                cairo_pattern_destroy(glow);
            }
            // The pitch in stripes, with its halfway line and centre circle in perspective.
            for (int stripe = 0; stripe < 8; ++stripe) {
                double factor = stripe % 2 ? 1.0 : 1.15;
                cairo_set_source_rgb(cr, stadium.grass[0] * factor, stadium.grass[1] * factor, stadium.grass[2] * factor);
                // Eight stripes of 0.065 make 0.52 of the height and fill the pitch from 0.48 to
                // the bottom. The extra point covers the seam that the fractional edges would
                // leave, and the next stripe paints over it.
                cairo_rectangle(cr, 0, height * 0.48 + stripe * height * 0.065, width, height * 0.065 + 1);
                cairo_fill(cr);
            }
            cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, width / 2, height * 0.48);
            cairo_line_to(cr, width / 2, height);
            cairo_stroke(cr);
            cairo_save(cr);
            // 0.74 is halfway between the pitch's top at 0.48 and the bottom edge, so the circle
            // is centred on the pitch at (320, 266.4).
            cairo_translate(cr, width / 2, height * 0.74);
            // Flattens the circle to 90 points across and 31.5 down from its centre.
            cairo_scale(cr, 1, 0.35);
            cairo_arc(cr, 0, 0, 90, 0, 2 * std::numbers::pi);
            // Restored before the stroke: the path keeps its flattened shape, but the pen is no
            // longer scaled, so the line is 2 points thick all the way round.
            cairo_restore(cr);
            cairo_stroke(cr);
        });
        std::filesystem::path path = out / stadium.file;
        // JPEGs are written at quality 0.85 and do not go through write, so their paths are not
        // printed.
        bool written = stadium.jpeg ? kit::writeJPEG(*picture, path, 0.85) : write(*picture, path);
        if (!written)
            std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
        ok = written && ok;
    }
    // A missing icon or a failed file gives 1, even though the other pictures were written.
    return ok ? 0 : 1;
}
