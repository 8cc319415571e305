// Label: read-only text, plain or attributed, in one font and colour.
// numberOfLines 0 means as many as needed; sizeThatFits measures through the
// TextMeasurer hook. Labels ignore touches unless user interaction is turned on.
#pragma once

#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/View.h"

#include <optional>
#include <string>

namespace kit {

enum class TextAlignment { Natural, Left, Center, Right, Justified };
enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return m_text; }
    // Setting plain text drops attributed text.
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return m_attributed; }
    void setAttributedText(std::optional<AttributedString>);
    const Font& font() const { return m_font; }
    void setFont(Font font) { m_font = std::move(font); }
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color) { m_textColor = color; }
    std::optional<Color> highlightedTextColor;
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { m_alignment = alignment; }
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines) { m_lines = lines; }
    LineBreakMode lineBreakMode = LineBreakMode::TruncatingTail;
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    bool isHighlighted = false;
    bool isEnabled = true;

    Size sizeThatFits(Size) const override;
    Size intrinsicContentSize() const override { return sizeThatFits({ 0, 0 }); }

private:
    std::string m_text;
    std::optional<AttributedString> m_attributed;
    Font m_font = Font::system(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Natural;
    int m_lines = 1;
};

} // namespace kit
