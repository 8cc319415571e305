#include "kit/image/NamedImage.h"

#include "kit/base/AppPaths.h"
#include "kit/image/ImageIO.h"

#include <array>
#include <map>
#include <mutex>
#include <tuple>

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

// Pictures in use, by name, file and scale, with the bytes they were
// decoded from. A screen full of like cells asks for one picture many times;
// the file is read each time, and decoded again only when its bytes are not
// those of a picture still held somewhere (a file rewritten in place shows
// its new picture at once). Nothing is kept alive here: an entry whose
// picture went is dropped.
class PicturesInUse {
public:
    ImagePtr find(const std::string& name, const NamedImageFile& file, const std::string& bytes)
    {
        std::lock_guard lock(m_mutex);
        auto entry = m_entries.find(keyOf(name, file));
        if (entry == m_entries.end() || entry->second.bytes != bytes)
            return nullptr;
        return entry->second.picture.lock();
    }

    void keep(const std::string& name, const NamedImageFile& file, std::string bytes, const ImagePtr& picture)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [](const auto& entry) { return entry.second.picture.expired(); });
        m_entries[keyOf(name, file)] = { std::move(bytes), picture };
    }

private:
    using Key = std::tuple<std::string, std::string, double>;
    static Key keyOf(const std::string& name, const NamedImageFile& file) { return { name, file.path.string(), file.scale }; }

    struct Entry {
        std::string bytes;
        std::weak_ptr<const Image> picture;
    };
    std::mutex m_mutex;
    std::map<Key, Entry> m_entries;
};

PicturesInUse& picturesInUse()
{
    static auto* shared = new PicturesInUse; // used until the process ends
    return *shared;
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
    auto bytes = readFile(file->path);
    if (!bytes)
        return nullptr;
    if (auto held = picturesInUse().find(name, *file, *bytes))
        return held;
    auto image = decodeImage(*bytes, file->scale);
    if (!image)
        return nullptr;
    image->setName(name);
    picturesInUse().keep(name, *file, std::move(*bytes), image);
    return image;
}

} // namespace kit
