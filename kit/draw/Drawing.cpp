#include "kit/draw/Drawing.h"

#include "kit/draw/FontLibrary.h"
#include "kit/draw/Renderer.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/TextLayout.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextMeasurer.h"

namespace kit {

void installDrawing()
{
    setTextMeasurer([](const std::string& text, const Font& font, double maxWidth, int maxLines) {
        TextStyle style;
        style.font = FontLibrary::resolveOrFallback(font);
        style.lines = maxLines;
        style.lineBreak = TextLineBreak::TruncateTail;
        return TextLayout(text, style).measure(maxWidth);
    });
    setScreenScaleProvider([] { return Screen::main().scale(); });
    View::setSnapshotter([](const View& view) { return Renderer::snapshot(view); });
}

} // namespace kit
