// The main dialog's clock: the time of day the clock label shows each second, the chat-area
// notices that tick with it, and the account-expiry reminder, which counts down the hours to the
// account's expiry against the lobby's threshold and shows its box once an hour below it.
#pragma once

#include <ctime>
#include <functional>
#include <string>

class CDialogScreens;
class CDialogServerInfo;
class MainDialogServices;

// What the clock asks of the dialog's controls.
class ClockHooks {
public:
    // The clock label shows the text.
    virtual void ShowClock(const std::string& text) = 0;
    // The attention frame around the buy-points button.
    virtual void ZoomBuyPointsButton() = 0;

protected:
    ~ClockHooks() = default;
};

class CDialogClock {
public:
    // `services` shows the reminder's box; `serverInfo` keeps the chat-area notices, which go to
    // the current screen of `screens`.
    CDialogClock(MainDialogServices& services, CDialogServerInfo& serverInfo,
                 const CDialogScreens& screens, ClockHooks& hooks);

    // TIMER_CLOCK: the label, the chat-area notices and the reminder.
    void OnClockTimer();
    // The local time as the clock label shows it.
    std::string ClockText() const;
    // The time now as the clock reads it (the login time, the user store's creation date).
    std::time_t Now() const { return m_clock(); }
    // Tests set their own clock.
    void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    // The reminder's threshold in hours, -1 when off (the lobby sets it; a buy-time offer and the
    // welcome screen reset it).
    void SetExpiryReminder(int hours) { m_nExpiryReminder = hours; }
    int ExpiryReminder() const { return m_nExpiryReminder; }

private:
    void CheckExpiryReminder();

    MainDialogServices& m_services;
    CDialogServerInfo& m_serverInfo;
    const CDialogScreens& m_screens;
    ClockHooks& m_hooks;
    std::function<std::time_t()> m_clock;
    int m_nExpiryReminder = -1;
    bool m_bExpiryBoxOpen = false;
};
