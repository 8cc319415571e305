// weakBind: bind a callback to a receiver it must not keep alive.
//
// weakBind(*this, fn) returns a callable that, when called with (args...),
// runs fn(receiver, args...) if the receiver is still alive and does nothing
// once it is gone. fn is a lambda taking the receiver's type first, or a
// member function (&Screen::didLoad). Use it for every completion, timer and
// observer a screen, view or model hands out, in place of a hand-written
// weak_ptr and lock():
//
//   client.get(url, kit::weakBind(*this, [](MatchesViewController& self, Reply r) { ... }));
//   m_timer = kit::Timer::scheduled(5, false, kit::weakBind(*this, &DetailScreen::askForPermission));
//
// The receiver must already be owned by a shared_ptr (every view, controller
// and model built with make_shared is); binding in its constructor, before
// that, is a failed debug check, since the callback could never run.
// weakBind(weak_ptr or shared_ptr, fn) does the same for a receiver held
// elsewhere. The result is copyable when fn is, and converts to
// std::function or kit::OnceCallback.
#pragma once

#include "kit/base/Checks.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kit {

namespace detail {

// What weakBind returns: `owner` says whether the receiver is alive and keeps
// it alive during the call; `receiver` is the receiver in its own type.
template <typename Owner, typename T, typename F>
class WeakBound {
public:
    WeakBound(Owner owner, T* receiver, F f)
        : m_owner(std::move(owner))
        , m_receiver(receiver)
        , m_f(std::move(f))
    {
    }

    template <typename... Args>
        requires std::is_invocable_v<F&, T&, Args...>
    void operator()(Args&&... args)
    {
        if (auto alive = m_owner.lock())
            std::invoke(m_f, *target(alive), std::forward<Args>(args)...);
    }
    template <typename... Args>
        requires std::is_invocable_v<const F&, T&, Args...>
    void operator()(Args&&... args) const
    {
        if (auto alive = m_owner.lock())
            std::invoke(m_f, *target(alive), std::forward<Args>(args)...);
    }

private:
    template <typename Alive>
    T* target(const Alive& alive) const
    {
        if constexpr (std::is_same_v<typename Alive::element_type, T>)
            return alive.get();
        else
            return m_receiver;
    }

    Owner m_owner;
    T* m_receiver;
    F m_f;
};

} // namespace detail

template <typename T, typename F>
auto weakBind(std::weak_ptr<T> receiver, F f)
{
    return detail::WeakBound<std::weak_ptr<T>, T, F>(std::move(receiver), nullptr, std::move(f));
}

template <typename T, typename F>
auto weakBind(const std::shared_ptr<T>& receiver, F f)
{
    return weakBind(std::weak_ptr<T>(receiver), std::move(f));
}

template <typename T, typename F>
    requires requires(T& t) { t.weak_from_this(); }
auto weakBind(T& receiver, F f)
{
    auto owner = receiver.weak_from_this();
    KIT_CHECK(!owner.expired(), "weakBind: the receiver is not owned by a shared_ptr yet (bound in its constructor?)");
    // The raw pointer is only used while `owner` is locked, so it is alive;
    // it keeps the receiver's own type even when weak_from_this() gives a base.
    return detail::WeakBound<decltype(owner), T, F>(std::move(owner), &receiver, std::move(f));
}

} // namespace kit
