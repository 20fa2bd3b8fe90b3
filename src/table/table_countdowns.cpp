// The table's countdowns: starting, stopping and the once-a-second tick.
#include "table/table_countdowns.h"

#include "table/prompt_state.h"

#include <algorithm>
#include <utility>

namespace {

// Countdown seconds beyond these act at the first tick; they are stored clamped into them so
// that any number the server sends fits the entry's 16 bits.
constexpr int kMinSeconds = 1, kMaxSeconds = 99;
// Entries with ids above this are kept but never ticked.
constexpr std::uint16_t kLastTickingId = 200;

std::uint32_t CountdownEntry(std::uint16_t id, int seconds) {
    // Anything out of range lands one step outside it, so Tick still sees it as expired: -5 is
    // stored as 0 and 500 as 100.
    const int clamped = std::clamp(seconds, kMinSeconds - 1, kMaxSeconds + 1);
    return static_cast<std::uint32_t>(id) << 16 | static_cast<std::uint16_t>(clamped);
}
std::uint16_t CountdownId(std::uint32_t entry) {
    return static_cast<std::uint16_t>(entry >> 16);
}
int CountdownSeconds(std::uint32_t entry) {
    return static_cast<std::int16_t>(entry & 0xFFFF);
}

bool ShowsDigits(std::uint16_t id) {
    return id >= kPromptMasterStart && id <= kPromptDraw;
}
bool KeepsCountdownInAutoPlay(std::uint16_t id) {
    return id == kPromptWinShown || id == kPromptHandsShown || id == kPromptContinue;
}

} // namespace

TableCountdowns::TableCountdowns(Table table) : m_table(std::move(table)) {}

void TableCountdowns::Start(std::uint16_t id, int seconds) {
    // Removing the old entry first keeps one entry per id, and the restarted countdown moves to
    // the end of the order.
    Stop(id);
    if (m_table.playsAutomatically() && !KeepsCountdownInAutoPlay(id)) {
        m_table.expire(id);
        return;
    }
    m_entries.push_back(CountdownEntry(id, seconds));
}

void TableCountdowns::Stop(std::uint16_t id) {
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [id](std::uint32_t e) { return CountdownId(e) == id; });
    if (entry != m_entries.end()) m_entries.erase(entry);
    // The digits are cleared even when no entry with this id was running.
    if (ShowsDigits(id)) m_table.showSeconds(0);
}

void TableCountdowns::Erase(std::size_t index) {
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void TableCountdowns::Tick() {
    std::size_t i = 0;
    while (i < m_entries.size()) {
        const std::uint32_t entry = m_entries[i];
        const std::uint16_t id = CountdownId(entry);
        const int seconds = CountdownSeconds(entry);
        if (id > kLastTickingId) {
            ++i;
            continue;
        }
        // A countdown of 3 is stored as 2, 1 and 0 by three ticks and expires on the fourth.
        if (seconds < kMinSeconds || seconds > kMaxSeconds) {
            // The entry goes before the expiry runs, since the handler may start the same id again
            // or shift the indexes.
            Erase(i);
            m_table.expire(id);
            if (m_table.isGone()) return;
            i = 0;
            continue;
        }
        m_entries[i] = CountdownEntry(id, seconds - 1);
        if (!ShowsDigits(id)) {
            ++i;
            continue;
        }
        // Read before the expiry, which may change the answer. When the table is being left, this
        // one expiry ends the whole tick and later entries wait.
        const bool leaving = m_table.isLeaving();
        if (leaving || m_table.playsAutomatically()) {
            Erase(i);
            m_table.showSeconds(0);
            m_table.expire(id);
            if (leaving || m_table.isGone()) return;
            i = 0;
            continue;
        }
        // The master dice prompt counts down without updating the digits. For the others the last
        // step passes 0, which clears them one tick before the expiry.
        if (id != kPromptMasterDice) m_table.showSeconds(seconds - 1);
        ++i;
    }
}
