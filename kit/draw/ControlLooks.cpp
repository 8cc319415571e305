#include "kit/draw/ControlLooks.h"

#include "kit/draw/FontLibrary.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/draw/TextLayout.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cairo.h>

namespace kit {

namespace {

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

void drawLabel(const Label& label, GraphicsContext& context)
{
    const std::string& text = label.attributedText() ? label.attributedText()->string() : label.text();
    if (text.empty())
        return;
    TextStyle style;
    style.font = FontLibrary::resolveOrFallback(label.font());
    style.color = label.isHighlighted && label.highlightedTextColor ? *label.highlightedTextColor : label.textColor();
    if (!label.isEnabled)
        style.color = style.color.withAlpha(style.color.alpha * 0.45);
    style.alignment = textAlign(label.textAlignment());
    style.lines = label.numberOfLines();
    style.lineBreak = lineBreak(label.lineBreakMode);
    std::vector<TextAttributeRange> ranges;
    if (label.attributedText()) {
        for (auto& run : label.attributedText()->runs()) {
            TextAttributeRange range { run.start, run.length, run.attributes.foregroundColor, std::nullopt };
            if (run.attributes.font)
                range.font = FontLibrary::resolveOrFallback(*run.attributes.font);
            if (range.color || range.font)
                ranges.push_back(range);
        }
    }
    TextLayout(text, style, std::move(ranges)).draw(context.cairo(), label.bounds());
}

void drawImageView(const ImageView& view, GraphicsContext& context)
{
    ImagePtr image = view.isHighlighted && view.highlightedImage ? view.highlightedImage : view.currentImage();
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0)
        return;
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

} // namespace

Rect contentRect(ContentMode mode, Size content, const Rect& bounds)
{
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
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return { bounds.midX() - w * s / 2, bounds.midY() - h * s / 2, w * s, h * s };
    }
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
    return bounds;
}

void drawControlLook(const View& view, GraphicsContext& context)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        drawLabel(*label, context);
    else if (auto* imageView = dynamic_cast<const ImageView*>(&view))
        drawImageView(*imageView, context);
    else if (auto* button = dynamic_cast<const Button*>(&view))
        drawButton(*button, context);
}

void drawBackdrop(const View&, GraphicsContext&) { }

} // namespace kit
