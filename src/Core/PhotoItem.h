// PhotoItem: the record of a video frame the user saved as a picture.
//
// The store keeps the file name and the date; the picture itself is carried
// only in memory, for the screen that just captured it.
#pragma once

#include "kit/base/Date.h"

#include <memory>
#include <string>

namespace kit {
class Image;
}

struct PhotoItem {
    // The image file's name.
    std::string photoName;
    // The moment the record is made.
    kit::Date savedDate = kit::Date::now();
    // Not stored.
    std::shared_ptr<const kit::Image> image;
};
