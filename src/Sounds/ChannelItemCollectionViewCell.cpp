/*
 * Builds the round tile, themes it once when it is loaded and fits its title again at every
 * layout. The title is written from outside, so layoutSubviews is where its text and width come
 * together and the font size is chosen. A text set after that keeps the former size until the next
 * layout.
 */
#include "Sounds/ChannelItemCollectionViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AppFont.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double titleFontSize = 13;
constexpr double smallestTitleFontSize = 9;

// The largest size, down to the smallest, at which every word of the text
// fits the width on a line of its own, so no word breaks in the middle.
double sizeFittingEachWord(const std::string& text, double width)
{
    // Splitting at any whitespace means an empty or blank text has no words, and so gets the full
    // size of 13.
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    kit::Label probe;
    // Tries 13, 12.5 and so on down to 9.5; size 9 is returned unmeasured, so at that size a word
    // may still be too wide.
    for (double size = titleFontSize; size > smallestTitleFontSize; size -= 0.5) {
        probe.setFont(appFont("-Regular", size));
        bool fits = true;
        for (const auto& word : words) {
            probe.setText(word);
            fits = fits && probe.sizeThatFits({ 0, 0 }).width <= width;
        }
        if (fits)
            return size;
    }
    return smallestTitleFontSize;
}

} // namespace

ChannelItemCollectionViewCell::ChannelItemCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect { { 0, 0 }, channelItemSize() })
{
}

std::shared_ptr<kit::View> ChannelItemCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<ChannelItemCollectionViewCell>();
    auto background = std::make_shared<kit::ImageView>(cell->bounds());
    background->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    auto title = std::make_shared<kit::Label>();
    title->setFont(appFont("-Regular", titleFontSize));
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setNumberOfLines(2);
    cell->contentView()->addSubview(background);
    cell->contentView()->addSubview(title);
    cell->lblTitle = title;
    cell->imgBackgroundView = background;
    // Comes after lblTitle is set, since the title's colour is applied through that weak field.
    cell->awakeFromNib();
    return cell;
}


void ChannelItemCollectionViewCell::awakeFromNib()
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    if (auto title = lblTitle.lock())
        title->setTextColor(theme.textColor.value_or(kit::Color::white()));
    // Half the width rounds the tile to a circle only while its height equals its width.
    layer().cornerRadius = channelItemSize().width / 2;
    layer().borderWidth = 2;
    // Without a highlight colour the border draws nothing.
    layer().borderColor = theme.highlightColor.value_or(kit::Color::clear());
    setClipsToBounds(true);
    setBackgroundColor(theme.bgColor);
}

void ChannelItemCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    if (auto title = lblTitle.lock()) {
        // The frame is set first because the fitting reads its width: a tile 100 wide leaves 84
        // for the words. The search starts from 13 each time, so a reused tile with shorter words
        // grows its title back.
        title->setFrame({ 8, 0, area.width() - 16, area.height() });
        title->setFont(appFont("-Regular", sizeFittingEachWord(title->text(), title->frame().width())));
    }
}
