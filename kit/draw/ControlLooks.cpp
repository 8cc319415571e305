/*
 * Draws the looks of the built-in controls with cairo, and writes the values those drawings read
 * into a LookBytes. drawControlLook picks one drawing function by the view's dynamic type;
 * appendControlLook goes through the same types in the same order, so a drawing that starts to
 * read a new property needs it added there too. Labels and text views get their text from
 * DrawnLayouts, a main-thread cache with one layout per view, which useTextLayout can fill ahead
 * of a drawing. prepareLabelFonts draws samples into a picture of its own so that label fonts are
 * loaded early. drawBackdrop stands apart from the rest: it blurs what is already on the target
 * and lays a tone over it.
 */
#include "kit/draw/ControlLooks.h"

#include "kit/draw/FontLibrary.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/TextLayout.h"
#include "kit/base/Checks.h"
#include "kit/draw/BackdropBlur.h"
#include "kit/draw/DrawnRecord.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/TableIndexView.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/VisualEffectView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace kit {

namespace {

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new alignment; until it gets a case, it falls through to Natural.
TextAlign textAlign(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return TextAlign::Left;
    case TextAlignment::Center:
        return TextAlign::Center;
    case TextAlignment::Right:
        return TextAlign::Right;
    case TextAlignment::Justified:
        return TextAlign::Justified;
    case TextAlignment::Natural:
        break;
    }
    return TextAlign::Natural;
}

// Built like textAlign: an unlisted mode ends up truncating at the tail.
TextLineBreak lineBreak(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::WordWrapping:
        return TextLineBreak::WordWrap;
    case LineBreakMode::CharWrapping:
        return TextLineBreak::CharWrap;
    case LineBreakMode::Clipping:
        return TextLineBreak::Clip;
    case LineBreakMode::TruncatingHead:
        return TextLineBreak::TruncateHead;
    case LineBreakMode::TruncatingMiddle:
        return TextLineBreak::TruncateMiddle;
    case LineBreakMode::TruncatingTail:
        break;
    }
    return TextLineBreak::TruncateTail;
}

} // namespace

// Drawing, appendControlLook and prepareLabelFonts all take a label's style from here, so what is
// recorded and what is loaded early match what is drawn.
TextStyle labelTextStyle(const Label& label)
{
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(label.font());
    style.color = label.isHighlighted && label.highlightedTextColor ? *label.highlightedTextColor : label.textColor();
    // Dimming comes after the highlighted colour is chosen, so it applies to either one, and it
    // multiplies the colour's own alpha: 0.8 becomes 0.36.
    if (!label.isEnabled)
        style.color = style.color.withAlpha(style.color.alpha * 0.45);
    style.alignment = textAlign(label.textAlignment());
    style.lines = label.numberOfLines();
    style.lineBreak = lineBreak(label.lineBreakMode);
    return style;
}

// Turns the runs of an attributed string into ranges that hold just a colour and a resolved font.
// Runs with neither are dropped, so a string with other attributes alone gives an empty list.
std::vector<TextAttributeRange> textRanges(const AttributedString& text)
{
    std::vector<TextAttributeRange> ranges;
    for (auto& run : text.runs()) {
        TextAttributeRange range { run.start, run.length, run.attributes.foregroundColor, std::nullopt };
        if (run.attributes.font)
            range.font = FontLibrary::resolveOrFallback(*run.attributes.font);
        if (range.color || range.font)
            ranges.push_back(range);
    }
    return ranges;
}

namespace {

// The layouts labels and text views drew last, one per view while it
// lives, so drawing again with the same text, style and width lays nothing
// out. Entries of freed views go at the next sweep.
class DrawnLayouts {
public:
    static DrawnLayouts& shared()
    {
        static DrawnLayouts layouts;
        return layouts;
    }

    // Gives back the view's kept layout when it still shows the same text, style and ranges, and
    // otherwise makes and keeps a new one. The reference points into the map: it holds until this
    // view's entry is replaced or swept, so use it at once rather than storing it.
    const TextLayout& layoutFor(const View& view, const std::string& text, const TextStyle& style,
        std::vector<TextAttributeRange> ranges)
    {
        auto found = m_entries.find(&view);
        // The address alone does not identify a view, since a new one may be allocated where a
        // freed one was; the expired owner gives such an entry away.
        if (found != m_entries.end() && !found->second.owner.expired() && found->second.layout.shows(text, style, ranges))
            return found->second.layout;
        return put(view, TextLayout(text, style, std::move(ranges)));
    }

