// FakeMatchReminders: the reminder bell's services for tests, one settable
// call per operation.
//
// FakeMatchReminders::installed() installs a fake in MatchReminderBell (a
// fresh one whenever the installed services are not a fake's, e.g. after
// resetServices()) and returns it. A call the test has set runs; an unset
// one goes on to the services installed before the fake (the app's, in
// tests that link it), else asks nothing and schedules nothing. Main thread
// only.
#pragma once

#include "Sports/Reminder/MatchReminderBell.h"

#include <functional>
#include <memory>

class FakeMatchReminders {
public:
    std::function<void(kit::OnceCallback<void(bool granted)> answer)> requestPermission;
    std::function<void(kit::OnceCallback<void(bool authorized)> answer)> readAuthorized;
    std::function<void(const Match& match)> addReminder;
    std::function<void(const Match& match)> removeReminder;

    static FakeMatchReminders& installed()
    {
        static std::shared_ptr<FakeMatchReminders> current;
        if (!current || MatchReminderBell::installed() != current->m_services)
            current = std::shared_ptr<FakeMatchReminders>(new FakeMatchReminders);
        return *current;
    }

private:
    class Services : public MatchReminderBell::Services {
    public:
        explicit Services(FakeMatchReminders& fake)
            : m_fake(fake)
            , m_before(MatchReminderBell::installed())
        {
        }
        void requestPermission(kit::OnceCallback<void(bool granted)> answer) override
        {
            if (m_fake.requestPermission)
                m_fake.requestPermission(std::move(answer));
            else if (auto before = m_before.lock())
                before->requestPermission(std::move(answer));
        }
        void readAuthorized(kit::OnceCallback<void(bool authorized)> answer) override
        {
            if (m_fake.readAuthorized)
                m_fake.readAuthorized(std::move(answer));
            else if (auto before = m_before.lock())
                before->readAuthorized(std::move(answer));
        }
        void addReminder(const Match& match) override
        {
            if (m_fake.addReminder)
                m_fake.addReminder(match);
            else if (auto before = m_before.lock())
                before->addReminder(match);
        }
        void removeReminder(const Match& match) override
        {
            if (m_fake.removeReminder)
                m_fake.removeReminder(match);
            else if (auto before = m_before.lock())
                before->removeReminder(match);
        }

    private:
        FakeMatchReminders& m_fake;
        std::weak_ptr<MatchReminderBell::Services> m_before;
    };

    FakeMatchReminders()
        : m_services(std::make_shared<Services>(*this))
    {
        MatchReminderBell::install(m_services);
    }

    std::shared_ptr<Services> m_services;
};
