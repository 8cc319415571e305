#include "Sports/Data/NewsParsing.h"

#include "Sports/Data/LenientJson.h"
#include "kit/base/DateFormatter.h"

namespace {

std::string relativeDateText(const std::string& text)
{
    kit::DateFormatter reader("yyyy-MM-dd'T'HH:mm:ssZ");
    reader.setLocale(kit::Locale::posix());
    kit::Date instant = reader.date(text).value_or(kit::Date::now());

    kit::DateFormatter writer;
    writer.setDateStyle(kit::DateFormatter::Style::Long);
    writer.setTimeStyle(kit::DateFormatter::Style::Short);
    writer.setDoesRelativeDateFormatting(true);
    return writer.string(instant);
}

} // namespace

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
        item.publishTime = relativeDateText(LenientJson::text(article, "publish_time"));
        if (auto images = LenientJson::object(article, "images"); images && images->contains("thumb"))
            item.thumbnail = LenientJson::text(*images, "thumb");
        const auto& parts = LenientJson::array(article, "content_parts");
        if (!parts.empty() && parts.front().is_object()) {
            if (LenientJson::isPresent(parts.front(), "content"))
                item.newsDescription = LenientJson::text(parts.front(), "content");
        }
        item.priority = 1;
        items.push_back(std::move(item));
    }
    return items;
}
