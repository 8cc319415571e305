// Thumbnails of the video cells: a picture URL into an image view through
// the image cache, with the bundle picture "default.png" until it arrives.
//
// A text that forms no URL, or a bundle without "default.png", leaves the
// view's picture as it was and returns an empty token; dropping the token
// cancels a load in flight. highQualityThumbnail() turns the service's
// small "default.jpg" picture into its "hqdefault.jpg" sibling.
#pragma once

#include "kit/net/RequestToken.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

bool isThumbnailURL(const std::optional<std::string>& text);
kit::RequestToken loadVideoThumbnail(const std::shared_ptr<kit::ImageView>& imageView, const std::optional<std::string>& text);
// Only a last path component equal to "default.jpg" changes; anything
// else (an "hqdefault.jpg" among them) comes back unchanged.
std::string highQualityThumbnail(const std::string& url);
