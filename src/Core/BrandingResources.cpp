/*
 * Looks up three branding files by name, extension and folder; each call asks the main bundle
 * again, as nothing is kept here.
 */
#include "Core/BrandingResources.h"

#include "kit/base/Bundle.h"

std::optional<std::filesystem::path> configPlistPath()
{
    return kit::Bundle::main().path("CMSConfig", "plist", "Branding");
}

std::optional<std::filesystem::path> manifestPath()
{
    return kit::Bundle::main().path("manifest", "json", "Branding");
}

std::optional<std::filesystem::path> sectionsPath()
{
    return kit::Bundle::main().path("sections", "json", "Branding");
}
