/*
 * Collects what to share, sets up the sheet for the device, and brackets its lifetime with two
 * pieces of shared state: the banner and the navigation bar appearance. Both are switched before
 * the sheet is presented and switched back in its completion. That completion runs after the
 * function has returned, so it carries its own copy of the actions and a handle on the caller's
 * callback.
 */
#include "Recording/AudioShareSheet.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/ShellOperations.h"
#include "kit/base/Checks.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"

#include <vector>

void presentAudioShareSheet(kit::ViewController& screen, const std::optional<std::filesystem::path>& file,
    const std::string& subject, const std::shared_ptr<kit::View>& sourceView, std::optional<kit::Rect> sourceRect,
    const AudioShareActions& actions, kit::OnceCallback<void()> closed)
{
    KIT_ASSERT_MAIN_THREAD();
    std::vector<kit::ActivityItem> items;
    if (file)
        items.push_back(kit::ActivityItem::makeFile(file->string()));
    else if (!CMSConfig::settings().itunesURL.empty())
        items.push_back(kit::ActivityItem::makeURL(CMSConfig::settings().itunesURL));
    auto sheet = std::make_shared<kit::ActivityViewController>(std::move(items));
    sheet->subject = subject;
    if (isIPad()) {
        sheet->modalPresentationStyle = kit::ModalPresentationStyle::Popover;
        sheet->popoverPresentation.sourceView = sourceView;
        if (sourceRect)
            sheet->popoverPresentation.sourceRect = *sourceRect;
    }
    ShellOperations::shared().bannerHidden(true);
    kit::NavigationBarAppearance::global().hidden = false;
    // Captured by copy in the completion, so every copy of that handler shares this one callback.
    auto shared = std::make_shared<kit::OnceCallback<void()>>(std::move(closed));
    sheet->setCompletion(kit::weakBind(screen,
        [actions, shared](kit::ViewController& self, std::optional<std::string> type, bool completed,
            std::optional<std::string> error) {
            kit::NavigationBarAppearance::global().hidden = true;
            if (auto navigation = self.navigationController())
                navigation->setNavigationBarHidden(true, false);
            // An error outranks completion, and a sheet put away with neither logs nothing. With
            // the shared action "record-detail-shared-audio" and the type "mail", the log gets
            // "record-detail-shared-audio-mail".
            if (error)
                AnaEvent::logEvent(actions.error);
            else if (completed)
                AnaEvent::logEvent(type ? actions.shared + "-" + *type : actions.shared);
            // `closed` defaults to an empty callback, hence the test.
            if (*shared)
                (*shared)();
            ShellOperations::shared().bannerHidden(false);
        }));
    screen.present(sheet, true);
    AnaEvent::logEvent(actions.opened);
}
