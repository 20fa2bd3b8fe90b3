// The game table: the packet entry, the timer steps of replay and countdowns, and the chat
// lines.
#include "table/qinvar16_wnd.h"

#include "net/packet_fields.h"
#include "table/table_replay.h"
#include "table/table_seats.h"

namespace {

constexpr int kChatTextSize = 12;

// The chat colours by the line's colour index (COLORREF values); any other index is black.
COLORREF ChatColour(std::uint8_t index) {
    static constexpr COLORREF kColours[] = {0,        0x0000FF, 0x00FF00, 0xFF0000,
                                            0x00FFFF, 0xFFFF00, 0xFF00FF};
    return index < sizeof kColours / sizeof kColours[0] ? kColours[index] : 0;
}

// A player's chat line (+9 colour index, +10 "name\x01message").
void AppendChatPacket(CChatRichEdit& chat, const Packet& packet) {
    const PacketFields fields(packet);
    const std::string text = fields.Text(10);
    if (text.empty()) return;
    const std::size_t split = text.find('\x01');
    const std::string name = text.substr(0, split);
    const std::string message = split == std::string::npos ? std::string() : text.substr(split + 1);
    if (!chat.IsCreated()) return;
    chat.AppendLine(name + " : " + message, ChatColour(fields.Read<std::uint8_t>(9)), false, false,
                    false, false, CChatRichEdit::kDefaultFace, kChatTextSize, true);
}

} // namespace

// ---- The packet entry ----

int CQinvar16Wnd::OnPacket(Packet* packet) {
    if (!packet || !IsCreated() || m_bDestroying) return 1;
    switch (packet->command) {
    case NET_T_PASS_ACK1:
        m_seats->OnPassAnswer(*packet, false);
        return 1;
    case NET_T_PASS_ACK2:
        m_seats->OnPassAnswer(*packet, true);
        return 1;
    case NET_T_SEAT_AUTOPLAY:
        m_seats->OnSeatAutoPlay(*packet);
        return 1;
    case NET_T_TIPS:
        m_seats->OnTipsAnswer(*packet);
        return 1;
    case NET_T_TABLE_NOTE:
        m_seats->OnTableNote(*packet);
        return 1;
    case NET_T_LOW_POINTS:
        m_seats->OnLowPoints(*packet);
        return 1;
    case NET_T_ACCOUNT_FLAGS:
        m_bAccountFlags = true;
        return 1;
    case NET_CHAT_LINE:
        AppendChatPacket(m_chat, *packet);
        return 1;
    case NET_T_RESTORE:
        // Rebuilding every seat under a command that is pausing would pull its seats away
        // from under it: then the restore waits its turn in the queue.
        if (m_replay->IsReplaying()) break;
        RestoreTable(*packet);
        return 1;
    case NET_PLAYER_ICON: {
        // A newer picture must not be overtaken by an older one still waiting for its seat.
        if (!m_replay->IsIconQueued(*packet) && m_seats->OnPlayerIcon(*packet)) return 1;
        if (!IsCreated() || m_bDestroying) return 1;
        return m_replay->Queue(packet) ? 0 : 1;
    }
    default:
        break;
    }
    if (!m_replay->Queue(packet)) return 1;
    ProcessQueue();
    return 0;
}

// ---- The timer steps ----

void CQinvar16Wnd::ProcessQueue() {
    m_replay->Step();
}

void CQinvar16Wnd::TickCountdowns() {
    m_prompts->TickCountdowns();
}

// ---- Chat lines ----

void CQinvar16Wnd::AppendChatLine(const std::string& text, COLORREF colour) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(text, colour, true, false, false, false, CChatRichEdit::kDefaultFace,
                      kChatTextSize, true);
}
