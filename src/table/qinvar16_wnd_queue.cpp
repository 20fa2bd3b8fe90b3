// The game table: the packet entry, the replay queue with its hold counter, the leave tail and
// the chat lines.
//
// Each queued packet is replayed from its own block, exactly as long as it came; handlers read
// it by bounds-checked fields, so a packet of any length is safe and nothing is shared between
// two commands. Replay never nests: while one command runs (and pauses), the timer's and the
// arrivals' replay steps return at once, whatever the hold counter says.
#include "table/qinvar16_wnd.h"

#include "net/packet_fields.h"
#include "room/seat_record.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "table/table_claims.h"
#include "table/table_requests.h"
#include "table/table_seats.h"
#include "table/table_turns.h"

namespace {

constexpr std::size_t kIconAccountOffset = 8;
constexpr int kChatTextSize = 12;

// The chat colours by the line's colour index (COLORREF values); any other index is black.
COLORREF ChatColour(std::uint8_t index) {
    static constexpr COLORREF kColours[] = {0,        0x0000FF, 0x00FF00, 0xFF0000,
                                            0x00FFFF, 0xFFFF00, 0xFF00FF};
    return index < sizeof kColours / sizeof kColours[0] ? kColours[index] : 0;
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
        AddChatLine(*packet);
        return 1;
    case NET_T_RESTORE:
        // Rebuilding every seat under a command that is pausing would pull its seats away
        // from under it: then the restore waits its turn in the queue.
        if (m_bReplaying) break;
        RestoreTable(*packet);
        return 1;
    case NET_PLAYER_ICON: {
        // A newer picture must not be overtaken by an older one still waiting for its seat.
        const auto account = PacketFields(*packet).Read<std::uint32_t>(kIconAccountOffset);
        bool waiting = false;
        for (const PacketPtr& queued : m_queue)
            waiting = waiting ||
                      (queued->command == NET_PLAYER_ICON &&
                       PacketFields(*queued).Read<std::uint32_t>(kIconAccountOffset) == account);
        if (!waiting && m_seats->OnPlayerIcon(*packet)) return 1;
        if (!IsCreated() || m_bDestroying) return 1;
        return QueueForReplay(packet) ? 0 : 1;
    }
    default:
        break;
    }
    if (!QueueForReplay(packet)) return 1;
    ProcessQueue();
    return 0;
}

// A prompt holds replay for minutes; a server that goes on sending meanwhile ends the session
// instead of filling memory.
bool CQinvar16Wnd::QueueForReplay(Packet* packet) {
    if (!FitsQueueBound(m_queue.Bytes(), packet->Length())) {
        m_queue.Clear();
        m_services->EndSessionOnOverflow();
        return false;
    }
    m_queue.PushBack(PacketPtr(packet));
    return true;
}

// ---- The replay step ----

void CQinvar16Wnd::ProcessQueue() {
    if (m_bDestroying || m_hold.Holds() || m_bReplaying) return;
    if (m_queue.Empty() || m_wPrompt != kPromptIdle) {
        RunLeaveTail();
        return;
    }
    if (m_nLeaveMode == kLeaveNone && m_buttons.WaitBox().IsOpen()) {
        m_buttons.WaitBox().Close();
        m_buttons.Enable(kExitId, true);
    }
    m_hold.Begin();

    const PacketPtr packet = m_queue.TakeFront();
    m_bReplaying = true;
    const bool holding = RunCommand(*packet);
    if (IsClosing()) return; // the table went while the command paused
    m_bReplaying = false;
    if (holding) return;
    ReleaseHold();
    RunLeaveTail();
}

