// loadNewsThumbnail: an article picture into an image view through the
// image cache, with the bundle picture "default.png" until it arrives.
//
// A missing thumbnail, a text that is not a URL, or a bundle without
// "default.png" leaves the view's picture as it was and returns an empty
// token. Dropping the returned token cancels a load still in flight.
#pragma once

#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

kit::RequestToken loadNewsThumbnail(const std::shared_ptr<kit::ImageView>& imageView, const std::optional<std::string>& thumbnail);
