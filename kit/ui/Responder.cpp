/*
 * Keeps one process-wide weak pointer to the first responder and passes unhandled events up the
 * chain. Taking the role makes the old holder resign first, and either side can refuse. Events
 * climb by virtual calls through nextResponder and are dropped where it returns null.
 */
#include "kit/ui/Responder.h"

namespace kit {

namespace {
std::weak_ptr<Responder>& current()
{
    static std::weak_ptr<Responder> responder;
    return responder;
}
}

Responder::~Responder() = default;

bool Responder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto old = current().lock())
        if (!old->resignFirstResponder())
            return false;
    // weak_from_this is empty for an object no shared_ptr owns; the result is then false, and the
    // old holder has already resigned.
    current() = weak_from_this();
    return !current().expired();
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    // Cleared before the hook, so isFirstResponder is already false inside
    // didResignFirstResponder.
    current().reset();
    didResignFirstResponder();
    return true;
}

bool Responder::isFirstResponder() const
{
    // A destroyed responder locks to null, so a new object at the same address is not mistaken for
    // it.
    auto r = current().lock();
    return r && r.get() == this;
}

std::shared_ptr<Responder> Responder::firstResponder() { return current().lock(); }
void Responder::resetFirstResponder() { current().reset(); }

void Responder::remoteControlReceived(const RemoteControlEvent& event)
{
    if (auto next = nextResponder())
        next->remoteControlReceived(event);
}

void Responder::touchesBegan(const std::vector<Touch*>& t)
{
    if (auto next = nextResponder())
        next->touchesBegan(t);
}
void Responder::touchesMoved(const std::vector<Touch*>& t)
{
    if (auto next = nextResponder())
        next->touchesMoved(t);
}
void Responder::touchesEnded(const std::vector<Touch*>& t)
{
    if (auto next = nextResponder())
        next->touchesEnded(t);
}
void Responder::touchesCancelled(const std::vector<Touch*>& t)
{
    if (auto next = nextResponder())
        next->touchesCancelled(t);
}

} // namespace kit
