// OnceCallback: a completion that runs at most once.
//
// OnceCallback<void(Reply)> holds any callable (a lambda, a std::function, a
// weakBind()) and is built from one implicitly, so an API that takes it is
// called exactly like one that takes a std::function. It is move-only: a
// completion cannot be copied into two places and run from both. Calling it
// runs the callable and empties it; a second call is a failed debug check
// (kit/base/Checks.h) and otherwise does nothing. A default-built or
// nullptr callback is empty: calling it does nothing, `if (callback)` is false.
//
// An API that promises to complete every call marks the callback it was
// given with requireRun("what"): dropping it unrun is then a failed check
// too, which finds the code path that forgot to call back (a reply it could
// not parse, an early return). release() drops a marked callback on purpose
// (a cancelled request, whose token promises no call).
//
// Not thread-safe: one thread at a time owns, moves and calls it.
#pragma once

#include "kit/base/Checks.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace kit {

template <typename Signature>
class OnceCallback;

namespace detail {
template <typename T>
struct IsStdFunction : std::false_type { };
template <typename S>
struct IsStdFunction<std::function<S>> : std::true_type { };
}

template <typename R, typename... Args>
class OnceCallback<R(Args...)> {
public:
    OnceCallback() = default;
    OnceCallback(std::nullptr_t) { }

    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, OnceCallback>
            && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    OnceCallback(F&& callable)
    {
        using Stored = std::decay_t<F>;
        // A function named directly (not a pointer) is never null.
        if constexpr (!std::is_function_v<std::remove_reference_t<F>>
            && (std::is_pointer_v<Stored> || std::is_member_pointer_v<Stored> || detail::IsStdFunction<Stored>::value)) {
            if (!callable)
                return;
        }
        m_callable = std::make_unique<Holder<Stored>>(std::forward<F>(callable));
    }

    OnceCallback(OnceCallback&& other) noexcept
        : m_callable(std::move(other.m_callable))
        , m_mustRun(std::exchange(other.m_mustRun, nullptr))
        , m_ran(other.m_ran)
    {
    }

    OnceCallback& operator=(OnceCallback&& other) noexcept
    {
        if (this != &other) {
            checkDrop();
            m_callable = std::move(other.m_callable);
            m_mustRun = std::exchange(other.m_mustRun, nullptr);
            m_ran = other.m_ran;
        }
        return *this;
    }

    OnceCallback(const OnceCallback&) = delete;
    OnceCallback& operator=(const OnceCallback&) = delete;

    ~OnceCallback() { checkDrop(); }

    explicit operator bool() const { return m_callable != nullptr; }
    // True once it has been called.
    bool hasRun() const { return m_ran; }

    // Runs the callable and empties this callback.
    R operator()(Args... args)
    {
        if (!m_callable) {
            KIT_CHECK(!m_ran, "a once-callback was called a second time");
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R {};
        }
        auto callable = std::move(m_callable);
        m_ran = true;
        m_mustRun = nullptr;
        return callable->call(std::forward<Args>(args)...);
    }

    // Marks this callback as one its API promises to call: dropping it
    // without a call fails the debug check, naming `what`.
    void requireRun(const char* what)
    {
        if (m_callable)
            m_mustRun = what;
    }
    // Drops the callable without calling it and without complaint.
    void release()
    {
        m_mustRun = nullptr;
        m_callable.reset();
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual R call(Args... args) = 0;
    };
    template <typename F>
    struct Holder final : HolderBase {
        template <typename G>
        explicit Holder(G&& g)
            : callable(std::forward<G>(g))
        {
        }
        R call(Args... args) override { return std::invoke(callable, std::forward<Args>(args)...); }
        F callable;
    };

    void checkDrop()
    {
        if (m_callable && m_mustRun) {
            const char* what = std::exchange(m_mustRun, nullptr);
            KIT_CHECK(detail::dropChecksOff(), std::string("a completion was dropped without being called: ") + what);
            (void)what;
        }
    }

    std::unique_ptr<HolderBase> m_callable;
    const char* m_mustRun = nullptr;
    bool m_ran = false;
};

} // namespace kit
