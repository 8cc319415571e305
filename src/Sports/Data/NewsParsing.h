// parseNewsItems: the football service's news reply ("data"."items") turned
// into NewsItems, in reply order.
//
// Each article gets its id, title, HTML body, the "thumb" of its "images"
// and the "content" of its first content part when those are there, and
// priority 1 so the lists keep it. The publish time
// ("yyyy-MM-dd'T'HH:mm:ssZ") is written for display in the device's long
// date and short time style with relative day names ("Today, 3:45 PM"); a
// time in any other form shows the moment of parsing. Elements that are not
// objects are skipped; a reply of another shape gives an empty list. Never
// throws; one thread at a time per call (it builds its own formatters).
#pragma once

#include "Core/NewsItem.h"
#include "kit/base/Json.h"

#include <vector>

std::vector<NewsItem> parseNewsItems(const kit::Json& reply);
