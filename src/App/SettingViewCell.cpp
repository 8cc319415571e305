/*
 * Fills a settings row from an item and carries switch flips back into the user defaults and the
 * app's settings. The item's key steers both directions: setSettingItem keeps the item and shows
 * the controls for its key, and switchChanged reads the kept key to find what to update. Turning
 * notifications on goes further, to a permission check that ends in an alert or in push
 * registration. Because cells are reused, filling a row has to undo what the previous item left
 * behind.
 */
#include "App/SettingViewCell.h"

#include "App/AppDelegate.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Utils.h"
#include "Views/AppFont.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/draw/IconFont.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "kit/base/Log.h"


namespace {
// Asks whether the key exists first, because a stored "off" must win over a fallback of true, and
// reading the bool alone could not tell it from a missing value.
bool storedFlag(const char* key, bool fallback)
{
    auto& defaults = kit::UserDefaults::standard();
    return defaults.hasKey(key) ? defaults.boolForKey(key) : fallback;
}

void storeFlag(const char* key, bool on)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setBool(key, on);
    defaults.synchronize();
}

void showNotificationAlert(const std::string& message, bool withSettingsAction)
{
    // The top screen is looked up when the block runs, not when the alert is asked for; without
    // one the message is dropped. The captures are copies because the block outlives this call.
    kit::mainQueue().async([message, withSettingsAction] {
        auto top = AppDelegate::topViewController();
        if (!top)
            return;
        auto alert = kit::AlertController::make("Notification", message);
        if (withSettingsAction) {
            alert->addAction(kit::AlertAction::make("Cancel"));
            alert->addAction(kit::AlertAction::make("Go to settings", kit::AlertAction::Style::Destructive,
                [](kit::AlertAction&) { kit::Application::shared().openURL(kit::Application::openSettingsURLString); }));
        } else {
            alert->addAction(kit::AlertAction::make("OK"));
        }
        top->present(alert, true);
    });
}
}

SettingViewCell::SettingViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, reuseIdentifier)
{
    // The frames below are laid out for this 320 by 50 size and must be set against it for the
    // resizing masks to work. With a content view 55 points wider, the background grows from 300
    // to 355 and the switch moves from 241 to 296, keeping its 28 points to the right edge.
    setFrame({ 0, 0, 320, 50 });
    auto background = std::make_shared<kit::View>(kit::Rect { 10, 0, 300, 49 });
    background->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
    auto title = std::make_shared<kit::Label>(kit::Rect { 20, 0, 200, 49 });
    title->setFont(appFont("-Regular", 15));
    title->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    auto toggle = std::make_shared<kit::Switch>();
    toggle->setFrame({ 241, 9, 51, 31 });
    toggle->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    auto value = std::make_shared<kit::Label>(kit::Rect { 200, 0, 100, 49 });
    value->setTextAlignment(kit::TextAlignment::Right);
    value->setFont(appFont("-Regular", 15));
    value->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin);
    // The background goes in first so that it lies behind the labels and the switch.
    contentView()->addSubview(background);
    contentView()->addSubview(title);
    contentView()->addSubview(value);
    contentView()->addSubview(toggle);
    m_bgView = background;
    m_lblTitle = title;
    m_swSetting = toggle;
    m_lblRightValue = value;
    // The switch sits inside this cell's own content view, so a plain this is enough; a shared
    // pointer to the cell would form a cycle and keep both alive.
    toggle->addAction(kit::ControlEvent::ValueChanged, [this](kit::Control&) { switchChanged(); });

    setBackgroundColor(kit::Color::clear());
    contentView()->setBackgroundColor(kit::Color::clear());
    selectionStyle = SelectionStyle::None;
}

void SettingViewCell::registerNib()
{
    kit::Nib::registerView(nibName, [](kit::Responder*) { return std::make_shared<SettingViewCell>(); });
}

void SettingViewCell::setSettingItem(const PlaylistItem& item)
{
    const auto& settings = CMSConfig::settings();
    const auto& theme = settings.themeStyle;
    auto title = lblTitle();
    auto value = lblRightValue();
    auto toggle = swSetting();
    // On a reused cell this also takes back the 0.7 alpha that a glyph row gave the value label.
    if (theme.textColor) {
        title->setTextColor(*theme.textColor);
        value->setTextColor(*theme.textColor);
    }
    bgView()->setBackgroundColor(theme.bgColor);
    currentSettingItem = item;
    title->setText(item.title);

    // These keys have to match the branches below and those in switchChanged; a key added in only
    // one place would show a switch that is not filled or does not store.
    const bool isSwitch = item.key == "background" || item.key == "notification" || item.key == "recentkeysearch";
    toggle->setHidden(!isSwitch);
    value->setHidden(isSwitch);
    if (item.key == "background") {
        toggle->setOn(storedFlag(playBackgroundKey, settings.isEnablePlayInBackground));
    } else if (item.key == "notification") {
        toggle->setOn(storedFlag(remoteNotificationKey, false));
    } else if (item.key == "recentkeysearch") {
        toggle->setOn(storedFlag(saveRecentSearchKey, settings.isEnableTrackingKeySearch));
    } else if (item.key == "appversion") {
        // A reused cell may still carry the icon font from a glyph row, so the text font is set
        // again.
        value->setFont(appFont("-Regular", 15));
        value->setText(Utils::appVersion());
    } else {
        value->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 15));
        if (theme.textColor)
            value->setTextColor(theme.textColor->withAlpha(0.7));
        // A plain ">" stands in when the icon font has no such glyph.
        value->setText(kit::IconFont::glyph(rowGlyph, kit::IconStyle::Solid).value_or(">"));
    }
}

void SettingViewCell::switchChanged()
{
    auto toggle = swSetting();
    // A flip before any item was set has no key to store under and is ignored.
    if (!toggle || !currentSettingItem)
        return;
    const bool on = toggle->isOn();
    KIT_LOG_INFO() << "value = " << (on ? "true" : "false");
    auto& settings = CMSConfig::settings();
    const std::string& key = currentSettingItem->key;
    if (key == "background") {
        storeFlag(playBackgroundKey, on);
        settings.isEnablePlayInBackground = on;
    } else if (key == "recentkeysearch") {
        storeFlag(saveRecentSearchKey, on);
        settings.isEnableTrackingKeySearch = on;
    } else if (key == "notification") {
        settings.isEnableNotification = on;
        if (on) {
            checkNotificationPermission();
        } else {
            // Stored so the switch still shows off on the next visit.
            storeFlag(remoteNotificationKey, false);
            kit::Application::shared().applicationIconBadgeNumber = 0;
            auto& centre = kit::UserNotificationCenter::current();
            centre.removeAllDeliveredNotifications();
            centre.removeAllPendingNotificationRequests();
        }
    }
    AnaEvent::logEvent("setting-switch-" + key + "-" + (on ? "true" : "false"));
}

void SettingViewCell::checkNotificationPermission()
{
    // The app delegate answers on the main queue, so the push registration
    // (which registers the application for remote messages) starts there too.
    AppNotifications::permissionState([](int state) {
        if (state == 1)
            showNotificationAlert("You will be received notification soon", false);
        else if (state == 2)
            showNotificationAlert("You have not permissed push notification. Please go to setting to enable it.", true);
        else
            appDelegate().notifications().registerForPush();
    });
}
