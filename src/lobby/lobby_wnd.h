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

class CInputPasswordDlg;
class CMenuXP;
class CMessageBoxDlg;
class CProgressDlg;
class CWaitDlg;
class CWaitSessionDlg;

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

    // The grid: 4 x 3 cells of 110 pixels on a 116-pixel pitch.
    static constexpr CRect kGridRect{149, 6, 609, 350};
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;
    static constexpr int kCellsShown = kColumns * kRows;
    static constexpr int kCellSize = 110;
    static constexpr int kCellPitch = 116;
    // Inside a cell.
    static constexpr CRect kSeatRects[4] = {
        {8, 13, 37, 61}, {75, 13, 104, 61}, {75, 67, 104, 115}, {8, 67, 37, 115}};
    static constexpr CRect kTablePictureRect{19, 31, 91, 91};
    static constexpr CRect kNoteIconRect{47, 15, 63, 31};
    // The stake panel of the table under the mouse.
    static constexpr CRect kStakePanel{49, 391, 113, 431};
    // The cell number: "%03d" in this colour.
    static constexpr COLORREF kNumberColour = 0x8700E6;
    static constexpr int kNoCell = 255;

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

    // The grid for the scroll bar's row (nothing when that row is drawn already, unless
    // forced), and one table's cell when it is shown.
    void RedrawTableGrid(bool force = false);
    void RedrawTable(int number);
    // The two numbers into the stake panel.
    void ShowTableStake(std::uint32_t base, std::uint32_t tai);
    // Draws table `number` into a 110 x 110 cell picture.
    void DrawTable(int number, CDib& cell) const;

    // The cell under a point (column and row, -1 when none) and its rectangle; the seat of a
    // cell under a point (-1 none).
    struct CellHit {
        int column = -1;
        int row = -1;
        CRect rect;
    };
    static CellHit HitTestTable(CPoint point);
    static int HitTestSeat(CPoint point, const CRect& cell);
    // The table number of a visible cell at the scroll row; 0 when above the highest table.
    int TableAt(int column, int row) const;
    int ScrollRow() const;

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
    int GetPromptTable() const { return m_nPromptTable; }
    int GetHoverCell() const { return m_nHoverCell; }
    const CRect& GetHoverFrame() const { return m_hoverFrame; }
    std::uint32_t GetFailureMask() const { return m_failures; }
    const CDrawImage& GetCanvas() const { return m_canvas; }
    const RejoinGuardList& GetRejoinGuard() const { return *m_rejoinGuard; }
    CWaitDlg* GetWaitDlg() const { return m_waitDlg.get(); }
    CWaitSessionDlg* GetWaitSessionDlg() const { return m_waitSession.get(); }
    CProgressDlg* GetProgressDlg() const { return m_progressDlg.get(); }
    CMessageBoxDlg* GetNoteBox() const { return m_noteBox.get(); }
    // The modal box or prompt open now (null when none).
    platform::Window* GetModalBox() const { return m_pModalBox; }
    CSkinButton& GetExitButton() { return m_btnExit; }
    CStaticEx& GetServerNameLabel() { return m_stcServerName; }
    CStaticEx& GetUserCountLabel() { return m_stcUserCount; }
    CStaticEx& GetPointsLabel() { return m_stcPoints; }
    CChatRichEdit& GetChat() { return m_chat; }
    CBitmapSlider& GetScrollBar() { return m_slider; }
    // How long a progress query waits for its answer before another may be asked.
    void SetProgressQueryTimeout(unsigned ms) { m_nProgressTimeoutMs = ms; }
    // Number of cells (or grids) composed so far.
    int GetCellsDrawn() const { return m_nCellsDrawn; }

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

    // Grid (lobby_wnd_grid.cpp).
    void DrawCell(int column, int row, int number);
    void SetHover(const CellHit& hit);
    void ClearHover();
    void DrawHoverFrame(const platform::PixelView& surface, const CRect& dirty) const;
    void UpdateScrollRange();
    void ScrollTo(int row);

    // Mouse and joining (lobby_wnd_join.cpp).
    void OnLButtonDown(CPoint point);
    void OnLButtonDblClk(CPoint point);
    void OnRButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnMouseWheel(int delta);
    void ShowNote(const std::string& note);
    bool RejoinGuardBlocks(int number);
    void SendJoin(int number, int seat);
    void OnJoinResult(const Packet& packet);
    void DestroyWaitSession();

    // Packets, enumeration, fades, idle, exit (lobby_wnd_packets.cpp).
    void OnEnumLobby();
    void OnLobbyInfo(const Packet& packet);
    void OnTableProgress(const Packet& packet);
    void ApplyEffects(const LobbyEffects& effects);
    void ClosePrompt(int table);
    void DestroyWaitDlg();
    void ReturnToWelcome(int fadeInFlag);
    void OnIdleTick();
    void FadeStep();
    void ShowUserCount();

    LobbyState m_state;
    std::shared_ptr<RejoinGuardList> m_rejoinGuard = std::make_shared<RejoinGuardList>();

    CDrawImage m_canvas;
    CImage m_cell;
    CImage* m_pBackground = nullptr; // the image cache's
    CImage* m_pStuff = nullptr;      // the image cache's
    CSkinButton m_btnExit;
    CStaticEx m_stcServerName;
    CStaticEx m_stcUserCount;
    CStaticEx m_stcPoints;
    CChatRichEdit m_chat;
    CBitmapSlider m_slider;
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

    CRect m_hoverFrame;
    int m_nHoverCell = kNoCell;
    int m_nHoverSeat = -1;
    int m_nHoverTable = -1;
    int m_nLastRow = -1;
    int m_nScrollRow = 0; // the row shown when there is no scroll bar
    std::uint32_t m_dwShownBase = 0, m_dwShownTai = 0;
    bool m_bStakeShown = false;

    platform::Window* m_pModalBox = nullptr;
    CInputPasswordDlg* m_pPrompt = nullptr;
    int m_nPromptTable = -1;
    std::unique_ptr<CWaitDlg> m_waitDlg;
    std::unique_ptr<CWaitSessionDlg> m_waitSession;
    std::unique_ptr<CProgressDlg> m_progressDlg;
    std::unique_ptr<CMessageBoxDlg> m_noteBox;

    std::uint32_t m_failures = 0;
    int m_nCellsDrawn = 0;
};
