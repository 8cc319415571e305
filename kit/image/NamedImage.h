// NamedImage: pictures from the app bundle by name.
//
// A name may carry an extension ("star.png") or not ("star"), and may sit in
// a subfolder ("Branding/logo"). The lookup tries, in order, the "@2x" file
// (scale 2), the plain file (scale 1) and the "@3x" file (scale 3), with the
// given extension or, when there is none, with "png", "jpg", "jpeg", "gif"
// and finally the bare name. A missing or undecodable picture gives nullptr;
// existence is answered without decoding, because callers fork on it.
// Pictures are shared: asked again while the last one is still held, a name
// whose file has the same bytes gives that same picture, not a new decode.
#pragma once

#include "kit/base/Bundle.h"
#include "kit/image/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

struct NamedImageFile {
    std::filesystem::path path;
    double scale = 1.0;
};

std::optional<NamedImageFile> findNamedImage(const std::string& name, const Bundle& = Bundle::main());
bool namedImageExists(const std::string& name, const Bundle& = Bundle::main());
// The decoded picture, its name set to `name` (shared, see above).
ImagePtr namedImage(const std::string& name, const Bundle& = Bundle::main());

} // namespace kit
