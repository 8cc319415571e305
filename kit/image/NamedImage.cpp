#include "kit/image/NamedImage.h"

#include "kit/image/ImageIO.h"

#include <array>

namespace kit {

namespace {

bool isImageExtension(const std::string& extension)
{
    static const std::array<const char*, 4> known { "png", "jpg", "jpeg", "gif" };
    for (auto* e : known)
        if (extension == e)
            return true;
    return false;
}

} // namespace

std::optional<NamedImageFile> findNamedImage(const std::string& name, const Bundle& bundle)
{
    if (name.empty())
        return std::nullopt;
    std::string subfolder;
    std::string file = name;
    if (auto slash = name.rfind('/'); slash != std::string::npos) {
        subfolder = name.substr(0, slash);
        file = name.substr(slash + 1);
    }
    std::string stem = file;
    std::vector<std::string> extensions;
    if (auto dot = file.rfind('.'); dot != std::string::npos && dot > 0 && isImageExtension(file.substr(dot + 1))) {
        stem = file.substr(0, dot);
        extensions = { file.substr(dot + 1) };
    } else {
        extensions = { "png", "jpg", "jpeg", "gif", "" };
    }
    // A name that already says "@2x" is taken as it is.
    struct Variant {
        const char* suffix;
        double scale;
    };
    static const std::array<Variant, 3> variants { Variant { "@2x", 2.0 }, Variant { "", 1.0 }, Variant { "@3x", 3.0 } };
    for (auto& extension : extensions) {
        for (auto& variant : variants) {
            double scale = variant.scale;
            if (stem.ends_with("@2x") || stem.ends_with("@3x")) {
                if (*variant.suffix)
                    continue;
                scale = stem.ends_with("@2x") ? 2.0 : 3.0;
            }
            if (auto path = bundle.path(stem + variant.suffix, extension, subfolder))
                return NamedImageFile { *path, scale };
        }
    }
    return std::nullopt;
}

bool namedImageExists(const std::string& name, const Bundle& bundle) { return findNamedImage(name, bundle).has_value(); }

ImagePtr namedImage(const std::string& name, const Bundle& bundle)
{
    auto file = findNamedImage(name, bundle);
    if (!file)
        return nullptr;
    auto image = loadImageFile(file->path, file->scale);
    if (!image)
        return nullptr;
    image->setName(name);
    return image;
}

} // namespace kit
