/*
 * Builds a folder that is mostly symbolic links to the resources, with a few JSON files written
 * anew among them. RunBundle::write reads the manifest before it touches the target, clears a
 * bundle left by an earlier run, merges the sample settings into the manifest and moves its
 * addresses onto the sample service. It then makes the links first and the rendered files after
 * them. A name must be either linked or written, so the lists of written names are also what the
 * linking step skips. refreshDatabaseCopy stands apart and uses the same merge on an existing
 * database copy.
 */
#include "tools/sample-service/RunBundle.h"

#include "kit/base/AppPaths.h"
#include "kit/net/Url.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* markerName = ".sample-run-bundle";

// Returns a changed copy and leaves the argument alone. Only values are looked at, so the keys of
// objects stay as they are.
kit::Json rewriteTexts(const kit::Json& value, const std::string& origin, const std::string& serviceBase)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // The character after the origin decides. With an origin ending in "host", a text that
        // goes on as "host/a" keeps "/a" behind the service base, while "hostel/a" and "host:81/a"
        // are other origins and stay unchanged.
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

// Merging {"a":{"x":5}} over {"a":{"x":1,"y":2}} gives {"a":{"x":5,"y":2}}. Arrays are not joined:
// the source's array takes the place of the target's.
void mergeOver(kit::Json& target, const kit::Json& source)
{
    if (!target.is_object() || !source.is_object()) {
        target = source;
        return;
    }
    // For a key the target lacks, target[key] adds a null, which is no object, so the call below
    // simply puts the source's value there.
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
        // The link needs an absolute path, since a relative one would be looked up from the link's
        // own folder and not from the working directory. A subfolder becomes one link, not a tree
        // of links.
        fs::create_symlink(fs::absolute(entry.path()), to / name, code);
        if (code) {
            error = "cannot link " + (to / name).string() + ": " + code.message();
            return false;
        }
    }
    // Set here when the folder could not be opened: the iterator is then at its end at once and
    // the loop above never ran.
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

// The names of the JSON files in a folder (none when it does not exist).
std::vector<std::string> jsonNames(const fs::path& folder)
{
    std::vector<std::string> names;
    // Passing an error code turns a folder that cannot be opened into an empty loop instead of an
    // exception.
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(folder, code))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    return names;
}

// Each JSON file of `from`, rendered, into `to`.
bool writeRendered(const fs::path& from, const fs::path& to, const SampleTemplate& renderer, std::string& error)
{
    for (const auto& name : jsonNames(from)) {
        auto text = kit::readFile(from / name);
        auto value = text ? kit::Json::parse(*text, nullptr, false) : kit::Json();
        if (value.is_discarded()) {
            error = "cannot read " + (from / name).string();
            return false;
        }
        if (!writeJson(to / name, renderer.render(value), error))
            return false;
    }
    return true;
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
    // The search starts behind "://", so its slashes are not taken for the path's. When no path
    // follows, find gives npos and substr keeps the whole text. Only the origin is parsed as a
    // URL, so the rest may hold template marks.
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
    // Taken before the sample settings are merged in, so it is the origin the manifest itself
    // names.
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
        // remove_all deletes symbolic links themselves and does not follow them, so the real
        // resources behind the old bundle's links stay.
        fs::remove_all(target, code);
        if (code) {
            error = "cannot clear " + target.string() + ": " + code.message();
            return false;
        }
    }
    fs::create_directories(target, code);
    // The marker goes in before anything else, so a bundle that fails halfway is still recognised
    // and cleared by the next run.
    if (code || !kit::writeFileAtomically(target / markerName, "")) {
        error = "cannot create " + target.string();
        return false;
    }

    // The sample's own settings (SampleData/settings.json: the home feed's
    // sections, one of each type; the video clients' and the usage hits'
    // addresses) go over the manifest's: objects member by member, any other
    // value replaced.
    if (auto text = kit::readFile(resources / "SampleData" / "settings.json")) {
        auto settings = kit::Json::parse(*text, nullptr, false);
        if (!settings.is_object()) {
            error = "cannot read " + (resources / "SampleData" / "settings.json").string();
            return false;
        }
        const auto rendered = renderer.render(settings);
        mergeOver(manifest, rendered);
    }
    auto rewritten = rewriteManifest(manifest, *origin, serviceBase);
    // Read from the merged manifest, so a videoURL given by the settings counts. The second pass
    // works on the first one's result, which keeps both changes.
    if (auto videoSite = videoSiteOrigin(manifest))
        rewritten = rewriteManifest(rewritten, *videoSite, serviceBase);
    // The sample's own bundle lists: radio lists at the top, sound lists in AppData/.
    const auto rootLists = resources / "SampleData" / "Bundle";
    const auto appLists = resources / "SampleData" / "AppData";
    auto rootWritten = jsonNames(rootLists);
    // These three must be real folders. Were Branding a link, the files written below it would
    // land in the resources folder itself.
    rootWritten.insert(rootWritten.end(), { "Branding", "SampleData", "AppData" });
    // Made here because the resources may have no AppData, while the sound lists are written into
    // it either way.
    fs::create_directories(target / "AppData", code);
    // The chain stops at the first step that fails, and error then tells of that step.
    return linkEntries(resources, target, rootWritten, error)
        && linkEntries(resources / "Branding", target / "Branding", { "manifest.json" }, error)
        && linkEntries(resources / "SampleData", target / "SampleData", { "database.json" }, error)
        && (!fs::exists(resources / "AppData", code)
            || linkEntries(resources / "AppData", target / "AppData", jsonNames(appLists), error))
        && writeRendered(rootLists, target, renderer, error)
        && writeRendered(appLists, target / "AppData", renderer, error)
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
    // The rendered values win. A member that only the copy has is kept, even one the sample itself
    // used to have, because merging two objects removes nothing.
    mergeOver(tree, renderedDatabase);
    return writeJson(copy, tree, error);
}
