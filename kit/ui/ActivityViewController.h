// ActivityViewController: the share sheet shell. It carries the items (text,
// URL text or an image), a "subject" and the pad popover anchor; what the
// user chose comes from outside (the desktop host's share dialog or a test)
// through finish(), which dismisses the sheet and calls the completion once
// with the activity type, whether it completed, and an error.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kit {

struct ActivityItem {
    enum class Kind { Text, URL, Image, File };
    Kind kind = Kind::Text;
    std::string text; // the text, the URL, or the file path
    ImagePtr image;

    static ActivityItem makeText(std::string t) { return { Kind::Text, std::move(t), nullptr }; }
    static ActivityItem makeURL(std::string u) { return { Kind::URL, std::move(u), nullptr }; }
    static ActivityItem makeFile(std::string path) { return { Kind::File, std::move(path), nullptr }; }
    static ActivityItem makeImage(ImagePtr i) { return { Kind::Image, {}, std::move(i) }; }
};

class ActivityViewController : public ViewController {
public:
    using Completion = std::function<void(std::optional<std::string> activityType, bool completed, std::optional<std::string> error)>;

    explicit ActivityViewController(std::vector<ActivityItem> items);

    const std::vector<ActivityItem>& items() const { return m_items; }
    std::string subject;
    std::vector<std::string> excludedActivityTypes;
    void setCompletion(Completion completion) { m_completion = std::move(completion); }

    // The user's answer; only the first call counts. Returns whether it was taken.
    bool finish(std::optional<std::string> activityType, bool completed, std::optional<std::string> error = std::nullopt);
    bool isFinished() const { return m_finished; }

private:
    std::vector<ActivityItem> m_items;
    Completion m_completion;
    bool m_finished = false;
};

} // namespace kit
