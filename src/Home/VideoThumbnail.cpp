/*
 * Checks thumbnail addresses, loads them into image views and rewrites them to the larger picture.
 */
#include "Home/VideoThumbnail.h"

#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Url.h"

bool isThumbnailURL(const std::optional<std::string>& text)
{
    return text && kit::Url::fromString(*text).has_value();
}

kit::RequestToken loadVideoThumbnail(const std::shared_ptr<kit::ImageView>& imageView, const std::optional<std::string>& text)
{
    if (!imageView || !isThumbnailURL(text))
        return {};
    kit::ImagePtr placeholder = kit::namedImage("default.png");
    if (!placeholder)
        return {};
    // The image view is bound weakly, so a running load does not keep it alive.
    return kit::ImageLoader::shared().setImage(*text, placeholder,
        kit::weakBind(imageView, [](kit::ImageView& view, kit::ImagePtr image) { view.setImage(std::move(image)); }));
}

std::string highQualityThumbnail(const std::string& url)
{
    static const std::string small = "default.jpg";
    // A query or fragment is set aside for the comparison but kept in the result:
    // "a/default.jpg?x=1" has a path of 13 characters, "hq" goes in at 13 - 11 = 2, giving
    // "a/hqdefault.jpg?x=1".
    const auto end = url.find_first_of("?#");
    const std::string path = url.substr(0, end);
    // The size test comes first because the later index reads the character before the name.
    if (path.size() < small.size() + 1 || path.compare(path.size() - small.size(), small.size(), small) != 0
        || path[path.size() - small.size() - 1] != '/')
        return url;
    std::string result = url;
    result.insert(path.size() - small.size(), "hq");
    return result;
}
