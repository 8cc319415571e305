/*
 * Shows a piece of HTML in one uniform style and tells how tall its row must be. The parsed text
 * is rebuilt with a single font and colour, then links are laid over it again. The label is inset
 * by the same margins that the height calculation adds back, so the two must change together.
 */
#include "Sports/News/NewsContentViewCell.h"

#include "Core/CMSConfig.h"
#include "Sports/News/HtmlStyledText.h"
#include "Views/AppFont.h"

#include <cmath>

NewsContentViewCell::NewsContentViewCell()
    : kit::TableViewCell(Style::Default, "content")
{
}

std::shared_ptr<kit::View> NewsContentViewCell::loadNib(kit::Responder*)
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    auto cell = std::make_shared<NewsContentViewCell>();
    auto label = std::make_shared<kit::Label>();
    label->setNumberOfLines(0);
    label->setFont(appFont("-Regular", 15));
    if (theme.textColor)
        label->setTextColor(*theme.textColor);
    cell->contentView()->addSubview(label);
    cell->lblContent = label;
    cell->setBackgroundColor(theme.bgColor);
    cell->contentView()->setBackgroundColor(theme.bgColor);
    return cell;
}

std::optional<kit::AttributedString> NewsContentViewCell::styledText(
    const std::string& html, kit::Color textColor, const kit::Font& font)
{
    std::optional<kit::AttributedString> styled = attributedTextFromHtml(html);
    if (!styled)
        return std::nullopt;
    kit::TextAttributes whole;
    whole.foregroundColor = textColor;
    whole.font = font;
    // Starting from the bare string drops the fonts and colours the HTML asked for.
    kit::AttributedString text(styled->string(), whole);
    // Links keep their target over the common font and colour.
    for (const auto& run : styled->runs())
        if (!run.attributes.link.empty()) {
            kit::TextAttributes link;
            link.link = run.attributes.link;
            link.underline = run.attributes.underline;
            // Colour and font are repeated here so that a link's own attributes name the same look
            // as the text around it.
            link.foregroundColor = textColor;
            link.font = whole.font;
            text.addAttributes(run.start, run.length, link);
        }
    return text;
}

void NewsContentViewCell::configure(const std::string& html)
{
    const std::optional<kit::Color> textColor = CMSConfig::settings().themeStyle.textColor;
    auto label = lblContent.lock();
    if (!textColor || !label)
        return;
    if (auto text = styledText(html, *textColor, appFont("-Regular", 15)))
        label->setAttributedText(std::move(*text));
}

void NewsContentViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    if (auto label = lblContent.lock())
        label->setFrame({ horizontalMargin, verticalPadding, std::max(0.0, area.width() - 2 * horizontalMargin),
            std::max(0.0, area.height() - 2 * verticalPadding) });
}

double NewsContentViewCell::fittingHeight(double width) const
{
    auto label = lblContent.lock();
    if (!label)
        return 0;
    // At width 320 the label is measured 288 wide; a fitted height of 35.2 is rounded up to 36,
    // and with the padding the row gets 48.
    const kit::Size fitted = label->sizeThatFits({ std::max(0.0, width - 2 * horizontalMargin), 0 });
    return std::ceil(fitted.height) + 2 * verticalPadding;
}
