// AppMatchReminders: the app's side of the match reminder bell: the shell's
// notification permission (ShellOperations, as every other asker) and
// NotificationModel's local reminders. install() puts the process's one
// instance in MatchReminderBell.
#pragma once

#include "Sports/Reminder/MatchReminderBell.h"

class AppMatchReminders final : public MatchReminderBell::Services {
public:
    static void install();

    void requestPermission(kit::OnceCallback<void(bool granted)> answer) override;
    void readAuthorized(kit::OnceCallback<void(bool authorized)> answer) override;
    void addReminder(const Match& match) override;
    void removeReminder(const Match& match) override;
};
