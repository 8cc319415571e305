#include "kit/ui/ActivityViewController.h"

namespace kit {

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items)
    : m_items(std::move(items))
{
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
}

bool ActivityViewController::finish(std::optional<std::string> activityType, bool completed, std::optional<std::string> error)
{
    if (m_finished)
        return false;
    m_finished = true;
    auto completion = std::move(m_completion);
    auto keep = sharedAs<ActivityViewController>();
    auto call = [keep, completion, activityType, completed, error] {
        if (completion)
            completion(activityType, completed, error);
    };
    if (presentingViewController())
        dismiss(true, call);
    else
        call();
    return true;
}

} // namespace kit
