#include "tools/sample-service/RunBundle.h"

#include "kit/base/AppPaths.h"
#include "kit/net/Url.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* markerName = ".sample-run-bundle";

kit::Json rewriteTexts(const kit::Json& value, const std::string& origin, const std::string& serviceBase)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.compare(0, origin.size(), origin) == 0 && (text.size() == origin.size() || text[origin.size()] == '/'))
            return serviceBase + text.substr(origin.size());
        return value;
    }
    if (value.is_array() || value.is_object()) {
        auto copy = value;
        for (auto& element : copy)
            element = rewriteTexts(element, origin, serviceBase);
        return copy;
    }
    return value;
}

void mergeOver(kit::Json& target, const kit::Json& source)
{
    if (!target.is_object() || !source.is_object()) {
        target = source;
        return;
    }
    for (const auto& [key, value] : source.items())
        mergeOver(target[key], value);
}

// Mirrors `from` into `to` by links, except the entries `written` names.
bool linkEntries(const fs::path& from, const fs::path& to, const std::vector<std::string>& written,
    std::string& error)
{
    std::error_code code;
    fs::create_directories(to, code);
    for (const auto& entry : fs::directory_iterator(from, code)) {
        auto name = entry.path().filename().string();
        if (std::find(written.begin(), written.end(), name) != written.end())
            continue;
        fs::create_symlink(fs::absolute(entry.path()), to / name, code);
        if (code) {
            error = "cannot link " + (to / name).string() + ": " + code.message();
            return false;
        }
    }
    if (code) {
        error = "cannot list " + from.string() + ": " + code.message();
        return false;
    }
    return true;
}

bool writeJson(const fs::path& file, const kit::Json& value, std::string& error)
{
    if (kit::writeFileAtomically(file, value.dump(1)))
        return true;
    error = "cannot write " + file.string();
    return false;
}

} // namespace

namespace {

std::optional<std::string> originOf(const kit::Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const auto& text = value->get_ref<const std::string&>();
    auto schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    auto origin = text.substr(0, text.find('/', schemeEnd + 3));
    auto url = kit::Url::fromString(origin);
    if (!url || !url->isHttp() || url->host().empty())
        return std::nullopt;
    return origin;
}

} // namespace

std::optional<std::string> RunBundle::serviceOrigin(const kit::Json& manifest)
{
    auto found = manifest.find("liveScorePath");
    return originOf(found == manifest.end() ? nullptr : &*found);
}

std::optional<std::string> RunBundle::videoSiteOrigin(const kit::Json& manifest)
{
    auto api = manifest.find("youtubeAPI");
    if (api == manifest.end() || !api->is_object())
        return std::nullopt;
    auto found = api->find("videoURL");
    return originOf(found == api->end() ? nullptr : &*found);
}

kit::Json RunBundle::rewriteManifest(const kit::Json& manifest, const std::string& origin, const std::string& serviceBase)
{
    return rewriteTexts(manifest, origin, serviceBase);
}

bool RunBundle::write(const fs::path& resources, const fs::path& target, const SampleWorld& world,
    const SampleTemplate& renderer, const std::string& serviceBase, std::string& error)
{
    auto manifestText = kit::readFile(resources / "Branding" / "manifest.json");
    auto manifest = manifestText ? kit::Json::parse(*manifestText, nullptr, false) : kit::Json();
    if (!manifest.is_object()) {
        error = "cannot read " + (resources / "Branding" / "manifest.json").string();
        return false;
    }
    auto origin = serviceOrigin(manifest);
    if (!origin) {
        error = "the manifest's liveScorePath names no service origin";
        return false;
    }

    std::error_code code;
    if (fs::exists(target, code)) {
        if (!fs::exists(target / markerName, code)) {
            error = target.string() + " exists and is not a run bundle; not touching it";
            return false;
        }
        fs::remove_all(target, code);
        if (code) {
            error = "cannot clear " + target.string() + ": " + code.message();
            return false;
        }
    }
    fs::create_directories(target, code);
    if (code || !kit::writeFileAtomically(target / markerName, "")) {
        error = "cannot create " + target.string();
        return false;
    }

    auto rewritten = rewriteManifest(manifest, *origin, serviceBase);
    if (auto videoSite = videoSiteOrigin(manifest))
        rewritten = rewriteManifest(rewritten, *videoSite, serviceBase);
    return linkEntries(resources, target, { "Branding", "SampleData" }, error)
        && linkEntries(resources / "Branding", target / "Branding", { "manifest.json" }, error)
        && linkEntries(resources / "SampleData", target / "SampleData", { "database.json" }, error)
        && writeJson(target / "Branding" / "manifest.json", rewritten, error)
        && writeJson(target / "SampleData" / "database.json", world.database(renderer), error);
}

bool RunBundle::refreshDatabaseCopy(const fs::path& copy, const kit::Json& renderedDatabase, std::string& error)
{
    std::error_code code;
    if (!fs::exists(copy, code))
        return true;
    auto text = kit::readFile(copy);
    auto tree = text ? kit::Json::parse(*text, nullptr, false) : kit::Json();
    if (!tree.is_object())
        return true;
    mergeOver(tree, renderedDatabase);
    return writeJson(copy, tree, error);
}