bool CQinvar16Wnd::RunCommand(const Packet& packet) {
    switch (packet.command) {
    case NET_T_RESET:
        return m_seats->OnReset(packet);
    case NET_PLAYER_ICON:
        m_seats->OnPlayerIcon(packet);
        return false;
    case NET_KICKED:
        return m_seats->OnKicked(packet);
    case NET_T_RESTORE:
        RestoreTable(packet);
        return false;
    case NET_T_DRAWN_GAME:
        return m_seats->OnDrawnGame(packet);
    case NET_T_HANDS_SHOW:
        return m_seats->OnHandsShow(packet);
    case NET_T_RESULT:
        return m_seats->OnResultCommand(packet);
    case NET_T_SEAT_BYTES:
        return m_seats->OnSeatBytes(packet);
    case NET_T_MUST_PASS:
        return m_seats->OnMustPass();
    case NET_T_MASTER:
        return m_seats->OnMaster(packet);
    case NET_T_CHANGE_SEATS:
        return m_seats->OnChangeSeats();
    case NET_T_PLAYER_LEFT:
        return m_seats->OnPlayerLeft(packet);
    case NET_T_PLAYER_JOINED:
        return m_seats->OnPlayerJoined(packet);
    case NET_T_NEW_HAND:
        return m_seats->OnNewHand(packet);
    case NET_T_ROLL_PROMPT:
        return m_turns->OnRollPrompt(packet);
    case NET_T_DICE:
        return m_turns->OnDice(packet);
    case NET_T_ROLL_AGAIN:
        return m_turns->OnRollAgain(packet);
    case NET_T_NEW_DEAL:
        return m_turns->OnNewDeal(packet);
    case NET_T_DEAL:
        return m_turns->OnDeal(packet);
    case NET_T_DEAL_FLOWERS:
        return m_turns->OnDealFlowers(packet);
    case NET_T_FLOWER:
        return m_turns->OnFlower(packet);
    case NET_T_DISCARD_PROMPT:
        return m_turns->OnDiscardPrompt(packet);
    case NET_T_DISCARD_SHOW:
        return m_turns->OnDiscardShow(packet, true);
    case NET_T_DISCARD_SHOW2:
        return m_turns->OnDiscardShow(packet, false);
    case NET_T_LISTEN_OFFER:
        return m_claims->OnListenOffer(packet);
    case NET_T_DRAW_PROMPT:
        return m_turns->OnDrawPrompt(packet);
    case NET_T_REDRAW:
        return m_turns->OnRedraw(packet);
    case NET_T_TILE_DRAWN:
        return m_turns->OnTileDrawn(packet);
    case NET_T_CLAIM_OPTIONS:
        return m_claims->OnClaimOptions(packet);
    case NET_T_ACTION:
        return m_claims->OnAction(packet);
    default:
        return false; // a number the table does not know: released and ignored
    }
}

void CQinvar16Wnd::ReleaseHold() {
    m_hold.Release();
}

void CQinvar16Wnd::LowerHold() {
    m_hold.Lower();
}

// ---- The leave tail ----

void CQinvar16Wnd::RunLeaveTail() {
    if (m_hold.IsLeaving()) return; // done once
    const int mode = m_nLeaveMode;
    const bool leaving = mode == kLeaveNow || mode == kLeaveQuit || mode == kLeaveKicked ||
                         mode == kLeaveToWelcome || mode == kLeaveAfterGame6 ||
                         (mode == kLeaveAfterGame && !m_bGameRunning);
    if (!leaving) return;

    m_buttons.WaitBox().Close();
    m_hold.Leave();
    if (mode != kLeaveKicked)
        m_services->SendRequest(
            MakeTableLeaveRequest(mode == kLeaveAfterGame || mode == kLeaveAfterGame6 ? 1 : 0));

    CScreenHost* host = ScreenHost();
    int screen = kScreenLobby;
    switch (mode) {
    case kLeaveQuit:
        platform::PostQuitMessage(0);
        return;
    case kLeaveToWelcome:
        screen = kScreenWelcome;
        break;
    case kLeaveNow:
        if (m_bAccountFlags && host) host->FlashAccountArea();
        m_services->SendRequest(MakeLeaveAfterGameRequest(2));
        break;
    case kLeaveAfterGame:
        m_services->SendRequest(MakeLeaveAfterGameRequest(2));
        break;
    default: // kicked, and 6
        break;
    }
    if (host) host->RequestScreen(screen, 0);
}

// ---- Chat lines ----

void CQinvar16Wnd::AddChatLine(const Packet& packet) {
    const PacketFields fields(packet);
    const std::string text = fields.Text(10);
    if (text.empty()) return;
    const std::size_t split = text.find('\x01');
    const std::string name = text.substr(0, split);
    const std::string message = split == std::string::npos ? std::string() : text.substr(split + 1);
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(name + " : " + message, ChatColour(fields.Read<std::uint8_t>(9)), false,
                      false, false, false, CChatRichEdit::kDefaultFace, kChatTextSize, true);
}

void CQinvar16Wnd::AddNoticeLine(COLORREF colour, const std::string& text) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(text, colour, true, false, false, false, CChatRichEdit::kDefaultFace,
                      kChatTextSize, true);
}
