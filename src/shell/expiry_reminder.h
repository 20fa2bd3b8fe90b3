// The account-expiry reminder of the clock: a threshold in hours that the lobby sets and each
// shown reminder lowers, so that the reminder comes once per hour as the expiry draws near.
#pragma once

enum class ExpiryReminderStep {
    kNothing,   // no reminder now
    kSwitchOff, // more than 48 hours left: the reminder is off until the lobby sets it again
    kShow,      // show the reminder now (the threshold has been lowered)
};

// One check with `hoursLeft` whole hours until the expiry (negative once past) against the
// threshold (-1 off). Shows once the hours left are not above the threshold; the threshold
// then drops below the hours left, so the next reminder waits for the next whole hour.
ExpiryReminderStep StepExpiryReminder(int& threshold, long hoursLeft);
