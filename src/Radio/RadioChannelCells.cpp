/*
 * Provides two cells for a radio channel, a grid tile and a table row, both laid out in code and
 * filled from a RadioItem. Their nib names must be registered before a grid or table loads them by
 * name. Each factory then builds the subviews, stores them in the cell's members and has
 * awakeFromNib apply the theme, after which configure puts in the channel's texts and logo. The
 * grid tile also sets its frames again at each layout, as it may be wide or narrow.
 */
#include "Radio/RadioChannelCells.h"

#include "Core/CMSConfig.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Url.h"
#include "kit/ui/Nib.h"

#include <algorithm>

namespace {

constexpr const char* placeholderName = "default";

// Loads the logo into the view, "default.png" meanwhile; nothing for a text
// that is no URL, nor without the placeholder picture.
kit::RequestToken loadLogo(const std::shared_ptr<kit::ImageView>& view, const std::string& address)
{
    if (!view || !kit::Url::fromString(address))
        return {};
    auto placeholder = kit::namedImage(placeholderName);
    if (!placeholder)
        return {};
    // The view is bound weakly, so a load still under way does not keep the picture view alive.
    return kit::ImageLoader::shared().setImage(address, placeholder,
        kit::weakBind(view, [](kit::ImageView& target, kit::ImagePtr image) { target.setImage(std::move(image)); }));
}

std::shared_ptr<kit::Label> label(double size)
{
    auto made = std::make_shared<kit::Label>();
    made->setFont(appFont("-Regular", size));
    return made;
}

} // namespace

void registerRadioCellNibs()
{
    // Each name is tested on its own, so more than one screen can call this and in any order.
    if (!kit::Nib::has(RadioCollectionViewCell::nibName))
        kit::Nib::registerView(RadioCollectionViewCell::nibName, &RadioCollectionViewCell::loadNib);
    if (!kit::Nib::has(RadioTableViewCell::nibName))
        kit::Nib::registerView(RadioTableViewCell::nibName, &RadioTableViewCell::loadNib);
}

// The frames in loadNib are worked out for this size: the logo takes 10 + 70 + 10 = 90 of the
// height, and the like button ends at 256 + 44 = 300.
RadioCollectionViewCell::RadioCollectionViewCell()
    : kit::CollectionViewCell(kit::Rect {0, 0, 300, 90})
{
}

std::shared_ptr<kit::View> RadioCollectionViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<RadioCollectionViewCell>();
    auto flexible = kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight;
    auto container = std::make_shared<kit::View>(cell->bounds());
    container->setAutoresizingMask(flexible);
    auto logo = std::make_shared<kit::ImageView>(kit::Rect {10, 10, 70, 70});
    logo->setContentMode(kit::ContentMode::ScaleAspectFill);
    auto title = label(16);
    title->setFrame({90, 20, 160, 24});
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto frequency = label(13);
    frequency->setFrame({90, 48, 160, 20});
    frequency->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto like = std::make_shared<kit::Button>();
    like->setFrame({256, 23, 44, 44});
    like->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    auto highlight = std::make_shared<kit::View>(cell->bounds());
    highlight->setAutoresizingMask(flexible);
    // The order is the stacking order: the container lies behind everything as the tile's
    // background and the highlight view lies on top, hidden by awakeFromNib.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {container, logo, title, frequency, like, highlight})
        cell->contentView()->addSubview(view);
    cell->channelContainerView = container;
    cell->imvChannel = logo;
    cell->lblChannelTitle = title;
    cell->lblChannelFrequency = frequency;
    cell->btnLike = like;
    cell->highlightView = highlight;
    // Called by hand after the members are set: awakeFromNib skips members that are null, so any
    // earlier it would leave the subviews without style.
    cell->awakeFromNib();
    return cell;
}

void RadioCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    // The nib lays out a row 300 points wide: a logo of 70 beside the names.
    // A grid tile of a third of a phone's width has no room beside the logo,
    // so the names go under it, as wide as the tile.
    constexpr double stackedBelowWidth = 200;
    const kit::Rect bounds = contentView()->bounds();
    if (!imvChannel || !lblChannelTitle || !lblChannelFrequency)
        return;
    if (bounds.width() >= stackedBelowWidth) {
        // The nib's row, also for a cell that was a narrow tile before.
        imvChannel->setFrame({10, 10, 70, 70});
        imvChannel->layer().cornerRadius = 35;
        // The 140 is 90 points left of the text and 50 right of it, for the button and a gap. In a
        // tile 380 wide the title takes 240 and ends at 330, and the button starts at 336.
        lblChannelTitle->setFrame({90, 20, bounds.width() - 140, 24});
        lblChannelTitle->setTextAlignment(kit::TextAlignment::Natural);
        lblChannelFrequency->setFrame({90, 48, bounds.width() - 140, 20});
        lblChannelFrequency->setTextAlignment(kit::TextAlignment::Natural);
        if (btnLike) {
            btnLike->setFrame({bounds.width() - 44, 23, 44, 44});
            btnLike->setHidden(false);
        }
        return;
    }
    constexpr double inset = 4;
    constexpr double titleHeight = 18;
    constexpr double frequencyHeight = 15;
    // The logo is the largest square that fits the width within the insets and leaves room below
    // for both texts and three gaps. In a tile of 120 by 150 that is min(112, 105) = 105; the
    // title then starts at 113 and the frequency at 131, ending at 146, 4 above the edge. For a
    // tile 40 high the sum is negative, and the outer max makes it 0.
    const double side = std::max(0.0, std::min(bounds.width() - 2 * inset, bounds.height() - titleHeight - frequencyHeight - 3 * inset));
    imvChannel->setFrame({(bounds.width() - side) / 2, inset, side, side});
    imvChannel->layer().cornerRadius = side / 2;
    const double textWidth = bounds.width() - 2 * inset;
    lblChannelTitle->setFrame({inset, inset + side + inset, textWidth, titleHeight});
    lblChannelTitle->setTextAlignment(kit::TextAlignment::Center);
    lblChannelFrequency->setFrame({inset, lblChannelTitle->frame().maxY(), textWidth, frequencyHeight});
    lblChannelFrequency->setTextAlignment(kit::TextAlignment::Center);
    if (btnLike)
        btnLike->setHidden(true);
}

void RadioCollectionViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (channelContainerView) {
        channelContainerView->layer().cornerRadius = 5;
        channelContainerView->setBackgroundColor(theme.bgColor);
    }
    if (imvChannel) {
        const auto& frame = imvChannel->frame();
        // Half the side turns a square picture into a circle, 35 for the 70 points of the nib; a
        // picture that is not square gets corners of 5. Clipping is needed for the radius to cut
        // the image itself.
        imvChannel->layer().cornerRadius = frame.width() == frame.height() ? frame.width() / 2 : 5;
        imvChannel->setClipsToBounds(true);
    }
    for (const auto& text : {lblChannelTitle, lblChannelFrequency})
        if (text && theme.textColor)
            text->setTextColor(*theme.textColor);
    layer().cornerRadius = 5;
    if (highlightView)
        highlightView->setHidden(true);
}

void RadioCollectionViewCell::configure(const RadioItem& item)
{
    if (lblChannelTitle)
        lblChannelTitle->setText(item.channelName);
    if (lblChannelFrequency)
        lblChannelFrequency->setText(item.frequency);
    if (item.channelImageUrl.empty()) {
        // A channel without a picture starts no load: the token of the former one is let go first,
        // then the placeholder is set directly.
        m_logo = {};
        if (imvChannel)
            imvChannel->setImage(kit::namedImage(placeholderName));
    } else if (kit::Url::fromString(item.channelImageUrl)) {
        m_logo = loadLogo(imvChannel, item.channelImageUrl);
    }
    if (highlightView)
        highlightView->setHidden(true);
}

RadioTableViewCell::RadioTableViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

std::shared_ptr<kit::View> RadioTableViewCell::loadNib(kit::Responder*)
{
    auto cell = std::make_shared<RadioTableViewCell>();
    // The logo fills the height with 10 + 60 + 10 = 80, and the texts run from 80 to 310, which
    // leaves a margin of 10. As their width is flexible, that margin stays when the row is wider:
    // in a content view of 390 they are 300 wide.
    cell->setFrame({0, 0, 320, 80});
    auto logo = std::make_shared<kit::ImageView>(kit::Rect {10, 10, 60, 60});
    logo->setContentMode(kit::ContentMode::ScaleAspectFill);
    auto name = label(16);
    name->setFrame({80, 18, 230, 24});
    name->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto frequency = label(13);
    frequency->setFrame({80, 44, 230, 20});
    frequency->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    cell->contentView()->addSubview(logo);
    cell->contentView()->addSubview(name);
    cell->contentView()->addSubview(frequency);
    cell->imvChannel = logo;
    cell->lblChannelName = name;
    cell->lblFrequency = frequency;
    cell->awakeFromNib();
    return cell;
}

void RadioTableViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    if (imvChannel)
        imvChannel->setClipsToBounds(true);
    // Both are painted, because the content view lies over the cell's own background.
    setBackgroundColor(theme.bgColor);
    contentView()->setBackgroundColor(theme.bgColor);
    for (const auto& text : {lblChannelName, lblFrequency})
        if (text && theme.textColor)
            text->setTextColor(*theme.textColor);
    layer().cornerRadius = 5;
}

void RadioTableViewCell::configure(const RadioItem& item)
{
    // Only loadNib sets these members, so a cell made by its constructor alone has none; the tests
    // here, and the one for the view in loadLogo, let it be configured all the same.
    if (lblChannelName)
        lblChannelName->setText(item.channelName);
    if (lblFrequency)
        lblFrequency->setText(item.frequency);
    if (kit::Url::fromString(item.channelImageUrl))
        m_logo = loadLogo(imvChannel, item.channelImageUrl);
}