    // Stores a layout for the view, replacing the one it had. The sweep runs before the insertion,
    // so it cannot remove the entry whose reference is returned.
    const TextLayout& put(const View& view, TextLayout layout)
    {
        KIT_ASSERT_MAIN_THREAD();
        // After a sweep the next one waits until the map has doubled, with 64 as the least: 40
        // survivors put it at 80, 10 survivors at 64. The cost of walking the map is thus spread
        // over many insertions.
        if (m_entries.size() >= m_sweepAt) {
            std::erase_if(m_entries, [](const auto& entry) { return entry.second.owner.expired(); });
            m_sweepAt = std::max<size_t>(64, m_entries.size() * 2);
        }
        auto [entry, added] = m_entries.insert_or_assign(&view, Entry { view.weak_from_this(), std::move(layout) });
        return entry->second.layout;
    }

private:
    struct Entry {
        // Weak, so that a kept layout does not keep its view alive. A view not held by a
        // shared_ptr gives an empty pointer here, which counts as expired, and its text is laid
        // out again at each drawing.
        std::weak_ptr<const Responder> owner;
        TextLayout layout;
    };
    std::unordered_map<const View*, Entry> m_entries;
    size_t m_sweepAt = 64;
};

// Empty text returns before the cache is touched, so a label that was emptied keeps its former
// layout there until it is replaced or the view is gone and swept.
void drawLabel(const Label& label, GraphicsContext& context)
{
    const std::string& text = label.text();
    if (text.empty())
        return;
    DrawnLayouts::shared()
        .layoutFor(label, text, labelTextStyle(label), label.attributedText() ? textRanges(*label.attributedText()) : std::vector<TextAttributeRange> {})
        .draw(context.cairo(), label.bounds());
}

void drawImageView(const ImageView& view, GraphicsContext& context)
{
    // The highlighted image is optional; without one a highlighted view goes on showing its
    // current image.
    ImagePtr image = view.isHighlighted && view.highlightedImage ? view.highlightedImage : view.currentImage();
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0)
        return;
    // Placement goes by the image's width() and height(), not by its pixel counts, which served
    // above to rule out an image with nothing in it.
    Rect rect = contentRect(view.contentMode(), { image->width(), image->height() }, view.bounds());
    if (view.rendersAsTemplate())
        drawImageTinted(context.cairo(), *image, rect, view.tintColor());
    else
        drawImage(context.cairo(), *image, rect);
}

void drawButton(const Button& button, GraphicsContext& context)
{
    // The title and image are the button's own label and image view.
    if (auto background = button.currentBackgroundImage())
        drawImage(context.cairo(), *background, button.bounds());
}

