#include "shell/expiry_reminder.h"

namespace {

constexpr long kFarFromExpiryHours = 48;

} // namespace

ExpiryReminderStep StepExpiryReminder(int& threshold, long hoursLeft) {
    if (threshold < 1) return ExpiryReminderStep::kNothing;
    if (hoursLeft > kFarFromExpiryHours) {
        threshold = -1;
        return ExpiryReminderStep::kSwitchOff;
    }
    if (hoursLeft > threshold) return ExpiryReminderStep::kNothing;
    // Lowered to one below the hours left (not to the hours left, which would show the same
    // reminder again on the next tick of the clock), and never below -1.
    threshold = hoursLeft - 1 < -1 ? -1 : static_cast<int>(hoursLeft - 1);
    return ExpiryReminderStep::kShow;
}
