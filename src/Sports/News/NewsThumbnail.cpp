/*
 * Starts the load of an article picture into an image view, after checking that the view, the
 * address and the placeholder exist.
 */
#include "Sports/News/NewsThumbnail.h"

#include "kit/base/WeakBind.h"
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
    // The view is bound weakly, so a pending load does not keep it alive.
    return kit::ImageLoader::shared().setImage(*thumbnail, placeholder,
        kit::weakBind(imageView, [](kit::ImageView& view, kit::ImagePtr image) { view.setImage(std::move(image)); }));
}
