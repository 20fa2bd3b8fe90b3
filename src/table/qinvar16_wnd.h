// CQinvar16Wnd: the game table, the main dialog's screen 4. The server deals and judges; the
// table replays the server's table commands one at a time, each with its drawing, sound and
// pause, so that a player can follow the play; it offers only the choices the server sends,
// returns the player's decisions, counts down, and plays automatically when asked.
//
// The parts, one file each:
//   qinvar16_wnd.cpp           creation, skin, layout, painting, timers, the mouse
//   qinvar16_wnd_packets.cpp   the packet entry, the timer steps, chat lines
//   qinvar16_wnd_restore.cpp   the table rebuilt from the server's snapshot after a reconnect
// The replayed commands are TableTurns' (dice, deal, flowers, discards, draws), TableClaims'
// and TableSeats' (seats, masters, hand starts and ends, results, seat pictures); the prompts,
// their countdowns and the player's clicks and decisions TablePrompts', the replay queue, its
// hold counter and the leave tail TableReplay's, the hover, the tile drag and the sort
// TileDrag's, the buttons and the boxes they open TableButtons'. What the table asks of its
// surroundings (requests, modal runs, popups, the pointer) goes through TableServices (its own:
// TableDialogs). The drawing is CTablePainter's, the animations and voices CTableAnimator's, the
// tile bookkeeping hand_ops.h's.
//
// Replay rule: a command either releases (the next one may run) or holds replay until the
// prompt, countdown or dialog it opened is answered. Everything the server sends is read
// through bounds-checked fields: a seat, tile, count, index or length out of range changes
// nothing. Every pause may end with the table gone; a handler then touches nothing of it.
#pragma once

#include "net/packet.h"
#include "room/player_menu.h"
#include "skin/chat_rich_edit.h"
#include "skin/screen_wnd.h"
#include "skin/skin_button.h"
#include "table/prompt_state.h"
#include "table/replay_hold.h"
#include "table/table_buttons.h"
#include "table/table_command_window.h"
#include "table/table_host.h"
#include "table/table_overlays.h"
#include "table/table_prompts.h"
#include "table/table_replay.h"
#include "table/table_round.h"
#include "table/table_services.h"
#include "table/table_sheets.h"
#include "table/table_sounds.h"
#include "table/tile_code.h"
#include "table/voice_pack.h"
#include "table/wait_action_dlg.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CGifEx;
class CMenuXP;
class CMessageBoxDlg;
class CPleaseDiceDlg;
class CQinvarUser;
class CTableAnimator;
class CTablePainter;
class TableClaims;
class TableDialogs;
class TableSeats;
class TableTurns;
class TileDrag;
class CEscapeDlg;
class CToBeMasterDlg;

// The table's modeless popups report their end with this message (wParam the template number:
// 142 the table-information box, 150 the action bar, 161 the options dialog; lParam the
// action bar's context or 1 OK / 2 Cancel).
constexpr std::uint32_t WM_APP_TABLE_POPUP_DONE = platform::WM_APP + 30;
// The tile drag's pointer moves (lParam x | y << 16).
constexpr std::uint32_t WM_APP_DRAG_MOVE = platform::WM_APP + 31;

// The round state is a base so that every part reads it by its own name.
class CQinvar16Wnd : public CScreenWnd, public CTableHost, private TableRound {
public:
    static constexpr int kOptionId = TableButtons::kOptionId;
    static constexpr int kAutoId = TableButtons::kAutoId;
    static constexpr int kExitId = TableButtons::kExitId;
    static constexpr int kTipsId = TableButtons::kTipsId;
    static constexpr int kDragPictureId = 2006;
    static constexpr int kChatId = 1028;

    static constexpr std::uint32_t kTimerCore = 1019;
    static constexpr std::uint32_t kTimerCountdown = 1020;
    static constexpr std::uint32_t kTimerPopupMenu = 1024;
    static constexpr unsigned kCountdownIntervalMs = 1000;
    static constexpr unsigned kDefaultCoreSpeedMs = 400;

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    // A hold this high is never released again (the leave tail).
    static constexpr std::int32_t kLeaveHold = ReplayHold::kLeave;

    // Template numbers of the popups.
    static constexpr unsigned kInfoBoxTemplate = 142;
    static constexpr unsigned kActionBarTemplate = 150;
    static constexpr unsigned kOptionTemplate = 161;