// Cairo takes colours that are not premultiplied, so scaling the alpha alone fades the colour
// without darkening it.
void setLookColor(cairo_t* cr, const Color& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// Leaves a path with fully rounded short ends for the caller to fill: a 51 by 31 rectangle gets a
// corner radius of 15.5. Any path left over from before is dropped first.
void pill(cairo_t* cr, const Rect& r)
{
    double radius = std::min(r.width(), r.height()) / 2;
    cairo_new_path(cr);
    GraphicsContext::addPath(cr, BezierPath::roundedRect(r, radius));
}

// A white knob with a soft edge, as switches and sliders show.
void drawKnob(cairo_t* cr, const Rect& r, const Color& color)
{
    // cairo_arc draws a line from the current point to the start of the arc, so a leftover path
    // has to go first. The fill below clears the path again, which is why the second arc needs no
    // such call.
    cairo_new_path(cr);
    // A faint black disc one unit lower goes down first; the knob then covers all of it but a thin
    // crescent along the lower edge. The radius comes from the width alone, so the rectangle is
    // expected to be square.
    cairo_arc(cr, r.midX(), r.midY() + 1, r.width() / 2, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_fill(cr);
    cairo_arc(cr, r.midX(), r.midY(), r.width() / 2, 0, 2 * std::numbers::pi);
    setLookColor(cr, color);
    cairo_fill(cr);
}

const Color& onGreen()
{
    static const Color green = Color::fromRGB(0x4cd964);
    return green;
}

// Shared by the off switch, the slider's far side, the progress track and the text field's rounded
// border, so a change here shows in all of them.
const Color& trackGrey()
{
    static const Color grey = Color::fromRGB(0xd8d8dc);
    return grey;
}

void drawSwitch(const Switch& control, GraphicsContext& context)
{
    cairo_t* cr = context.cairo();
    Rect b = control.bounds();
    // The track has a fixed size, set at the left edge and centred vertically, whatever size the
    // bounds have.
    Rect track { b.x(), b.midY() - 15.5, 51, 31 };
    pill(cr, track);
    // Being disabled fades just the track; the knob below keeps its full colour.
    setLookColor(cr, control.isOn() ? control.onTintColor.value_or(onGreen()) : trackGrey(), control.isEnabled() ? 1 : 0.5);
    cairo_fill(cr);
    // 27 leaves a margin of 2 around the knob in the 31-high track. Its left edge is 2 from the
    // track's start when off, and 51 - 2 - 27 = 22 from it when on.
    double knob = 27;
    double x = control.isOn() ? track.maxX() - 2 - knob : track.minX() + 2;
    drawKnob(cr, { x, track.midY() - knob / 2, knob, knob }, control.thumbTintColor.value_or(Color::white()));
}

// Draws the same full-length track twice, each time clipped to one side of the thumb's centre.
// Both outer ends stay round, the two colours meet in a straight edge, and the thumb drawn last
// covers that seam.
void drawSlider(const Slider& slider, GraphicsContext& context)
{
    cairo_t* cr = context.cairo();
    Rect b = slider.bounds();
    Rect thumb = slider.thumbRect();
    // Inset by 2 at each end; the lower limit of zero keeps a slider narrower than 4 from getting
    // a negative width.
    Rect track { b.minX() + 2, b.midY() - 1, std::max(0.0, b.width() - 4), 2 };
    // A cairo clip can be made smaller but not larger, so each side needs its own save and
    // restore; without them the second clip would be cut down by the first and leave nothing to
    // draw.
    cairo_save(cr);
    cairo_rectangle(cr, track.minX(), b.minY(), thumb.midX() - track.minX(), b.height());
    cairo_clip(cr);
    pill(cr, track);
    setLookColor(cr, slider.minimumTrackTintColor.value_or(slider.tintColor()));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_rectangle(cr, thumb.midX(), b.minY(), track.maxX() - thumb.midX(), b.height());
    cairo_clip(cr);
    pill(cr, track);
    setLookColor(cr, slider.maximumTrackTintColor.value_or(trackGrey()));
    cairo_fill(cr);
    cairo_restore(cr);
    // A thumb image keeps its own size and is centred on the thumb's rectangle, not scaled to it.
    if (auto image = slider.currentThumbImage())
        drawImage(cr, *image, contentRect(ContentMode::Center, { image->width(), image->height() }, thumb));
    else
        drawKnob(cr, thumb, slider.thumbTintColor.value_or(Color::white()));
}

void drawSegmentedControl(const SegmentedControl& control, GraphicsContext& context)
{
    int count = control.numberOfSegments();
    if (count == 0)
        return;
    cairo_t* cr = context.cairo();
    // A line one unit wide reaches half a unit to either side of its path, so the inset keeps the
    // border within the bounds: centred on 0.5, it covers 0 to 1.
    Rect b = control.bounds().insetBy(0.5, 0.5);
    Color tint = control.tintColor();
    Color selected = control.selectedSegmentTintColor.value_or(tint);
    // Bounds 301 wide with three segments give cells of 100 and dividers at 100.5 and 200.5.
    double width = b.width() / count;
    cairo_new_path(cr);
    GraphicsContext::addPath(cr, BezierPath::roundedRect(b, 4));
    // The clip to the rounded outline gives the first and last segments their round corners when
    // the plain rectangle below fills them. It has to be undone before the border is stroked, or
    // the outer half of that line would be cut away.
    cairo_save(cr);
    cairo_clip(cr);
    // An index outside the segments, such as a negative one, means that none is filled.
    if (int index = control.selectedSegmentIndex(); index >= 0 && index < count) {
        cairo_rectangle(cr, b.minX() + index * width, b.minY(), width, b.height());
        setLookColor(cr, selected);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // cairo_clip used up the outline, so it is added again; the dividers join the same path and
    // one stroke draws them all.
    GraphicsContext::addPath(cr, BezierPath::roundedRect(b, 4));
    for (int i = 1; i < count; ++i) {
        cairo_move_to(cr, b.minX() + i * width, b.minY());
        cairo_line_to(cr, b.minX() + i * width, b.maxY());
    }
    cairo_set_line_width(cr, 1);
    setLookColor(cr, tint);
    cairo_stroke(cr);
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(control.titleFont.value_or(Font::system(13)));
    style.alignment = TextAlign::Center;
    // One style serves all titles, with the colour set anew for each. The layouts are not kept:
    // each drawing lays the titles out again.
    for (int i = 0; i < count; ++i) {
        Rect cell { b.minX() + i * width + 2, b.minY(), width - 4, b.height() };
        bool isSelected = i == control.selectedSegmentIndex();
        // The selected segment's title or image is white so that it shows against the fill, and
        // the others take the tint.
        Color color = isSelected ? Color::white() : tint;
        if (!control.isEnabled(i))
            color = color.withAlpha(0.4);
        // An image takes the place of the title. It is drawn in the same colour the title would
        // have had, so the fading of a disabled segment applies to it as well.
        if (auto image = control.imageForSegment(i)) {
            Rect rect = contentRect(ContentMode::Center, { image->width(), image->height() }, cell);
            drawImageTinted(cr, *image, rect, color);
        } else {
            style.color = color;
            TextLayout(control.titleForSegment(i), style).draw(cr, cell);
        }
    }
}

void drawPageControl(const PageControl& control, GraphicsContext& context)
{
    int pages = control.numberOfPages();
    if (pages <= 0 || (control.hidesForSinglePage && pages == 1))
        return;
    cairo_t* cr = context.cairo();
    Rect b = control.bounds();
    double spacing = 16, dot = 7;
    // The centre of the first dot. The row spans one gap fewer than there are pages, so three
    // pages in a width of 100 have their dots at 34, 50 and 66.
    double x = b.midX() - (pages - 1) * spacing / 2;
    for (int i = 0; i < pages; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, x + i * spacing, b.midY(), dot / 2, 0, 2 * std::numbers::pi);
        if (i == control.currentPage())
            setLookColor(cr, control.currentPageIndicatorTintColor.value_or(Color::white()));
        else
            setLookColor(cr, control.pageIndicatorTintColor.value_or(Color::white().withAlpha(0.35)));
        cairo_fill(cr);
    }
}

// Where each title goes is decided by the index view's rectForTitle, and appendControlLook records
// those same rectangles.
void drawTableIndex(const TableIndexView& index, GraphicsContext& context)
{
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(Font::system(11, FontWeight::Semibold));
    style.alignment = TextAlign::Center;
    style.color = index.textColor.value_or(index.tintColor());
    int count = static_cast<int>(index.titles().size());
    for (int i = 0; i < count; ++i)
        TextLayout(index.titles()[static_cast<size_t>(i)], style).draw(context.cairo(), index.rectForTitle(i));
}

void drawActivityIndicator(const ActivityIndicatorView& view, GraphicsContext& context)
{
    if (!view.isAnimating() && view.hidesWhenStopped)
        return;
    cairo_t* cr = context.cairo();
    Rect b = view.bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    // Half the shorter side gives the spokes their length and width, so empty bounds leave nothing
    // to draw.
    if (radius <= 0)
        return;
    constexpr int spokes = 12;
    // The bright spoke turns once a second on the run loop's clock.
    int lead = static_cast<int>(std::fmod(kit::shownMonotonicNow() * spokes, spokes));
    // With the origin moved to the centre, each spoke is simply a line from 0.5 to 0.9 of the
    // radius along its angle.
    cairo_save(cr);
    cairo_translate(cr, b.midX(), b.midY());
    cairo_set_line_width(cr, radius * 0.18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < spokes; ++i) {
        // Taking off a quarter turn puts spoke 0 at the top instead of at the right; the rest
        // follow clockwise with y pointing down.
        double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        // How many steps ago the bright spoke was here. Adding the spoke count keeps the remainder
        // from going negative: with the lead at 2, spoke 5 has (2 - 5 + 12) % 12 = 9.
        int age = (lead - i + spokes) % spokes;
        // The leading spoke has full alpha and older ones fade evenly: age 9 gives 1 - 0.75 * 9 /
        // 12 = 0.4375, and the oldest, 11, still has 0.3125.
        setLookColor(cr, view.color, 1.0 - 0.75 * age / spokes);
        cairo_move_to(cr, std::cos(angle) * radius * 0.5, std::sin(angle) * radius * 0.5);
        cairo_line_to(cr, std::cos(angle) * radius * 0.9, std::sin(angle) * radius * 0.9);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawProgressView(const ProgressView& view, GraphicsContext& context)
{
    cairo_t* cr = context.cairo();
    Rect b = view.bounds();
    cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
    setLookColor(cr, view.trackTintColor.value_or(trackGrey()));
    cairo_fill(cr);
    // Laid over the full track from the left, with progress as a fraction of the width: 0.25 of
    // 200 fills 50.
    cairo_rectangle(cr, b.x(), b.y(), b.width() * view.progress(), b.height());
    setLookColor(cr, view.progressTintColor.value_or(view.tintColor()));
    cairo_fill(cr);
}

// A secure field's text as bullets, one for each character of its first `bytes` bytes.
std::string secureBullets(const std::string& text, size_t bytes)
{
    std::string bullets;
    // In UTF-8 the bytes that continue a character start with the bits 10, so counting the other
    // bytes gives one bullet per code point: a two-byte "é" adds one. A count past the end of the
    // text stops at the end.
    for (size_t i = 0; i < bytes && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            bullets += "\u2022";
    return bullets;
}

// A field being edited shows its whole text on one line, never cut with an
// ellipsis: scrolled so the caret is in view, with the selection behind it.
void drawEditedText(const TextField& field, TextStyle style, const Rect& textRect, cairo_t* cr)
{
    const std::string& text = field.text();
    // The caret and the selection are byte offsets into the real text, while the widths must be
    // those of what is shown. Cutting the text first and turning that part into bullets keeps the
    // two in step: in "aé1", offset 3 becomes two bullets.
    auto shownPart = [&](size_t bytes) { return field.isSecureTextEntry ? secureBullets(text, bytes) : text.substr(0, bytes); };
    const std::string shown = shownPart(text.size());
    style.color = field.textColor;
    style.lineBreak = TextLineBreak::Clip;
    // The style is captured by reference, so the clipping set above applies to each measurement.
    // Empty text counts as zero width without making a layout.
    auto widthOf = [&style](const std::string& part) { return part.empty() ? 0.0 : TextLayout(part, style).measure().width; };
    const double whole = widthOf(shown);
    const double caretWidth = 2;
    // The room for text leaves out the caret and the one-unit gap before it, so a width of 100 has
    // room for 97.
    const double room = std::max(0.0, textRect.width() - caretWidth - 1);
    const double caretAt = widthOf(shownPart(field.caret()));
    // Wider than the field: left-aligned and scrolled just enough to show the caret.
    double x = textRect.minX();
    // Text that fits keeps the field's alignment. In an empty field the width is zero, which puts
    // the caret at the middle or at the right end as the alignment asks.
    if (whole <= room) {
        if (style.alignment == TextAlign::Center)
            x = textRect.midX() - whole / 2;
        else if (style.alignment == TextAlign::Right)
            x = textRect.maxX() - caretWidth - 1 - whole;
    } else {
        // The scroll is worked out afresh from the caret, with no position kept between drawings.
        // With room for 97 and the caret at 150, the text moves left by 53 and the caret covers 98
        // to 100, right at the edge; with the caret at 40 it does not move.
        x -= std::max(0.0, caretAt - room);
    }
    // Scrolled text reaches past the field's text area on either side, so everything from here on
    // is clipped to it.
    cairo_save(cr);
    cairo_rectangle(cr, textRect.minX(), textRect.minY(), textRect.width(), textRect.height());
    cairo_clip(cr);
    const double height = style.font.size * 1.2;
    // Drawn before the text so that it lies behind it. Both ends come from measuring the text up
    // to them, just as the caret does.
    if (field.hasSelection()) {
        const double from = widthOf(shownPart(field.selectionStart()));
        const double to = widthOf(shownPart(field.selectionEnd()));
        cairo_rectangle(cr, x + from, textRect.midY() - height / 2, to - from, height);
        setLookColor(cr, field.tintColor().withAlpha(0.3));
        cairo_fill(cr);
    }
    if (!shown.empty()) {
        // The alignment is already worked into x, so the text must start exactly there; aligning
        // it a second time would part it from the caret and the selection.
        style.alignment = TextAlign::Left;
        TextLayout(shown, style).draw(cr, { x, textRect.minY(), whole + 1, textRect.height() });
    } else if (!field.placeholder.empty()) {
        // The placeholder shows until something is typed. The style still has the field's own
        // alignment here, as only the other branch changes it.
        style.color = field.placeholderColor.value_or(Color::gray());
        TextLayout(field.placeholder, style).draw(cr, textRect);
    }
    cairo_rectangle(cr, x + caretAt + 1, textRect.midY() - height / 2, caretWidth, height);
    setLookColor(cr, field.tintColor());
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawTextField(const TextField& field, GraphicsContext& context)
{
    cairo_t* cr = context.cairo();
    Rect b = field.bounds();
    if (field.borderStyle == TextBorderStyle::RoundedRect || field.borderStyle == TextBorderStyle::Bezel) {
        cairo_new_path(cr);
        GraphicsContext::addPath(cr, BezierPath::roundedRect(b.insetBy(0.5, 0.5), 5));
        // White is the fallback for a field without a background of its own. The preserving fill
        // keeps the path, which the border stroke below still needs.
        if (!field.backgroundColor()) {
            setLookColor(cr, Color::white());
            cairo_fill_preserve(cr);
        }
        setLookColor(cr, trackGrey());
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else if (field.borderStyle == TextBorderStyle::Line) {
        cairo_rectangle(cr, b.x() + 0.5, b.y() + 0.5, b.width() - 1, b.height() - 1);
        setLookColor(cr, Color::black());
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // A field with any border keeps its text 7 away from the edge.
    double left = b.minX() + (field.borderStyle == TextBorderStyle::None ? 0 : 7);
    double right = b.maxX() - (field.borderStyle == TextBorderStyle::None ? 0 : 7);
    // A visible side view can push the text further in but not nearer the edge: one that ends at 5
    // leaves the start at 7, one that ends at 30 moves it to 30. Hidden ones take no room.
    if (auto& leftView = field.leftView(); leftView && !leftView->isHidden())
        left = std::max(left, leftView->frame().maxX());
    if (auto& rightView = field.rightView(); rightView && !rightView->isHidden())
        right = std::min(right, rightView->frame().minX());
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(field.font);
    style.alignment = textAlign(field.textAlignment);
    // Side views that meet or overlap leave a width of zero rather than a negative one.
    Rect textRect { left, b.minY(), std::max(0.0, right - left), b.height() };
    // The caret, the selection and the scrolling belong to the field being edited; below, the text
    // is drawn at rest.
    if (field.isEditing()) {
        drawEditedText(field, style, textRect, cr);
        return;
    }
    // Bullets replace the text but not the placeholder, so an empty secure field still shows its
    // hint.
    std::string shown = field.text();
    if (shown.empty()) {
        shown = field.placeholder;
        style.color = field.placeholderColor.value_or(Color::gray());
    } else {
        style.color = field.textColor;
        if (field.isSecureTextEntry)
            shown = secureBullets(field.text(), field.text().size());
    }
    TextLayout(shown, style).draw(cr, textRect);
}

void drawTextView(const TextView& view, GraphicsContext& context)
{
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(view.font);
    style.color = view.textColor;
    style.alignment = textAlign(view.textAlignment);
    style.lines = 0;
    style.lineBreak = TextLineBreak::WordWrap;
    const TextLayout& layout = DrawnLayouts::shared().layoutFor(
        view, view.text(), style, view.attributedText() ? textRanges(*view.attributedText()) : std::vector<TextAttributeRange> {});
    // The text scrolls with the content: lay it out from the content's top.
    Rect b = view.bounds();
    // The 10 is 5 on each side and belongs with the 5 in the rectangle below; change them
    // together.
    double width = std::max(0.0, b.width() - view.textContainerInset.left - view.textContainerInset.right - 10);
    double height = layout.measure(width).height;
    // Placed from the content's origin and not from the bounds', which move as the view scrolls:
    // with bounds starting at y = 200, the first 200 units of content lie above the clip.
    Rect rect { view.textContainerInset.left + 5, view.textContainerInset.top, width, height };
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
    cairo_clip(cr);
    layout.draw(cr, rect, false);
    cairo_restore(cr);
}

// Selection highlight, accessory and separator; the content view draws
// itself above.
void drawTableCell(const TableViewCell& cell, GraphicsContext& context)
{
    cairo_t* cr = context.cairo();
    Rect b = cell.bounds();
    // A cell whose style is None stays unlit even when selected, and one with a selected
    // background view of its own does without the grey fill.
    bool lit = (cell.isSelected() || cell.isHighlighted()) && cell.selectionStyle != TableViewCell::SelectionStyle::None;
    if (lit && !cell.selectedBackgroundView()) {
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        setLookColor(cr, Color::fromRGB(0xd9d9d9));
        cairo_fill(cr);
    }
    // An accessory view replaces the drawn mark, whatever accessoryType says.
    if (!cell.accessoryView()) {
        // x is the mark's right end: a cell 320 wide with no trailing reserve has it at 304, and
        // the disclosure arrow then runs from 298 to 304.
        double x = b.maxX() - cell.trailingReserve() - 16, y = b.midY();
        switch (cell.accessoryType) {
        case TableViewCell::AccessoryType::DisclosureIndicator:
            cairo_move_to(cr, x - 6, y - 6);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x - 6, y + 6);
            setLookColor(cr, Color::fromRGB(0xc7c7cc));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        case TableViewCell::AccessoryType::Checkmark:
            cairo_move_to(cr, x - 12, y);
            cairo_line_to(cr, x - 7, y + 5);
            cairo_line_to(cr, x, y - 6);
            setLookColor(cr, cell.tintColor());
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        default:
            break;
        }
    }
    // A cell outside a table has no separator, since the style, the colour and the default inset
    // are the table's.
    auto* table = cell.tableView();
    if (table && table->separatorStyle == TableView::SeparatorStyle::SingleLine) {
        EdgeInsets inset = cell.separatorInset.value_or(table->separatorInset);
        // The line gets thinner as the scale grows, so it stays one pixel thick: 0.5 units at a
        // scale of 2. It sits just inside the cell's lower edge.
        double width = 1 / context.scale();
        cairo_rectangle(cr, b.minX() + inset.left, b.maxY() - width, std::max(0.0, b.width() - inset.left - inset.right), width);
        setLookColor(cr, table->separatorColor.value_or(Color::fromRGB(0xc8c7cc)));
        cairo_fill(cr);
    }
}

} // namespace

// Takes over a layout made elsewhere, so that the label's next drawing need not make one. It is
// used only if its text, style and ranges match the label's by then; otherwise drawLabel lays the
// text out anew. Main thread only, as put asserts.
void useTextLayout(const Label& label, TextLayout layout) { DrawnLayouts::shared().put(label, std::move(layout)); }

// Walks the tree and draws a sample in each label font not met before, at most `most` of them in
// one call. Returns true while fonts are left over, so a caller can spread the work by calling
// again until it gets false. With `most` at 0 it draws nothing and just tells whether any remain.
bool prepareLabelFonts(const View& root, size_t most)
{
    KIT_ASSERT_MAIN_THREAD();
    // The main thread's fonts load into its own font map, and stay there.
    static std::vector<FontSpec> prepared;
    std::vector<TextLayout> samples;
    bool remain = false;
    // A lambda cannot name itself, so it gets itself as an argument in order to go down into the
    // subviews.
    auto visit = [&](auto& self, const View& view) -> void {
        if (auto* label = dynamic_cast<const Label*>(&view)) {
            TextStyle style = labelTextStyle(*label);
            auto same = [&](const FontSpec& font) { return font == style.font; };
            if (std::none_of(prepared.begin(), prepared.end(), same)) {
                // The label's subviews are skipped as well, but nothing is lost: the result asks
                // for another call, and that one reaches them once this font is prepared.
                if (samples.size() == most) {
                    remain = true;
                    return;
                }
                // Noted as soon as its sample is gathered, so several labels with one font use up
                // a single place in the limit.
                prepared.push_back(style.font);
                // An empty label would draw no glyphs at all, so digits are laid out in its font
                // instead.
                samples.emplace_back(label->text().empty() ? std::string("0123456789:") : label->text(), style);
            }
        }
        for (const auto& subview : view.subviews())
            self(self, *subview);
    };
    visit(visit, root);
    // With no new font there is no reason to make a picture.
    if (samples.empty())
        return remain;
    // At the screen's scale, where the glyphs show: they are kept per size
    // and only drawn once they fall inside the picture.
    const Rect line { 0, 0, 320, 24 };
    // The picture itself is thrown away; drawing into it is what gets the fonts loaded.
    renderImage(line.size, 0, [&](cairo_t* cr) {
        for (const auto& sample : samples)
            sample.draw(cr, line);
    });
    return remain;
}

Rect contentRect(ContentMode mode, Size content, const Rect& bounds)
{
    // Content without a size has no scale to work out, and the aspect modes below would divide by
    // zero.
    if (content.width <= 0 || content.height <= 0)
        return bounds;
    double w = content.width, h = content.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double sx = bounds.width() / w, sy = bounds.height() / h;
        // The smaller scale shows all the content, the larger one covers the bounds. Content of
        // 200 by 100 in bounds of 100 by 100 has scales of 0.5 and 1: fitting gives 100 by 50
        // starting at y = 25, filling gives 200 by 100 starting at x = -50. The overhang is not
        // clipped here.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return { bounds.midX() - w * s / 2, bounds.midY() - h * s / 2, w * s, h * s };
    }
    // This mode and those below keep the content's size, so content larger than the bounds reaches
    // past them.
    case ContentMode::Center:
        return { bounds.midX() - w / 2, bounds.midY() - h / 2, w, h };
    case ContentMode::Top:
        return { bounds.midX() - w / 2, bounds.minY(), w, h };
    case ContentMode::Bottom:
        return { bounds.midX() - w / 2, bounds.maxY() - h, w, h };
    case ContentMode::Left:
        return { bounds.minX(), bounds.midY() - h / 2, w, h };
    case ContentMode::Right:
        return { bounds.maxX() - w, bounds.midY() - h / 2, w, h };
    }
    // Reached by a mode without a case above, which is then treated like ScaleToFill.
    return bounds;
}

// The first cast that succeeds decides. A cast also succeeds for derived classes, so a control
// derived from another one listed here has to be tested before it. A view that matches none draws
// nothing.
void drawControlLook(const View& view, GraphicsContext& context)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        drawLabel(*label, context);
    else if (auto* imageView = dynamic_cast<const ImageView*>(&view))
        drawImageView(*imageView, context);
    else if (auto* button = dynamic_cast<const Button*>(&view))
        drawButton(*button, context);
    else if (auto* toggle = dynamic_cast<const Switch*>(&view))
        drawSwitch(*toggle, context);
    else if (auto* slider = dynamic_cast<const Slider*>(&view))
        drawSlider(*slider, context);
    else if (auto* segmented = dynamic_cast<const SegmentedControl*>(&view))
        drawSegmentedControl(*segmented, context);
    else if (auto* pages = dynamic_cast<const PageControl*>(&view))
        drawPageControl(*pages, context);
    else if (auto* tableIndex = dynamic_cast<const TableIndexView*>(&view))
        drawTableIndex(*tableIndex, context);
    else if (auto* activity = dynamic_cast<const ActivityIndicatorView*>(&view))
        drawActivityIndicator(*activity, context);
    else if (auto* progress = dynamic_cast<const ProgressView*>(&view))
        drawProgressView(*progress, context);
    else if (auto* field = dynamic_cast<const TextField*>(&view))
        drawTextField(*field, context);
    else if (auto* textView = dynamic_cast<const TextView*>(&view))
        drawTextView(*textView, context);
    else if (auto* cell = dynamic_cast<const TableViewCell*>(&view))
        drawTableCell(*cell, context);
}

namespace {

// The ranges come from textRanges, as in the drawing, so an attribute the drawing ignores does not
// alter the bytes. The leading flag tells a missing attributed string from one that gives no
// ranges, and the count marks where the ranges end.
void addRanges(LookBytes& out, const std::optional<AttributedString>& text)
{
    out.add(text.has_value());
    if (!text)
        return;
    auto ranges = textRanges(*text);
    out.add(ranges.size());
    for (const auto& range : ranges)
        out.add(range.start), out.add(range.length), out.add(range.color), out.add(range.font);
}

// Adds the size and scale beside the image itself, since the drawing places an image by its size.
// A missing image has neither to add.
void addImage(LookBytes& out, const ImagePtr& image)
{
    out.add(image);
    if (image)
        out.add(image->pixelWidth()), out.add(image->pixelHeight()), out.add(image->scale());
}

} // namespace

// Each kind as its drawing above reads it; the bounds, tint and background
// are the view's and written with it.
void appendControlLook(const View& view, LookBytes& out)
{
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        out.add(label->text());
        // An empty label draws nothing, so its style is left out and a change to it leaves the
        // bytes as they were.
        if (!label->text().empty())
            out.add(labelTextStyle(*label)), addRanges(out, label->attributedText());
    } else if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        // The same choice as in drawImageView, so setting a highlighted image on a view that is
        // not highlighted makes no difference.
        addImage(out, imageView->isHighlighted && imageView->highlightedImage ? imageView->highlightedImage : imageView->currentImage());
        out.add(imageView->rendersAsTemplate());
        // The tint colours template images alone; for others it would only add differences that do
        // not show.
        if (imageView->rendersAsTemplate())
            out.add(view.tintColor());
    } else if (auto* button = dynamic_cast<const Button*>(&view)) {
        addImage(out, button->currentBackgroundImage());
    } else if (auto* toggle = dynamic_cast<const Switch*>(&view)) {
        out.add(toggle->isOn()), out.add(toggle->onTintColor), out.add(toggle->isEnabled()), out.add(toggle->thumbTintColor);
    } else if (auto* slider = dynamic_cast<const Slider*>(&view)) {
        // The thumb's rectangle stands for the slider's value, as the drawing too reads the
        // position from there.
        out.add(slider->thumbRect()), out.add(slider->minimumTrackTintColor), out.add(slider->maximumTrackTintColor);
        out.add(slider->thumbTintColor), out.add(view.tintColor());
        addImage(out, slider->currentThumbImage());
    } else if (auto* segmented = dynamic_cast<const SegmentedControl*>(&view)) {
        const int count = segmented->numberOfSegments();
        out.add(count), out.add(view.tintColor()), out.add(segmented->selectedSegmentTintColor);
        out.add(segmented->selectedSegmentIndex());
        // The fallback of system 13 must stay the same as in drawSegmentedControl, or the record
        // would describe another font than the one drawn.
        out.add(FontLibrary::resolveOrFallback(segmented->titleFont.value_or(Font::system(13))));
        for (int i = 0; i < count; ++i) {
            out.add(segmented->isEnabled(i)), out.add(segmented->titleForSegment(i));
            addImage(out, segmented->imageForSegment(i));
        }
    } else if (auto* pages = dynamic_cast<const PageControl*>(&view)) {
        out.add(pages->numberOfPages()), out.add(pages->hidesForSinglePage), out.add(pages->currentPage());
        out.add(pages->currentPageIndicatorTintColor), out.add(pages->pageIndicatorTintColor);
    } else if (auto* tableIndex = dynamic_cast<const TableIndexView*>(&view)) {
        out.add(tableIndex->textColor), out.add(view.tintColor());
        const int count = static_cast<int>(tableIndex->titles().size());
        out.add(count);
        for (int i = 0; i < count; ++i)
            out.add(tableIndex->titles()[static_cast<size_t>(i)]), out.add(tableIndex->rectForTitle(i));
    } else if (auto* activity = dynamic_cast<const ActivityIndicatorView*>(&view)) {
        // The bright spoke's place comes from the clock at drawing time and is not part of the
        // bytes, so they stay equal while the indicator turns.
        out.add(activity->isAnimating()), out.add(activity->hidesWhenStopped), out.add(activity->color);
    } else if (auto* progress = dynamic_cast<const ProgressView*>(&view)) {
        out.add(progress->progress()), out.add(progress->trackTintColor), out.add(progress->progressTintColor);
        out.add(view.tintColor());
    } else if (auto* field = dynamic_cast<const TextField*>(&view)) {
        // Whether there is a background is what decides on the white fill in drawTextField, so a
        // yes or no is enough here.
        out.add(field->borderStyle), out.add(field->backgroundColor().has_value());
        for (const auto* side : { &field->leftView(), &field->rightView() }) {
            // A hidden side view is written just like a missing one, because drawTextField gives
            // neither any room.
            out.add(*side && !(*side)->isHidden());
            if (*side && !(*side)->isHidden())
                out.add((*side)->frame());
        }
        out.add(FontLibrary::resolveOrFallback(field->font)), out.add(field->textAlignment), out.add(field->isEditing());
        out.add(field->text()), out.add(field->placeholder), out.add(field->placeholderColor), out.add(field->textColor);
        // Added whether or not the field is being edited, so moving the caret changes the bytes
        // even at rest.
        out.add(field->isSecureTextEntry), out.add(field->caret()), out.add(field->selectionStart());
        out.add(field->selectionEnd()), out.add(view.tintColor());
    } else if (auto* textView = dynamic_cast<const TextView*>(&view)) {
        out.add(FontLibrary::resolveOrFallback(textView->font)), out.add(textView->textColor), out.add(textView->textAlignment);
        out.add(textView->text()), addRanges(out, textView->attributedText()), out.add(textView->textContainerInset);
    } else if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
        out.add(cell->isSelected()), out.add(cell->isHighlighted()), out.add(cell->selectionStyle);
        out.add(cell->selectedBackgroundView()), out.add(cell->accessoryView()), out.add(cell->accessoryType);
        out.add(cell->trailingReserve()), out.add(view.tintColor()), out.add(cell->separatorInset);
        auto* table = cell->tableView();
        // The flag comes first because the table's values follow only for a cell that is in one.
        out.add(table != nullptr);
        if (table)
            out.add(table->separatorStyle), out.add(table->separatorInset), out.add(table->separatorColor);
    }
    // Not part of the chain above: these two values are what drawBackdrop reads, and they are
    // added after whatever the chain wrote.
    if (auto* effect = dynamic_cast<const VisualEffectView*>(&view))
        out.add(effect->style), out.add(effect->blurRadius());
}

