// TableCountdowns: the table's running countdowns, one entry per prompt id (id << 16 |
// seconds), ticked once a second. Ids up to 200 tick; the prompts 101-105 show their seconds
// over the table and, while the own seat plays automatically or the table is being left, act
// at their first tick; a countdown whose seconds run out (or were out of range to begin with)
// expires. Expiring goes back to the table, which may go meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TableCountdowns {
public:
    // What the countdowns ask of the table.
    struct Table {
        std::function<bool()> playsAutomatically; // the own seat plays automatically
        std::function<bool()> isLeaving;          // the table is being left now
        std::function<void(int)> showSeconds;     // the digits over the table; 0 clears them
        std::function<void(std::uint16_t)> expire;
        std::function<bool()> isGone; // the table went (during an expiry)
    };

    explicit TableCountdowns(Table table);

    // Starts the countdown `id` afresh; in automatic play it expires at once instead, unless
    // it is one of those kept then (a win shown, hands shown, continue).
    void Start(std::uint16_t id, int seconds);
    void Stop(std::uint16_t id);
    // One second: each countdown in the order started, expiries handled as they come (the
    // walk starts again after each, as an expiry may start or stop countdowns).
    void Tick();
    void Clear() { m_entries.clear(); }
    const std::vector<std::uint32_t>& Entries() const { return m_entries; }

private:
    void Erase(std::size_t index);

    Table m_table;
    std::vector<std::uint32_t> m_entries; // id << 16 | seconds
};
