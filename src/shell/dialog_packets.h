// The main dialog's received packets and the session's status: every packet the session
// posts waits in one queue and is dispatched one at a time to the receiver the route table
// (shell/packet_route.h) names: the current screen, the friend list or the dialog's own
// commands (account facts and replies, the server's message box, statistics, the buy-time
// offer, the marquee and notices). The session's login status, its close and its errors end
// here too, and each way a session ends leaves no screen standing on a dead session.
#pragma once

#include "net/packet_queue.h"
#include "platform/ui/window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CDialogClock;
class CDialogFriends;
class CDialogScreens;
class CDialogServerInfo;
class CMessageBoxDlg;
class MainDialogServices;
struct Packet;

// What the dispatch asks of the dialog's controls.
class PacketHooks {
public:
    // The chat input on or off (on once the account facts have come).
    virtual void EnableChatInput(bool enable) = 0;

protected:
    ~PacketHooks() = default;
};

class CDialogPackets {
public:
    // The parts the packets go to. `dialog` is the main dialog: the server message box's parent
    // and the owner of the timer that makes it.
    struct Receivers {
        CDialogScreens& screens;
        CDialogFriends& friends;
        CDialogServerInfo& serverInfo;
        CDialogClock& clock;
    };
    CDialogPackets(platform::Window& dialog, MainDialogServices& services, Receivers receivers,
                   PacketHooks& hooks);
    ~CDialogPackets();
    CDialogPackets(const CDialogPackets&) = delete;
    CDialogPackets& operator=(const CDialogPackets&) = delete;

    // WM_APP_NETWORK: a login status (10), the server's close (11), a network error (12) or a
    // received packet, which is owned from here.
    std::intptr_t OnNetworkMessage(std::uintptr_t wParam, std::intptr_t lParam);
    // Dispatches at most one packet from the head of the queue.
    void ProcessNetwork();
    // Play ends without a purchase: the session closes as the lobby's Exit closes it, offers
    // still waiting go with it, and the welcome screen's form takes a new login.
    void EndSessionForNewLogin();
    // Dispatch waits while held (a screen being made, the dialog going); each hold is resumed
    // once.
    void HoldDispatch() { ++m_nDispatchDepth; }
    void ResumeDispatch() { --m_nDispatchDepth; }
    // Dispatch open again, as at start-up.
    void Reset() { m_nDispatchDepth = 0; }
    void FreeQueuedPackets();

    std::size_t QueuedPacketCount() const { return m_listPackets.Size(); }
    // The bytes the received-packet queue and the deferred packets hold between them.
    std::size_t QueuedPacketBytes() const { return m_listPackets.Bytes() + m_listDeferred.Bytes(); }
    int DispatchDepth() const { return m_nDispatchDepth; }

    // The server's message box (NET_MESSAGE_BOX) while open; closing destroys it, or drops
    // the box asked for and not made yet.
    CMessageBoxDlg* ServerMessageBox() const { return m_pServerMessageBox.get(); }
    void CloseServerMessageBox();
    // TIMER_SERVER_BOX: makes the last server message box asked for.
    void ShowServerMessageBox();

private:
    void OnLoginStatus(int status);
    void OnServerClosed();
    void OnNetworkError(std::intptr_t where);
    // The one way every session ends outside the login wait.
    void EndLostSession(const char* text);
    bool DeferWhileBusy(Packet* packet);
    void RequeueDeferred();
    void Route(Packet* packet);
    int DeliverToScreen(int screen, Packet* packet);
    void OnOwnPacket(Packet* packet);
    void OnAccountInfo(const Packet& packet);
    // False when the packet went back to the queue instead.
    bool OnAccountReply(Packet* packet);
    void OnServerMessageBox(const Packet& packet);
    void OnStats(const Packet& packet);
    void OnBuyTimeOffer(const Packet& packet);
    static void DropWaitingOffers(PacketQueue<Packet*>& queue);
    void OnMarqueeNotice(const Packet& packet);
    void OnNotice(const Packet& packet);

    platform::Window& m_dialog;
    MainDialogServices& m_services;
    CDialogScreens& m_screens;
    CDialogFriends& m_friends;
    CDialogServerInfo& m_serverInfo;
    CDialogClock& m_clock;
    PacketHooks& m_hooks;

    // The received-packet queue; the head is dispatched next. Owned. With the deferred packets
    // it holds at most kMaxQueuedPacketBytes.
    PacketQueue<Packet*> m_listPackets;
    // Buy-time offers and server information blocks that came while the previous one was still
    // being handled; they go back to the head of the queue once it is done. Owned.
    PacketQueue<Packet*> m_listDeferred;
    bool m_bServerInfoBusy = false;
    bool m_bBuyTimeOpen = false;
    int m_nDispatchDepth = 0;
    std::unique_ptr<CMessageBoxDlg> m_pServerMessageBox;
    // The server message box asked for and not made yet (TIMER_SERVER_BOX runs).
    struct ServerBoxRequest {
        std::string title;
        std::string message;
        int autoClose = 0;
        int width = 0;
        int height = 0;
    };
    std::optional<ServerBoxRequest> m_serverBoxRequest;
};