    // Player menu commands.
    static constexpr unsigned kMenuStats = kPlayerMenuStats;
    static constexpr unsigned kMenuAddFriend = kPlayerMenuAddFriend;
    static constexpr unsigned kMenuBlackList = kPlayerMenuBlackList;
    static constexpr unsigned kMenuStockIcon = kPlayerMenuStockIcon;
    static constexpr unsigned kMenuFaceDIY = kPlayerMenuFaceDIY;
    static constexpr unsigned kMenuUpload = kPlayerMenuUpload;

    CQinvar16Wnd();
    ~CQinvar16Wnd() override;

    static bool IsValidTile(unsigned code) { return ::IsValidTile(code); }

    // CScreenWnd.
    bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) override;
    int OnPacket(Packet* packet) override;
    // A notice line in the chat area (qinvar16_wnd_packets.cpp).
    void AppendChatLine(const std::string& text, COLORREF colour) override;
    void AppendText(const std::string& line) override;
    void UpdatePoints() override;
    void LeaveTable(int mode) override;
    int SeatUserIds(std::uint16_t ids[4]) const override;
    std::intptr_t OnMessage(const platform::Message& message) override;

    // CTableHost.
    void InvalidateTable(const CRect& rect) override;
    bool Pause(std::uint32_t ms) override;
    bool PauseScaled(std::uint32_t ms) override;
    bool IsOwnAutoPlay() const override;
    bool IsDestroying() const override { return m_bDestroying; }
    const TableSounds& Sounds() const override { return m_sounds; }
    void PlayTableSound(SoundKind kind, const std::string& path) override;
    void StopTableSound(const std::string& path) override;
    TableOverlays& Overlays() override { return m_overlays; }
    CGifEx* SeatAnimation(int seat) override;

    // What the table asks of its surroundings: its own TableDialogs unless given others, which
    // must outlive the window.
    void SetServices(TableServices& services) { m_services = &services; }

    // The replay step (timer 1019, each queued packet, each released prompt).
    void ProcessQueue();
    // The countdown tick (timer 1020).
    void TickCountdowns();
    // A modeless popup's end (WM_APP_TABLE_POPUP_DONE).
    void OnPopupResult(unsigned templateId, std::intptr_t value);

    // What tests and the program's own checks read.
    const CDrawImage& GetTablePicture() const;
    // What the window shows: the table picture with the overlays over it.
    const CDrawImage& GetScreenPicture();
    CTablePainter& Painter() { return *m_painter; }
    bool IsResultShowing() const override { return m_bResultShowing; }
    // The play in progress as the replayed commands left it.
    const TableRound& Round() const { return *this; }
    // The replay queue and its hold.
    const TableReplay& Replay() const { return *m_replay; }
    // The open prompt and its countdowns.
    const TablePrompts& Prompts() const { return *m_prompts; }

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;
    void OnMouse(const platform::MouseEvent& event) override;

private:
    friend class TableTestAccess;

    // qinvar16_wnd.cpp
    std::uint32_t LoadLayout();
    void OnDestroy();
    void ResetTableState();
    // Sets the packet's length into its header and sends it.
    void SendPacket(Packet* packet, std::uint32_t length);

    // qinvar16_wnd_restore.cpp
    void RestoreTable(const Packet& packet);

    // Parts.
    std::unique_ptr<TableDialogs> m_dialogs; // the window's own services
    TableServices* m_services;               // m_dialogs unless replaced
    TableSheets m_sheets;
    TableSounds m_sounds;
    TableOverlays m_overlays;
    CVoicePack m_voices;
    std::unique_ptr<CTablePainter> m_painter;
    std::unique_ptr<CTableAnimator> m_animator;
    // The replayed command handlers, made with the painter, and what they call of the window.
    class CommandCalls;
    std::unique_ptr<CommandCalls> m_commandCalls;
    std::unique_ptr<TableClaims> m_claims;
    std::unique_ptr<TableTurns> m_turns;
    std::unique_ptr<TableSeats> m_seats;
    std::unique_ptr<TablePrompts> m_prompts; // with the drag, which it starts
    std::unique_ptr<TableReplay> m_replay;   // with the families it replays to
    CDrawImage m_screen;                     // what the window shows
    TableButtons m_buttons; // with the options dialog, the information box, the waits
    CChatRichEdit m_chat;
    std::array<std::unique_ptr<CGifEx>, 4> m_seatAnimations;
    std::uint32_t m_failures = 0;
    float m_fGameSpeed = 1.0f;
    unsigned m_nCoreSpeedMs = kDefaultCoreSpeedMs;
    int m_nMaxChatInput = 80;

    // The hover and the tile drag.
    std::unique_ptr<TileDrag> m_drag; // made with the painter

    // Lifetime.
    bool m_bDestroying = false;
    platform::Window* m_pModalBox = nullptr;
};
