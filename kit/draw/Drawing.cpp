/*
 * Hands kit/ui the functions it calls for text sizes, screen scale and view snapshots, with a
 * small store of text layouts behind the measuring.
 */
#include "kit/draw/Drawing.h"

#include "kit/draw/FontLibrary.h"
#include "kit/draw/Renderer.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/TextLayout.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextMeasurer.h"

#include <deque>
#include <mutex>

namespace kit {

namespace {

// The last texts measured keep their layouts: views ask for the same sizes
// again and again while laying out.
Size measureRemembered(const std::string& text, const Font& font, double maxWidth, int maxLines)
{
    static std::mutex mutex;
    static std::deque<TextLayout> remembered;
    constexpr size_t kept = 16;
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(font);
    style.lines = maxLines;
    style.lineBreak = TextLineBreak::TruncateTail;
    std::lock_guard lock(mutex);
    // The width is no part of the match, so one layout answers for several widths. The lock is
    // held through measure() because the layouts are shared between callers.
    for (auto& layout : remembered)
        if (layout.shows(text, style, {}))
            return layout.measure(maxWidth);
    // A hit does not move its layout forward, so the seventeenth text pushes out the one added
    // first, even if it was just used.
    if (remembered.size() == kept)
        remembered.pop_back();
    remembered.emplace_front(text, style);
    return remembered.front().measure(maxWidth);
}

} // namespace

void installDrawing()
{
    setTextMeasurer(measureRemembered);
    setScreenScaleProvider([] { return Screen::main().scale(); });
    View::setSnapshotter([](const View& view) { return Renderer::snapshot(view); });
}

} // namespace kit
