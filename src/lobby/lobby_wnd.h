// CLobbyWnd: the second screen of the main dialog. It shows the game server's tables as a
// scrolling grid, four cells a row and three rows at a time, each cell with the table's number,
// its picture by mode and state, the four seats with the seated players' pictures, a lock for a
// table with a password, the playing picture while a game runs and a note icon; beside it the
// server name, the number of players in the lobby, the player's own points, the stake of the
// table under the mouse, the lobby chat and the Exit button.
//
// The contents come from the lobby commands (LobbyState reads them): the window asks for them
// after its fade-in (WM_APP_ENUM_LOBBY, a wait box, a time-out that returns to the welcome
// screen) and after a cancelled join. A click on a seat asks to sit down (the password prompt
// first for a table that has one, the re-join guard for a table left a moment ago); the
// answer either switches to the waiting room or shows the server's refusal. A double click asks
// for a player's statistics or how far a table's game has come; a right click on a player
// opens the player menu. The idle countdown ends the session when the mouse rests too long.
//
// Every nested wait (the enumeration, the prompt, the boxes, the pauses of the join result and
// of Exit) may return with the window gone: nothing of it is touched then. While a join or the
// enumeration is pending the grid takes no clicks, and scrolling does not end that.
#pragma once

#include "lobby/lobby_boxes.h"
#include "lobby/lobby_controls.h"
#include "lobby/lobby_table_grid.h"
#include "lobby/rejoin_guard.h"
#include "lobby/screen_fade.h"
#include "media/dib.h"
#include "media/draw_image.h"
#include "platform/gfx/gdi.h"
#include "room/lobby_records.h"
#include "room/lobby_state.h"
#include "skin/bitmap_slider.h"
#include "skin/chat_rich_edit.h"
#include "skin/screen_wnd.h"
#include "skin/skin_button.h"
#include "skin/static_text.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMenuXP;

// The note box's end (wParam its template number 142, lParam 1 OK or 2 Cancel).
constexpr std::uint32_t WM_APP_LOBBY_POPUP_DONE = platform::WM_APP + 26;

class CLobbyWnd : public CScreenWnd {
public:
    static constexpr int kExitId = 2004;
    static constexpr int kServerNameId = 2005;
    static constexpr int kUserCountId = 2006;
    static constexpr int kScrollBarId = 2011;
    static constexpr int kPointsId = 2020;
    static constexpr int kChatId = 2021;

    static constexpr std::uint32_t kTimerIdle = 1003;
    static constexpr std::uint32_t kTimerFade = 1011;
    static constexpr std::uint32_t kTimerProgressQuery = 1013;
    static constexpr unsigned kFadeIntervalMs = 30;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailExit = 0x1;
    static constexpr std::uint32_t kFailChat = 0x2;
    static constexpr std::uint32_t kFailLabels = 0x4;
    static constexpr std::uint32_t kFailScrollBar = 0x8;
    static constexpr std::uint32_t kFailStuff = 0x10;
    static constexpr std::uint32_t kFailBackground = 0x20;
    static constexpr std::uint32_t kFailCanvas = 0x40;

    CLobbyWnd();
    ~CLobbyWnd() override;

    bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) override;
    int OnPacket(Packet* packet) override;
    void AppendChatLine(const std::string& text, COLORREF colour) override;
    void AppendText(const std::string& line) override;
    void UpdatePoints() override;
    bool HasLobbyContents() const override { return m_bHasContents; }

    // The re-join guard to keep, set before Create. It outlives this window: the main dialog
    // hands the same list to every lobby it makes, so that a table left for the lobby stays
    // closed for its wait. A lobby given none keeps its own.
    void UseRejoinGuard(std::shared_ptr<RejoinGuardList> guard) {
        if (guard) m_rejoinGuard = std::move(guard);
    }

    const LobbyTable* FindTable(int number) const;
    const LobbyUser* FindUser(std::uint16_t userId) const;

    // One table's cell drawn again when it is shown and the contents are there.
    void RedrawTable(int number);
    // The grid of tables, the hover frame and the stake panel.
    LobbyTableGrid& Grid() { return m_grid; }
    const LobbyTableGrid& Grid() const { return m_grid; }

    void BeginFadeIn();
    void BeginFadeOut();
    // The Exit button; forced by the idle countdown without the question.
    void OnExit();

    // For tests and the shell's tests.
    const LobbyState& GetState() const { return m_state; }
    bool IsBusy() const { return m_bBusy; }
    bool IsDataReady() const { return m_bDataReady; }
    bool IsFading() const { return m_fade.IsRunning(); }
    // Exit confirmed (or forced): the session ends and the screen fades out.
    bool IsExiting() const { return m_bExiting; }
    bool IsProgressQueryPending() const { return m_bProgressPending; }
    int GetIdleCounter() const { return m_nIdleCounter; }
    int GetIdleLimit() const { return m_nIdleLimit; }
    std::uint32_t GetFailureMask() const { return m_failures; }
    const CDrawImage& GetCanvas() const { return m_canvas; }
    const RejoinGuardList& GetRejoinGuard() const { return *m_rejoinGuard; }
    // The boxes open now: the wait boxes, the progress, the note, the modal box or prompt.
    const LobbyBoxes& Boxes() const { return m_boxes; }
    // The Exit button, the labels, the chat and the scroll bar.
    LobbyControls& Controls() { return m_controls; }
    // How long a progress query waits for its answer before another may be asked.
    void SetProgressQueryTimeout(unsigned ms) { m_nProgressTimeoutMs = ms; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;
    void OnMouse(const platform::MouseEvent& event) override;

    // A modal box (OK, or OK and Cancel) with a title; closes itself after autoClose seconds
    // when not 0. Returns IDOK or IDCANCEL; remembered as the open modal box while it shows.
    virtual int ShowMessageBox(const std::string& title, const std::string& text, bool okCancel,
                               int autoCloseSeconds);
    // The password prompt; true with the typed text when confirmed.
    virtual bool AskPassword(std::string& typed);
    // Tracks the player menu at a client point; the chosen command or 0.
    virtual int TrackPlayerMenu(CMenuXP& menu, CPoint at);

private:
    std::uint32_t CreateControls();
    void ShowControls(bool show);
    void OnDestroy();

    // Mouse and joining (lobby_wnd_join.cpp).
    void OnLButtonDown(CPoint point);
    void OnLButtonDblClk(CPoint point);
    void OnRButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnMouseWheel(int delta);
    bool RejoinGuardBlocks(int number);
    void SendJoin(int number, int seat);
    void OnJoinResult(const Packet& packet);

    // Packets, enumeration, fades, idle, exit (lobby_wnd_packets.cpp).
    void OnEnumLobby();
    void OnLobbyInfo(const Packet& packet);
    void OnTableProgress(const Packet& packet);
    void ApplyEffects(const LobbyEffects& effects);
    void ReturnToWelcome(int fadeInFlag);
    void OnIdleTick();
    void FadeStep();

    LobbyState m_state;
    std::shared_ptr<RejoinGuardList> m_rejoinGuard = std::make_shared<RejoinGuardList>();

    CDrawImage m_canvas;
    CImage* m_pBackground = nullptr; // the image cache's
    CImage* m_pStuff = nullptr;      // the image cache's
    LobbyControls m_controls;
    platform::Font m_font13;
    platform::Font m_font15;

    CScreenFade m_fade{*this, m_canvas, kTimerFade, kFadeIntervalMs, kWidth, kHeight};
    bool m_bControlsVisible = false;

    bool m_bDataReady = false;
    bool m_bHasContents = false;
    bool m_bBusy = true;
    bool m_bForcedExit = false;
    bool m_bProgressPending = false;
    bool m_bEnumerating = false;
    bool m_bExiting = false;
    bool m_bWelcomed = false;
    int m_nIdleLimit = 0;
    int m_nIdleCounter = 99;
    int m_nRejoinWait = 30;
    unsigned m_nProgressTimeoutMs = 10000;

    LobbyTableGrid m_grid{*this, m_state, m_canvas, m_controls.GetScrollBar(), m_font13, m_font15};

    LobbyBoxes m_boxes;

    std::uint32_t m_failures = 0;
};
