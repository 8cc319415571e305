// Nib: views (cells, headers, screens' parts) made by name from builder
// functions that app classes register, in place of interface files.
//
// A builder gets the owner (a view or controller, or nullptr) so it can
// fill the owner's outlets. Registration is explicit: each app module has a
// registerX() function that the app calls at start-up (and tests call in
// their set-up), because a static registrar object in a static library is
// dropped by the linker when nothing else refers to its file.
// load() of an unknown name returns nullptr and says so on stderr.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kit {

class Responder;
class View;
class ViewController;

class Nib {
public:
    using ViewBuilder = std::function<std::shared_ptr<View>(Responder* owner)>;
    using ControllerBuilder = std::function<std::shared_ptr<ViewController>()>;

    static void registerView(const std::string& name, ViewBuilder builder);
    // Controllers made "from their own nib" by class name.
    static void registerController(const std::string& name, ControllerBuilder builder);
    static bool has(const std::string& name);

    static std::shared_ptr<View> load(const std::string& name, Responder* owner = nullptr);
    template <typename T>
    static std::shared_ptr<T> load(const std::string& name, Responder* owner = nullptr)
    {
        return std::dynamic_pointer_cast<T>(load(name, owner));
    }
    // The first top-level view, sized to the owner view's bounds with
    // flexible width and height and added to it (the "nib with owner" habit).
    static std::shared_ptr<View> loadInto(const std::string& name, View& owner);
    static std::shared_ptr<ViewController> instantiateController(const std::string& name);
    template <typename T>
    static std::shared_ptr<T> instantiateController(const std::string& name)
    {
        return std::dynamic_pointer_cast<T>(instantiateController(name));
    }
};

} // namespace kit
