// NewsContentViewCell: one text row of the article screen: the title or
// the date as plain text (the screen sets text and font), or the
// description or body as HTML turned into styled text by configure.
//
// Made by the nib "NewsContentViewCell". configure reads the HTML again on
// every call (nothing is cached); HTML that cannot be read, or a theme
// without a text colour, leaves the label as it was. The styled text takes
// appFont("-Regular", 15) and the theme's text colour throughout; links
// and paragraph breaks stay (styledText, which any thread may call). The
// label wraps to as many lines as needed.
#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <string>

class NewsContentViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "NewsContentViewCell";
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);
    // Side margins and top and bottom padding of the label.
    static constexpr double horizontalMargin = 16;
    static constexpr double verticalPadding = 6;

    NewsContentViewCell();
    void configure(const std::string& html);
    // The HTML as the label shows it; nullopt when it cannot be read.
    static std::optional<kit::AttributedString> styledText(const std::string& html, kit::Color textColor, const kit::Font&);
    void layoutSubviews() override;
    // The row height that shows the whole label at this width.
    double fittingHeight(double width) const;

    std::weak_ptr<kit::Label> lblContent;
};
