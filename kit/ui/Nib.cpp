/*
 * Keeps two tables of builder functions by name, one for views and one for controllers. The
 * register functions fill them; load() and instantiateController() look a name up and run its
 * builder, so registration has to come first.
 */
#include "kit/ui/Nib.h"

#include "kit/base/Log.h"
#include "kit/ui/ScreenRegistry.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <map>

namespace kit {

namespace {
// A function-local static is built at the first call, so registration works however early it runs.
std::map<std::string, Nib::ViewBuilder>& nibViews()
{
    static std::map<std::string, Nib::ViewBuilder> table;
    return table;
}
std::map<std::string, Nib::ControllerBuilder>& nibControllers()
{
    static std::map<std::string, Nib::ControllerBuilder> table;
    return table;
}
}

// Registering a name again replaces its builder.
void Nib::registerView(const std::string& name, ViewBuilder builder) { nibViews()[name] = std::move(builder); }
void Nib::registerController(const std::string& name, ControllerBuilder builder) { nibControllers()[name] = std::move(builder); }
std::vector<std::string> registeredControllerNibs()
{
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted; empty builders are left out.
    for (const auto& [name, builder] : nibControllers())
        if (builder)
            names.push_back(name);
    return names;
}

bool Nib::has(const std::string& name) { return nibViews().count(name) > 0 || nibControllers().count(name) > 0; }

std::shared_ptr<View> Nib::load(const std::string& name, Responder* owner)
{
    auto it = nibViews().find(name);
    // An empty std::function would throw when called, so it is treated like an unknown name.
    if (it == nibViews().end() || !it->second) {
        KIT_LOG_ERROR() << "kit: no nib named \"" << name << "\"";
        return nullptr;
    }
    return it->second(owner);
}

std::shared_ptr<View> Nib::loadInto(const std::string& name, View& owner)
{
    auto view = load(name, &owner);
    if (!view)
        return nullptr;
    view->setFrame(owner.bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    owner.addSubview(view);
    return view;
}

std::shared_ptr<ViewController> Nib::instantiateController(const std::string& name)
{
    auto it = nibControllers().find(name);
    if (it == nibControllers().end() || !it->second) {
        KIT_LOG_ERROR() << "kit: no controller nib named \"" << name << "\"";
        return nullptr;
    }
    return it->second();
}

} // namespace kit
