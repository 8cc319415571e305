/*
 * Copies each article object of a news reply into a NewsItem, filling the optional thumbnail and
 * description only when their source is there.
 */
#include "Sports/Data/NewsParsing.h"

#include "Core/Utils.h"
#include "Core/LenientJson.h"

std::vector<NewsItem> parseNewsItems(const kit::Json& reply)
{
    std::vector<NewsItem> items;
    for (const auto& article : LenientJson::array(reply, "data.items")) {
        if (!article.is_object())
            continue;
        NewsItem item;
        item.newsId = LenientJson::text(article, "id");
        item.title = LenientJson::text(article, "title");
        item.contentHtml = LenientJson::text(article, "html_content");
        item.publishTime = Utils::relativeDateText(LenientJson::text(article, "publish_time"));
        // An article without a thumb leaves the thumbnail at its starting value rather than
        // setting an empty text.
        if (auto images = LenientJson::object(article, "images"); images && images->contains("thumb"))
            item.thumbnail = LenientJson::text(*images, "thumb");
        const auto& parts = LenientJson::array(article, "content_parts");
        // The emptiness test must come first, since front() on an empty array is undefined. Only
        // the first part is looked at, even when it lacks "content".
        if (!parts.empty() && parts.front().is_object()) {
            if (LenientJson::isPresent(parts.front(), "content"))
                item.newsDescription = LenientJson::text(parts.front(), "content");
        }
        item.priority = 1;
        items.push_back(std::move(item));
    }
    return items;
}
