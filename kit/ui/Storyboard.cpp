#include "kit/ui/Storyboard.h"

#include "kit/ui/Nib.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <iostream>
#include <map>

namespace kit {

namespace {
std::map<std::pair<std::string, std::string>, Storyboard::Builder>& scenes()
{
    static std::map<std::pair<std::string, std::string>, Storyboard::Builder> table;
    return table;
}
std::map<std::string, std::string>& initialScenes()
{
    static std::map<std::string, std::string> table;
    return table;
}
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

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier, Builder builder)
{
    scenes()[{ storyboard, identifier }] = std::move(builder);
}

void Storyboard::registerInitialScene(const std::string& storyboard, const std::string& identifier)
{
    initialScenes()[storyboard] = identifier;
}

bool Storyboard::has(const std::string& identifier) const { return scenes().count({ m_name, identifier }) > 0; }

std::shared_ptr<ViewController> Storyboard::instantiate(const std::string& identifier) const
{
    auto it = scenes().find({ m_name, identifier });
    if (it == scenes().end() || !it->second) {
        std::cerr << "kit: storyboard \"" << m_name << "\" has no scene with identifier \"" << identifier << "\"\n";
        return nullptr;
    }
    return it->second();
}

std::shared_ptr<ViewController> Storyboard::instantiateInitial() const
{
    auto it = initialScenes().find(m_name);
    if (it == initialScenes().end()) {
        std::cerr << "kit: storyboard \"" << m_name << "\" has no initial scene\n";
        return nullptr;
    }
    return instantiate(it->second);
}

void Nib::registerView(const std::string& name, ViewBuilder builder) { nibViews()[name] = std::move(builder); }
void Nib::registerController(const std::string& name, ControllerBuilder builder) { nibControllers()[name] = std::move(builder); }
bool Nib::has(const std::string& name) { return nibViews().count(name) > 0 || nibControllers().count(name) > 0; }

std::shared_ptr<View> Nib::load(const std::string& name, Responder* owner)
{
    auto it = nibViews().find(name);
    if (it == nibViews().end() || !it->second) {
        std::cerr << "kit: no nib named \"" << name << "\"\n";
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
        std::cerr << "kit: no controller nib named \"" << name << "\"\n";
        return nullptr;
    }
    return it->second();
}

} // namespace kit
