/*
 * Collects weak references to changed views until the host takes them, naming each live view once
 * however often it reports.
 */
#include "kit/ui/ScreenUpdates.h"

#include "kit/base/Checks.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

namespace {

std::vector<std::weak_ptr<View>>& changed()
{
    static std::vector<std::weak_ptr<View>> views;
    return views;
}

} // namespace

void ScreenUpdates::contentsChanged(View& view)
{
    KIT_ASSERT_MAIN_THREAD();
    // A view without a shared owner cannot be held weakly, so its change is not recorded.
    auto shared = view.sharedView();
    if (!shared)
        return;
    auto& views = changed();
    // Views nobody drew for (no host takes them) go once gone.
    std::erase_if(views, [](const std::weak_ptr<View>& known) { return known.expired(); });
    for (const auto& known : views)
        if (known.lock() == shared)
            return;
    views.push_back(shared);
}

std::vector<std::shared_ptr<View>> ScreenUpdates::take()
{
    KIT_ASSERT_MAIN_THREAD();
    std::vector<std::shared_ptr<View>> alive;
    // The result holds strong references, so these views stay alive while the caller uses them.
    for (const auto& view : changed())
        if (auto shared = view.lock())
            alive.push_back(std::move(shared));
    changed().clear();
    return alive;
}

} // namespace kit