void drawBackdrop(const View& view, GraphicsContext& context)
{
    auto* effect = dynamic_cast<const VisualEffectView*>(&view);
    if (!effect)
        return;
    cairo_t* cr = context.cairo();
    Rect b = view.bounds();
    // The blur reads what is already on the target, so it has to come before the tone; the other
    // way round, the tone would be blurred in with the backdrop.
    blurBackdrop(cr, b, effect->blurRadius());
    Color tone;
    // The tone's alpha decides how much of the blur shows through: Dark at 0.73 leaves 27 percent
    // of it, Light at 0.3 leaves 70 percent.
    switch (effect->style) {
    case VisualEffectView::BlurStyle::Dark:
        tone = Color::rgba(0.11, 0.11, 0.11, 0.73);
        break;
    case VisualEffectView::BlurStyle::ExtraLight:
        tone = Color::rgba(0.97, 0.97, 0.97, 0.8);
        break;
    case VisualEffectView::BlurStyle::Light:
        tone = Color::rgba(1, 1, 1, 0.3);
        break;
    case VisualEffectView::BlurStyle::Regular:
    case VisualEffectView::BlurStyle::Prominent:
        tone = Color::rgba(0.9, 0.9, 0.9, 0.6);
        break;
    }
    cairo_new_path(cr);
    // Follows the corner radius of the view's layer, so the tone has the same rounded shape.
    GraphicsContext::addPath(cr, BezierPath::roundedRect(b, view.layer().cornerRadius));
    setLookColor(cr, tone);
    cairo_fill(cr);
}

} // namespace kit
