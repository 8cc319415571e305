/*
 * Builds a full-screen settings page with one switch for each permission the app has already asked
 * for. The rows are chosen once, when the view loads, from the status the audio session, photo
 * library and notification centre report at that moment. Flipping a switch writes the new status
 * straight back to that service. Layout then stacks the stored rows under a title bar, and the
 * lookups by title read the same list.
 */
#include "kit/host/AppSettingsViewController.h"

#include "kit/base/WeakBind.h"
#include "kit/host/PermissionAlert.h"
#include "kit/playback/AudioSession.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/ui/Button.h"

namespace kit {

namespace {

constexpr double barHeight = 44;
constexpr double rowHeight = 50;
constexpr double margin = 16;

} // namespace

// Returns false, with nothing shown, when there is no controller to present from.
bool AppSettingsViewController::present()
{
    auto presenter = PermissionAlert::presenter();
    if (!presenter)
        return false;
    presenter->present(std::make_shared<AppSettingsViewController>(), true);
    return true;
}

AppSettingsViewController::AppSettingsViewController() { modalPresentationStyle = ModalPresentationStyle::FullScreen; }

void AppSettingsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    m_title = std::make_shared<Label>();
    m_title->setFont(Font::bold(17));
    m_title->setTextAlignment(TextAlignment::Center);
    m_title->setText(title);
    view()->addSubview(m_title);
    m_done = std::make_shared<Button>();
    m_done->setTitle(doneTitle);
    m_done->setTitleColor(Color::rgba(0, 0.48, 1));
    // The controller holds this button, so an action that owned the controller would keep both
    // alive in a cycle.
    m_done->addAction(ControlEvent::TouchUpInside,
        weakBind(*this, [](AppSettingsViewController& self, Control&) { self.dismiss(true); }));
    view()->addSubview(m_done);

    // Only what the app has asked for has a row, as on a phone.
    auto& session = AudioSession::shared();
    // The handlers capture nothing and fetch the service again when they run. Their cast to Switch
    // holds because addRow returns the switch they are attached to.
    if (session.recordPermission() != AudioSession::RecordPermission::Undetermined)
        addRow("Microphone", session.recordPermission() == AudioSession::RecordPermission::Granted)
            ->addAction(ControlEvent::ValueChanged, [](Control& toggle) {
                AudioSession::shared().setRecordPermission(static_cast<Switch&>(toggle).isOn()
                        ? AudioSession::RecordPermission::Granted
                        : AudioSession::RecordPermission::Denied);
            });
    const auto photos = PhotoLibrary::shared().authorizationStatus();
    // Any status other than these two gives no row.
    if (photos == PhotoAuthorizationStatus::Authorized || photos == PhotoAuthorizationStatus::Denied)
        addRow("Photos", photos == PhotoAuthorizationStatus::Authorized)->addAction(ControlEvent::ValueChanged, [](Control& toggle) {
            PhotoLibrary::shared().setAuthorizationStatus(
                static_cast<Switch&>(toggle).isOn() ? PhotoAuthorizationStatus::Authorized : PhotoAuthorizationStatus::Denied);
        });
    const auto notifications = UserNotificationCenter::current().authorizationStatus();
    // Every decided status but Denied shows as on, yet switching off and on again always stores
    // plain Authorized.
    if (notifications != AuthorizationStatus::NotDetermined)
        addRow("Notifications", notifications != AuthorizationStatus::Denied)->addAction(ControlEvent::ValueChanged, [](Control& toggle) {
            UserNotificationCenter::current().setAuthorizationStatus(
                static_cast<Switch&>(toggle).isOn() ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
        });
    // This test must follow every addRow call, since it takes an empty list to mean nothing was
    // asked.
    if (m_rows.empty()) {
        m_nothingAsked = std::make_shared<Label>();
        m_nothingAsked->setText(nothingAskedText);
        m_nothingAsked->setTextColor(Color::gray());
        m_nothingAsked->setNumberOfLines(0);
        m_nothingAsked->setTextAlignment(TextAlignment::Center);
        view()->addSubview(m_nothingAsked);
    }
}

// Rows appear in call order. The switch gets its state before the caller attaches an action, so
// setting it up cannot write a permission back.
std::shared_ptr<Switch> AppSettingsViewController::addRow(const std::string& rowTitle, bool on)
{
    Row row { rowTitle, std::make_shared<Label>(), std::make_shared<Switch>() };
    row.label->setText(rowTitle);
    row.toggle->setOn(on);
    view()->addSubview(row.label);
    view()->addSubview(row.toggle);
    m_rows.push_back(row);
    return row.toggle;
}

void AppSettingsViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    const Rect bounds = view()->bounds();
    const double top = view()->safeAreaInsets().top;
    // Equal insets of 80 keep the title centred and clear of the button: at width 320 it spans 80
    // to 240, and the button 240 to 312.
    m_title->setFrame({ 80, top, bounds.width() - 160, barHeight });
    m_done->setFrame({ bounds.width() - 80, top, 72, barHeight });
    double y = top + barHeight;
    for (const auto& row : m_rows) {
        const Size toggle = row.toggle->sizeThatFits({});
        // The three margins are left edge, gap and right edge. At width 320 with a switch 50 wide,
        // the label spans 16 to 238 and the switch 254 to 304.
        row.label->setFrame({ margin, y, bounds.width() - 3 * margin - toggle.width, rowHeight });
        row.toggle->setFrame({ bounds.width() - margin - toggle.width, y + (rowHeight - toggle.height) / 2, toggle.width, toggle.height });
        y += rowHeight;
    }
    // Exists only when there are no rows, so y is still the bottom of the title bar.
    if (m_nothingAsked)
        m_nothingAsked->setFrame({ margin, y + margin, bounds.width() - 2 * margin, 60 });
}

std::vector<std::string> AppSettingsViewController::rowTitles() const
{
    std::vector<std::string> titles;
    for (const auto& row : m_rows)
        titles.push_back(row.title);
    return titles;
}

// Matches the exact title given to addRow; a permission without a row gives nullptr.
std::shared_ptr<Switch> AppSettingsViewController::switchFor(const std::string& rowTitle) const
{
    for (const auto& row : m_rows)
        if (row.title == rowTitle)
            return row.toggle;
    return nullptr;
}

} // namespace kit
