/*
 * Builds the carousel from a nib made in code and does the snapping arithmetic. The constructor
 * loads the nib, whose loader writes the collection and image views back into its owner, then
 * derives the cell size and insets that setupLayout turns into a flow layout. make() adds the data
 * source and delegate afterwards. When a drag ends, the target offset is rewritten in place and
 * the index goes to the weakly held delegate.
 */
#include "Audio/AudioCarouselView.h"

#include "Core/Constant.h"
#include "kit/base/Log.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Nib.h"

#include <cmath>

std::shared_ptr<AudioCarouselView> AudioCarouselView::make()
{
    // The collection view is given a shared pointer to the carousel, which does not exist while
    // the constructor runs, so the wiring waits until here. A carousel constructed directly has no
    // data source.
    auto carousel = std::make_shared<AudioCarouselView>();
    if (carousel->collectionDataView) {
        carousel->collectionDataView->setDataSource(carousel);
        carousel->collectionDataView->setDelegate(carousel);
    }
    return carousel;
}

AudioCarouselView::AudioCarouselView()
    : kit::View(kit::Rect {0, 84, screenBounds().width(), screenBounds().height() - 304})
{
    cellSize = screenBounds().width() * 3 * 0.25;
    setupCarousel();
}

void AudioCarouselView::setupCarousel()
{
    // Registration goes by name and outlives a single carousel, so a second one finds both names
    // taken and skips this.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &AudioCarouselView::loadNib);
    if (!kit::Nib::has(cellNibName))
        kit::Nib::registerView(cellNibName, [](kit::Responder*) { return std::make_shared<kit::CollectionViewCell>(); });
    m_contentView = kit::Nib::load(nibName, this);
    if (!m_contentView)
        return;
    m_contentView->setFrame(bounds());
    m_contentView->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    addSubview(m_contentView);
    if (isIPad())
        cellSize = screenBounds().width() * 0.5;
    // What is left beside a cell, halved: a 400 by 800 phone screen gives content of 400 by 496
    // and a cell of 300, so insetX is 50 and insetY 98. The pad's cell size has to be set before
    // this.
    insetX = (m_contentView->bounds().width() - cellSize) * 0.5;
    KIT_LOG_INFO() << "height " << m_contentView->bounds().height();
    insetY = (m_contentView->bounds().height() - cellSize) * 0.5;
    KIT_LOG_INFO() << "insetY" << *insetY;
    setupLayout();
    if (collectionDataView)
        collectionDataView->registerNib(cellNibName, cellID);
    if (imvChannel)
        imvChannel->setHidden(true);
}

std::shared_ptr<kit::View> AudioCarouselView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(
        kit::Rect {0, 0, screenBounds().width(), screenBounds().height() - 304});
    auto collection = std::make_shared<kit::CollectionView>(content->bounds(), nullptr);
    collection->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    collection->setBackgroundColor(kit::Color::clear());
    content->addSubview(collection);
    auto image = std::make_shared<kit::ImageView>();
    content->addSubview(image);
    // Another kind of owner, or none, still gets the content, but no fields are filled.
    if (auto carousel = dynamic_cast<AudioCarouselView*>(owner)) {
        carousel->collectionDataView = collection;
        carousel->imvChannel = image;
    }
    return content;
}

void AudioCarouselView::setupLayout()
{
    if (!collectionDataView)
        return;
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->itemSize = {cellSize, cellSize};
    layout->minimumLineSpacing = isIPad() ? cellSize / 3 : 30;
    layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout->sectionInset = {};
    collectionDataView->setContentInset({insetY.value_or(0), insetX.value_or(0), insetY.value_or(0), insetX.value_or(0)});
    collectionDataView->setLayout(layout);
}

int AudioCarouselView::numberOfItems(kit::CollectionView&, int) { return static_cast<int>(channelItems.size()); }

std::shared_ptr<kit::CollectionViewCell> AudioCarouselView::cellForItem(kit::CollectionView& view, kit::IndexPath path)
{
    return view.dequeueReusableCell(cellID, path);
}

void AudioCarouselView::scrollViewWillEndDragging(kit::ScrollView& scrollView, kit::Point, kit::Point& target)
{
    auto layout = collectionDataView ? collectionDataView->layout() : nullptr;
    if (!layout)
        return;
    kit::EdgeInsets inset = scrollView.contentInset();
    KIT_LOG_INFO() << "offSet1 " << target.x;
    KIT_LOG_INFO() << "scrollView.contentInset.left " << inset.left;
    KIT_LOG_INFO() << "insetX: " << insetX.value_or(0);
    double width = layout->itemSize.width + layout->minimumLineSpacing;
    KIT_LOG_INFO() << "cellWidthIncludingSpacing " << width;
    // On a 400-point phone a cell and its gap take 330 and the left inset is 50. A target of 300
    // gives 350 / 330, rounded to 1, and the offset becomes 330 - 50 = 280. Cell 0 rests at -50.
    double index = std::round((target.x + inset.left) / width);
    target = {index * width - inset.left, -inset.top};
    if (auto listener = delegate.lock()) {
        listener->didChangeRadioChannel(static_cast<int>(index));
        KIT_LOG_INFO() << "IndexSended = " << static_cast<int>(index);
    }
}

void AudioCarouselView::displayChannelImage(const kit::ImagePtr& image)
{
    if (imvChannel) {
        double width = screenBounds().width();
        double side = width - 2 * 0.125 * width;
        imvChannel->setFrame({0.125 * width, 5, side, side});
        imvChannel->setImage(image);
        imvChannel->layer().borderWidth = 1;
        imvChannel->layer().borderColor = kit::Color::black();
        // Half the side makes the square a circle; on a 400-point screen the side is 300 and the
        // radius 150. The clipping below is what cuts the picture to it.
        imvChannel->layer().cornerRadius = side / 2;
        imvChannel->setClipsToBounds(true);
    }
    if (auto listener = delegate.lock())
        listener->didLoadChannelImage(image);
    KIT_LOG_INFO() << "display ok";
}
