// ControlLooks: how the stock views and controls draw their content.
//
// The renderer calls drawControlLook() for every view after its background
// and custom drawing: labels draw their text, image views their picture,
// buttons their title and image, and switches, sliders, segmented controls,
// page controls, activity indicators and progress views their own looks.
// drawBackdrop() runs before the background: the dark blur view blurs and
// darkens what is already drawn beneath it. Views of other kinds draw
// nothing here.
//
// Labels and text views keep the layout they drew (see TextLayout) until
// their text, style or width change. A long text can be laid out ahead,
// off the main thread: make its layout from labelTextStyle() and
// textRanges(), prepare() it at the label's width, and hand it to the label
// with useTextLayout() on the main thread (it serves only while it shows
// what the label shows).
#pragma once

#include "kit/draw/TextLayout.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/View.h"

#include <cstdint>

namespace kit {

class GraphicsContext;
class Label;

class LookBytes;

void drawControlLook(const View&, GraphicsContext&);
void drawBackdrop(const View&, GraphicsContext&);
// Writes what the two above read of the view (a label's text and style, a
// control's state), so that a drawing that would differ gives other bytes.
void appendControlLook(const View&, LookBytes&);
// Where content of a size goes in bounds under a content mode.
Rect contentRect(ContentMode, Size content, const Rect& bounds);

// The style a label's text is drawn in, and the colour and font runs of an
// attributed text as drawing takes them (any thread).
TextStyle labelTextStyle(const Label&);
std::vector<TextAttributeRange> textRanges(const AttributedString&);
// The layout the label draws next (main thread).
void useTextLayout(const Label&, TextLayout);
// Loads the fonts the labels under `root` draw in (hidden ones too) and
// draws their text, or digits when they have none, out of sight: a font's
// first use on the main thread costs milliseconds, which a screen built
// ahead can pay before it first shows. A font done once is not done again.
// At most `most` fonts a call; answers whether some remain. Main thread.
bool prepareLabelFonts(const View& root, size_t most = SIZE_MAX);

} // namespace kit
