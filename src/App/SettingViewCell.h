// SettingViewCell: one settings row: a switch (keys "background",
// "notification", "recentkeysearch"), the app version ("appversion"), or a
// fixed glyph (any other key).
//
// The switch shows the user's stored choice (else the settings flag; the
// notification switch is off until a choice is stored). Flipping it stores
// the choice, updates the app-wide flag at once and logs
// "setting-switch-<key>-<true|false>". Turning notifications on checks the
// permission (alert or system prompt); turning them off clears the badge and
// every delivered and pending notification (the match reminders too).
// Made from the nib "SettingViewCell". Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <optional>

class SettingViewCell : public kit::TableViewCell {
public:
    static constexpr const char* nibName = "SettingViewCell";
    static constexpr const char* reuseIdentifier = "settingViewCell";
    static constexpr const char* playBackgroundKey = "ENABLE_PLAY_BACKGROUND";
    static constexpr const char* saveRecentSearchKey = "ENABLE_SAVE_RECENT_KEYSEARCH";
    static constexpr const char* remoteNotificationKey = "ENABLE_REMOTE_NOTIFICATION";
    static constexpr const char* rowGlyph = "chevron-right";

    SettingViewCell();
    static void registerNib();

    std::shared_ptr<kit::Label> lblTitle() const { return m_lblTitle.lock(); }
    std::shared_ptr<kit::Switch> swSetting() const { return m_swSetting.lock(); }
    std::shared_ptr<kit::Label> lblRightValue() const { return m_lblRightValue.lock(); }
    std::shared_ptr<kit::View> bgView() const { return m_bgView.lock(); }

    std::optional<PlaylistItem> currentSettingItem;

    void setSettingItem(const PlaylistItem& item);
    void switchChanged();

private:
    static void checkNotificationPermission();

    std::weak_ptr<kit::Label> m_lblTitle;
    std::weak_ptr<kit::Switch> m_swSetting;
    std::weak_ptr<kit::Label> m_lblRightValue;
    std::weak_ptr<kit::View> m_bgView;
};
