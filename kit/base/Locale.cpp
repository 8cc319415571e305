/*
 * Keeps the process-wide locale behind a mutex; an unset one reads as en_US, and callers get a
 * copy.
 */
#include "kit/base/Locale.h"

#include <mutex>

namespace kit {

namespace {
std::mutex s_mutex;
std::optional<Locale> s_current;
}

Locale Locale::current()
{
    std::lock_guard lock(s_mutex);
    return s_current.value_or(Locale("en_US"));
}

void Locale::setCurrent(std::optional<Locale> locale)
{
    std::lock_guard lock(s_mutex);
    s_current = std::move(locale);
}

} // namespace kit
