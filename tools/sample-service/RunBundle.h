// RunBundle: a resources folder for running the app against the sample
// service, with no change to the app.
//
// The folder mirrors Resources/ through symbolic links, except for two files
// written fresh: Branding/manifest.json, whose football-service and
// video-site addresses (every text starting with the origin of the
// live-score template or of the watch-page address) name the sample service
// instead, and SampleData/database.json, the database tree
// rendered for today. The sample's bundle lists are rendered in too: the
// radio lists (SampleData/Bundle/*.json) at the top, the sound lists
// (SampleData/AppData/*.json) in AppData/, and the members of
// SampleData/settings.json (the home feed's sections; the video data API's,
// page client's, suggestions' and usage hits' addresses) go over the
// manifest's, objects member by member, so that no request of the app
// leaves the machine. The app started with KICKMORA_RESOURCES set to the
// folder reads the sample service's URLs and the local database backend
// reads today's sample nodes. A real deployment does none of this: its
// manifest carries its own service's URLs.
//
// write() only ever deletes a folder it made itself (it leaves a marker
// file); any other existing folder is refused.
#pragma once

#include "tools/sample-service/SampleTemplate.h"
#include "tools/sample-service/SampleWorld.h"
#include "kit/base/Json.h"

#include <filesystem>
#include <optional>
#include <string>

class RunBundle {
public:
    static bool write(const std::filesystem::path& resources, const std::filesystem::path& target,
        const SampleWorld&, const SampleTemplate&, const std::string& serviceBase, std::string& error);

    // "scheme://host[:port]" of the manifest's live-score template; nullopt
    // when it has none that reads as a URL.
    static std::optional<std::string> serviceOrigin(const kit::Json& manifest);
    // The same for the video site's watch-page address (youtubeAPI.videoURL),
    // whose search, playlist and watch addresses the sample service answers too.
    static std::optional<std::string> videoSiteOrigin(const kit::Json& manifest);
    // The manifest with every text that starts with `origin` (followed by
    // "/" or nothing) moved onto `serviceBase`.
    static kit::Json rewriteManifest(const kit::Json& manifest, const std::string& origin,
        const std::string& serviceBase);

    // The local backend's writable copy, once it exists, is the whole tree
    // and would keep yesterday's dates. This merges the rendered sample over
    // it (objects member by member, any other value replaced), so nodes the
    // app wrote elsewhere survive. No copy: nothing to do. A copy that is not
    // a JSON object is left for the backend, which moves it aside.
    static bool refreshDatabaseCopy(const std::filesystem::path& copy, const kit::Json& renderedDatabase,
        std::string& error);
};
