// RequestToken: the caller's hold on work in flight (a request, an image
// load, a download).
//
// Destroying the token or calling cancel() cancels the work: once cancel()
// has returned, the completion is never called, not even if the reply had
// already arrived. A fire-and-forget caller (a tracking hit) calls detach()
// to let the work finish on its own. An empty token does nothing.
#pragma once

#include <memory>

namespace kit {

class Cancellable {
public:
    virtual ~Cancellable() = default;
    virtual void cancel() = 0;
};

class [[nodiscard]] RequestToken {
public:
    RequestToken() = default;
    explicit RequestToken(std::shared_ptr<Cancellable> work) : m_work(std::move(work)) { }
    ~RequestToken() { cancel(); }
    RequestToken(RequestToken&&) noexcept = default;
    RequestToken& operator=(RequestToken&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_work = std::move(other.m_work);
        }
        return *this;
    }
    RequestToken(const RequestToken&) = delete;
    RequestToken& operator=(const RequestToken&) = delete;

    void cancel()
    {
        if (auto work = std::move(m_work))
            work->cancel();
    }
    void detach() { m_work.reset(); }
    bool isEmpty() const { return !m_work; }

private:
    std::shared_ptr<Cancellable> m_work;
};

} // namespace kit
