/*
 * Builds a table row for one photo-library asset in code and refills it whenever the row is given
 * another asset. registerNib places loadNib in the nib registry; loadNib lays out the views,
 * points the cell at them and has setupViews colour them; setAsset then supplies the content. The
 * view tree owns the subviews and the cell holds them weakly, so they are locked and checked
 * before use. The stored asset id ties a late thumbnail to the asset that asked for it.
 */
#include "Video/AssetItemViewCell.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/Utils.h"
#include "Video/DetailCellLook.h"
#include "Views/AppFont.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/WeakBind.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Nib.h"

AssetItemViewCell::AssetItemViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void AssetItemViewCell::registerNib()
{
    // A second call finds the name taken and leaves the earlier registration in place.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> AssetItemViewCell::loadNib()
{
    const double width = screenBounds().width();
    const double height = videoRowHeight();
    auto cell = std::make_shared<AssetItemViewCell>();
    cell->setFrame({ 0, 0, width, height });
    cell->contentView()->setFrame(cell->bounds());

    auto container = std::make_shared<kit::View>(kit::Rect { 0, 0, width, height - 1 });
    container->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto highlight = std::make_shared<kit::View>(kit::Rect { 0, 0, 3, height - 1 });
    highlight->setHidden(true);
    // The photo keeps 8 points above and below and a 4:3 shape. A row 76 high gives a photo of 80
    // × 60, and textX becomes 16 + 80 + 12 = 108.
    const double photoHeight = height - 16;
    const double photoWidth = photoHeight * 4 / 3;
    auto photo = std::make_shared<kit::ImageView>(kit::Rect { 16, 8, photoWidth, photoHeight });
    photo->setContentMode(kit::ContentMode::ScaleAspectFill);
    photo->setClipsToBounds(true);
    // Sits inside the photo's lower right corner: for an 80 × 60 photo the label spans x 52 to 92
    // and y 50 to 66, while the photo ends at 96 and 68.
    auto duration = std::make_shared<kit::Label>(kit::Rect { 16 + photoWidth - 44, 8 + photoHeight - 18, 40, 16 });
    duration->setFont(appFont("-Semibold", 11));
    duration->setTextAlignment(kit::TextAlignment::Right);
    const double textX = 16 + photoWidth + 12;
    auto title = std::make_shared<kit::Label>(kit::Rect { textX, 8, width - textX - 16, 40 });
    title->setFont(appFont("-Regular", 15));
    title->setNumberOfLines(2);
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto size = std::make_shared<kit::Label>(kit::Rect { textX, height - 26, width - textX - 16, 18 });
    size->setFont(appFont("-Regular", 12));
    auto play = kit::Button::make();
    play->setHidden(true);
    auto date = std::make_shared<kit::Label>(kit::Rect {});
    date->setHidden(true);

    cell->contentView()->addSubview(container);
    // The order is the stacking order: duration comes after photo so that it is drawn over the
    // thumbnail. The hidden play and date views are added too, since the container is what keeps
    // the cell's weak pointers to them alive.
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> { highlight, photo, duration, title, size, play, date })
        container->addSubview(view);
    cell->containerView = container;
    cell->imgPhoto = photo;
    cell->lblDuration = duration;
    cell->btnPlay = play;
    cell->lblVideoTitle = title;
    cell->lblViews = size;
    cell->lblPublishDate = date;
    cell->highlightView = highlight;
    // Must follow the assignments above: setupViews returns early without containerView and skips
    // a label it cannot lock.
    cell->setupViews();
    return cell;
}

// The label colour falls back to white through DetailCellLook; the background and highlight
// colours are passed on as the theme has them, without that fallback.
void AssetItemViewCell::setupViews()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    contentView()->setBackgroundColor(theme.bgColor);
    auto container = containerView.lock();
    if (!container)
        return;
    container->setBackgroundColor(theme.bgColor);
    for (const auto& weakLabel : { lblVideoTitle, lblViews, lblDuration })
        if (auto label = weakLabel.lock())
            label->setTextColor(DetailCellLook::textColor());
    if (auto photo = imgPhoto.lock())
        photo->setBackgroundColor(theme.bgColorNavigationBar);
    layer().cornerRadius = 5;
    if (auto highlight = highlightView.lock())
        highlight->setBackgroundColor(theme.highlightColor);
}

kit::Size AssetItemViewCell::thumbnailSize(const kit::PhotoAsset& asset)
{
    // This is the size asked of the photo library, not the frame of the photo view, which scales
    // the image to fill and clips the rest. An asset of 3024 × 4032 pixels asks for 75 × 100.
    if (asset.pixelWidth < asset.pixelHeight)
        return { 75, 100 };
    return { 100, 75 };
}

std::string AssetItemViewCell::creationText(const kit::PhotoAsset& asset)
{
    // A creation time of exactly 0 counts as no date.
    if (asset.creationDate.secondsSince1970 == 0)
        return "My photo";
    kit::DateFormatter formatter;
    formatter.setDateStyle(kit::DateFormatter::Style::Long);
    formatter.setTimeStyle(kit::DateFormatter::Style::Short);
    formatter.setDoesRelativeDateFormatting(true);
    return formatter.string(asset.creationDate);
}

void AssetItemViewCell::setAsset(const kit::PhotoAsset& asset)
{
    // Stored before the request, because the answer is compared with it. The callback keeps its
    // own copy of the id, as the asset is only a reference here.
    m_assetId = asset.localIdentifier;
    // Clears the previous asset's picture, which would otherwise stay on a reused row until the
    // new thumbnail arrives.
    if (auto photo = imgPhoto.lock())
        photo->setImage(nullptr);
    kit::PhotoLibrary::shared().requestImage(asset, thumbnailSize(asset),
        kit::weakBind(*this, [id = asset.localIdentifier](AssetItemViewCell& self, std::shared_ptr<kit::Image> image, kit::PhotoRequestInfo) {
            // A reused row shows another asset by now.
            if (self.m_assetId != id)
                return;
            if (auto photo = self.imgPhoto.lock())
                photo->setImage(std::move(image));
        }));
    // A reused row must not keep another video's duration.
    if (auto duration = lblDuration.lock())
        duration->setText(asset.mediaType == kit::PhotoMediaType::Video
                ? Utils::formatDuration(static_cast<long long>(asset.duration))
                : std::string());
    if (auto title = lblVideoTitle.lock())
        title->setText(creationText(asset));
    // lblViews carries the pixel size in this row, for example "1920x1080".
    if (auto size = lblViews.lock())
        size->setText(std::to_string(asset.pixelWidth) + "x" + std::to_string(asset.pixelHeight));
}
