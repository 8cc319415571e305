// Storyboard: controllers made by storyboard name and identifier from
// builder functions the app registers (see Nib for why registration is an
// explicit call). instantiate() of an unknown identifier returns nullptr and
// says which storyboard and identifier were missing on stderr.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kit {

class ViewController;

class Storyboard {
public:
    using Builder = std::function<std::shared_ptr<ViewController>()>;

    explicit Storyboard(std::string name) : m_name(std::move(name)) { }
    const std::string& name() const { return m_name; }

    static void registerScene(const std::string& storyboard, const std::string& identifier, Builder builder);
    // The scene instantiateInitial() makes.
    static void registerInitialScene(const std::string& storyboard, const std::string& identifier);
    template <typename T>
    static void registerClass(const std::string& storyboard, const std::string& identifier)
    {
        registerScene(storyboard, identifier, [] { return std::make_shared<T>(); });
    }

    bool has(const std::string& identifier) const;
    std::shared_ptr<ViewController> instantiate(const std::string& identifier) const;
    template <typename T>
    std::shared_ptr<T> instantiate(const std::string& identifier) const
    {
        return std::dynamic_pointer_cast<T>(instantiate(identifier));
    }
    std::shared_ptr<ViewController> instantiateInitial() const;

private:
    std::string m_name;
};

} // namespace kit
