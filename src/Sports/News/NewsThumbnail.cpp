#include "Sports/News/NewsThumbnail.h"

#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Url.h"

kit::RequestToken loadNewsThumbnail(const std::shared_ptr<kit::ImageView>& imageView, const std::optional<std::string>& thumbnail)
{
    if (!imageView || !thumbnail || !kit::Url::fromString(*thumbnail))
        return {};
    kit::ImagePtr placeholder = kit::namedImage("default.png");
    if (!placeholder)
        return {};
    std::weak_ptr<kit::ImageView> weakView = imageView;
    return kit::ImageLoader::shared().setImage(*thumbnail, placeholder, [weakView](kit::ImagePtr image) {
        if (auto view = weakView.lock())
            view->setImage(std::move(image));
    });
}
