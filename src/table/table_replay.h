// TableReplay: the table's replay of the server's table commands, one at a time, from a bounded
// queue. A command either releases (the next one may run) or holds replay (ReplayHold) until
// the prompt, countdown or dialog it opened is answered; the leave tail, once the table is
// being left, sends the leave requests and asks for the next screen.
//
// Each queued packet is replayed from its own block, exactly as long as it came; handlers read
// it by bounds-checked fields, so a packet of any length is safe and nothing is shared between
// two commands. Replay never nests: while one command runs (and pauses), the timer's and the
// arrivals' replay steps return at once, whatever the hold counter says.
#pragma once

#include "net/packet.h"
#include "net/packet_queue.h"
#include "table/replay_hold.h"
#include "table/table_command_context.h"

#include <cstddef>
#include <cstdint>

class CTableHost;
class TableClaims;
class TableCommandWindow;
class TablePrompts;
class TableSeats;
class TableTurns;
class TableWaitBox;
struct TableRound;

class TableReplay {
public:
    // The command families the replayed commands go to, and the prompt that holds replay.
    struct Commands {
        TableSeats& seats;
        TableTurns& turns;
        TableClaims& claims;
        const TablePrompts& prompts;
    };

    // `waitBox`: the table's wait box, closed when replay resumes or the table is left.
    TableReplay(const TableCommandContext& context, const Commands& commands,
                TableWaitBox& waitBox);

    // Queues the packet for replay (taking it) and true; false, the packet left to the caller
    // and the queue emptied, when it would take the queue past its bound.
    bool Queue(Packet* packet);
    // The replay step (timer 1019, each queued packet, each released prompt).
    void Step();
    // A prompt's or dialog's release: the hold drops by one.
    void LowerHold() { m_hold.Lower(); }
    // A replayed command is on the stack.
    bool IsReplaying() const { return m_bReplaying; }
    // Whether a seat picture of the same account as `icon` still waits in the queue.
    bool IsIconQueued(const Packet& icon) const;
    // The table's reset: the queue emptied, the hold free.
    void Clear();
    void ClearQueue() { m_queue.Clear(); }

    std::int32_t Hold() const { return m_hold.Count(); }
    std::size_t QueueLength() const { return m_queue.Size(); }
    std::size_t QueueBytes() const { return m_queue.Bytes(); }

private:
    friend class TableTestAccess;

    // Runs one replayed command; true when it holds replay.
    bool RunCommand(const Packet& packet);
    void RunLeaveTail();

    TableRound& m_round;
    CTableHost& m_host;
    TableCommandWindow& m_window;
    Commands m_commands;
    TableWaitBox& m_waitBox;
    PacketQueue<PacketPtr> m_queue;
    ReplayHold m_hold;
    bool m_bReplaying = false;
};
