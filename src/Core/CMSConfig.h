// CMSConfig: loads the settings document once per launch and applies it.
//
// The document comes from the database node that "Branding/CMSConfig.plist"
// names (USE_CMS true, BRANDING_URL the node's path) or from the built-in
// "Branding/manifest.json" (USE_CMS false). Applying runs the readers in a
// fixed order; each setting follows its own rule, so keys a document lacks
// either keep their value or fall back as documented per setting. A second
// application in the same launch works on what the first one left.
//
// Guarantees: no exception escapes; a key of the wrong JSON type reads as
// absent. A missing or unreadable plist or manifest prints one message and
// the completion does not run. The remote read falls back to the manifest,
// once, when the database refuses it or does not answer in
// remoteReadTimeout seconds; an answer after that is ignored.
//
// Main queue only; nothing is cached between launches.
#pragma once

#include "Core/CMSSettings.h"
#include "Core/RemoteConfigReader.h"
#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"

#include <memory>
#include <optional>

class CMSConfig {
public:
    using Completion = kit::OnceCallback<void()>;

    static constexpr double remoteReadTimeout = 10.0;

    // The process-wide settings.
    static CMSSettings& settings();
    // Back to every default (tests).
    static void resetToDefaults();

    // Starts loading. From the manifest, the settings are applied and
    // `configDidLoad` has run before this returns; from the database it
    // returns at once and `configDidLoad` runs when the answer is applied.
    // `reader` may be null only when the plist selects the manifest.
    static void loadConfig(const std::shared_ptr<RemoteConfigReader>& reader, Completion configDidLoad);
    // Applies the database's answer (null: the manifest instead), then runs `completion`.
    static void handleRemoteConfig(const kit::Json& value, Completion completion);
    // Reads and applies the manifest, then runs `completion`; false (with a
    // message, completion not run) when the manifest is missing or broken.
    static bool applyManifest(Completion completion);
    // The built-in manifest, or nullopt after printing why not.
    static std::optional<kit::Json> readManifest();

    static void applyConfig(const kit::Json& document);

    static void parseFeatureFlags(const kit::Json& document);
    static void parseThemeStyle(const kit::Json& document);
    static void parseSectionLists(const kit::Json& document);
    static void parseLocalize(const kit::Json& document);
    static void parseFirebasePaths(const kit::Json& document);
    static void parseYoutubeAPI(const kit::Json& document);
    static void parseAdsSettings(const kit::Json& document);

private:
    static void startRemoteRead(RemoteConfigReader& reader, const std::string& path, Completion configDidLoad);
};
