/*
 * Passes the bell's permission questions to the shell operations and its add and remove requests
 * to the notification model, keeping no state of its own.
 */
#include "App/AppMatchReminders.h"

#include "Core/ShellOperations.h"
#include "Sports/Reminder/NotificationModel.h"

void AppMatchReminders::install()
{
    static const auto reminders = std::make_shared<AppMatchReminders>();
    MatchReminderBell::install(reminders);
}

void AppMatchReminders::requestPermission(kit::OnceCallback<void(bool granted)> answer)
{
    ShellOperations::shared().askNotificationPermission(std::move(answer));
}

void AppMatchReminders::readAuthorized(kit::OnceCallback<void(bool authorized)> answer)
{
    // States 0 and 2 both answer false, so an undecided permission reads the same as a denied one.
    ShellOperations::shared().readNotificationPermission(
        [answer = std::move(answer)](int state) mutable { answer(state == 1); });
}

void AppMatchReminders::addReminder(const Match& match) { NotificationModel::addMatchNotification(match); }

void AppMatchReminders::removeReminder(const Match& match) { NotificationModel::removeMatchNotification(match); }
