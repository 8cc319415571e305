/*
 * Keeps two process-wide tables, one from storyboard and identifier to a builder, the other from
 * storyboard to its initial identifier. Registration fills them, and a Storyboard object is just a
 * name used to look things up in them. A failed lookup is logged and gives nullptr.
 */
#include "kit/ui/Storyboard.h"

#include "kit/base/Log.h"
#include "kit/ui/ScreenRegistry.h"
#include "kit/ui/ViewController.h"

#include <map>

namespace kit {

namespace {
std::map<std::pair<std::string, std::string>, Storyboard::Builder>& scenes()
{
    // A local static is built on the first call, so scenes can be registered while other files'
    // globals are still being initialised.
    static std::map<std::pair<std::string, std::string>, Storyboard::Builder> table;
    return table;
}
std::map<std::string, std::string>& initialScenes()
{
    static std::map<std::string, std::string> table;
    return table;
}
}

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier, Builder builder)
{
    // Registering the same pair again replaces the earlier builder.
    scenes()[{ storyboard, identifier }] = std::move(builder);
}

void Storyboard::registerInitialScene(const std::string& storyboard, const std::string& identifier)
{
    initialScenes()[storyboard] = identifier;
}

std::vector<std::pair<std::string, std::string>> registeredScenes()
{
    std::vector<std::pair<std::string, std::string>> names;
    // The map's order makes the result sorted by storyboard, then identifier. Entries with an
    // empty builder are left out.
    for (const auto& [name, builder] : scenes())
        if (builder)
            names.push_back(name);
    return names;
}

bool Storyboard::has(const std::string& identifier) const { return scenes().count({ m_name, identifier }) > 0; }

std::shared_ptr<ViewController> Storyboard::instantiate(const std::string& identifier) const
{
    auto it = scenes().find({ m_name, identifier });
    // Calling an empty std::function throws, so such an entry counts as missing here, though has()
    // still reports it.
    if (it == scenes().end() || !it->second) {
        KIT_LOG_ERROR() << "kit: storyboard \"" << m_name << "\" has no scene with identifier \"" << identifier << "\"";
        return nullptr;
    }
    return it->second();
}

std::shared_ptr<ViewController> Storyboard::instantiateInitial() const
{
    auto it = initialScenes().find(m_name);
    if (it == initialScenes().end()) {
        KIT_LOG_ERROR() << "kit: storyboard \"" << m_name << "\" has no initial scene";
        return nullptr;
    }
    // The initial identifier isn't checked when it is registered. If it has no scene,
    // instantiate() logs that and returns nullptr.
    return instantiate(it->second);
}

} // namespace kit
