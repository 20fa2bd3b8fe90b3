// CWaitWnd: the waiting room, the main dialog's screen 3. The user sits here after a join until
// the table master starts the game: the four seats with each player's picture, name and
// points, placed by chair relative to the user's own; the table number, base (Di) and Tai; the
// password and note marks; a chat area; and the buttons Exit, Option, Start (the master) and
// Master (the master's table settings). The server's waiting-room commands keep the seat
// records 1 to 3 up to date; 2007 hands over to the game table, 2253 (kicked) and Exit back to
// the lobby.
//
// Every modal run (the exit question, the new-master picture, the settings dialog, the kick
// notice, the player menu) may end with the screen gone: nothing of it is touched then. A
// player the server names twice keeps one record, and the user's own account never takes one
// of the records 1 to 3.
#pragma once

#include "lobby/wait_controls.h"
#include "lobby/wait_seats.h"
#include "media/draw_image.h"
#include "platform/gfx/gdi.h"
#include "room/player_menu.h"
#include "skin/screen_wnd.h"

#include <cstdint>
#include <memory>
#include <string>

class CMenuXP;
class CMessageBoxDlg;
class COptionDlg;
class CSessionSettingDlg;
class CToBeMasterDlg;
class CQinvarUser;
struct SeatEntryBody;

// The options dialog reports its end to the waiting room with this message (wParam its
// template number, lParam 1 OK or 2 Cancel).
constexpr std::uint32_t WM_APP_WAIT_POPUP_DONE = platform::WM_APP + 29;

class CWaitWnd : public CScreenWnd {
public:
    // The skin's section of the waiting room.
    static constexpr char kSkinSection[] = "WaitScreen";

    static constexpr int kExitId = 2000;
    static constexpr int kOptionId = 2001;
    static constexpr int kStartId = 2002;
    static constexpr int kDiId = 2003;
    static constexpr int kTaiId = 2004;
    static constexpr int kMasterId = 2005;
    static constexpr int kFirstAnimationId = 2006;
    static constexpr int kChatId = 1028;

    static constexpr std::uint32_t kTimerIdle = 1003;
    static constexpr std::uint32_t kTimerPopupMenu = 1024;
    static constexpr unsigned kIdleIntervalMs = 1000;
    static constexpr std::int32_t kIdleStart = 99;

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr CRect kTitleRect{285, 58, 285 + 77, 58 + 22};
    static constexpr CRect kLockRect{214, 54, 214 + 23, 54 + 25};
    static constexpr CRect kNoteRect{406, 54, 406 + 21, 54 + 25};
    static constexpr CRect kTableArea{208, 52, 208 + 226, 52 + 251};
    static constexpr CPoint kTablePicture{214, 80};
    static constexpr CRect kChatBand{0, 416, 640, 480};

    // Pieces of the ImageStuff picture.
    static constexpr CRect kStuffTable{0, 0, 213, 213};
    static constexpr CRect kStuffSeat{213, 0, 213 + 108, 170};
    static constexpr CRect kStuffMasterSeat{321, 0, 321 + 108, 170};
    static constexpr CRect kStuffLock{0, 213, 23, 213 + 25};
    static constexpr CRect kStuffNote{23, 213, 23 + 21, 213 + 25};

    // Player menu commands.
    static constexpr unsigned kMenuStats = kPlayerMenuStats;
    static constexpr unsigned kMenuAddFriend = kPlayerMenuAddFriend;
    static constexpr unsigned kMenuBlackList = kPlayerMenuBlackList;
    static constexpr unsigned kMenuStockIcon = kPlayerMenuStockIcon;
    static constexpr unsigned kMenuFaceDIY = kPlayerMenuFaceDIY;
    static constexpr unsigned kMenuUpload = kPlayerMenuUpload;

    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailExit = 0x2;
    static constexpr std::uint32_t kFailOption = 0x4;
    static constexpr std::uint32_t kFailStart = 0x8;
    static constexpr std::uint32_t kFailMaster = 0x10;
    static constexpr std::uint32_t kFailFont = 0x20;
    static constexpr std::uint32_t kFailDi = 0x40;
    static constexpr std::uint32_t kFailTai = 0x80;
    static constexpr std::uint32_t kFailChat = 0x100;
    static constexpr std::uint32_t kFailFirstAnimation = 0x200; // 0x200 to 0x1000
    static constexpr std::uint32_t kFailCanvas = 0x2000;
    static constexpr std::uint32_t kFailImageStuff = 0x4000;

    CWaitWnd();
    ~CWaitWnd() override;

    bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) override;
    int OnPacket(Packet* packet) override;
    void AppendChatLine(const std::string& text, COLORREF colour) override;
    void AppendText(const std::string& line) override;
    void UpdatePoints() override;

    std::intptr_t OnMessage(const platform::Message& message) override;

    // The parts: the seats and background drawn into the canvas, and the child controls.
    WaitSeats& Seats() { return m_seats; }
    const WaitSeats& Seats() const { return m_seats; }
    WaitControls& Controls() { return m_controls; }

    // For tests and the program's own checks.
    std::uint32_t GetFailureMask() const { return m_failures; }
    const CDrawImage& GetCanvas() const { return m_canvas; }
    std::int32_t GetIdleCounter() const { return m_nIdleCounter; }
    bool IsForcedExit() const { return m_bForcedExit; }
    // The options dialog opened from the waiting room, null while none is open.
    static COptionDlg* GetOptionDlg();

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;
    void OnMouse(const platform::MouseEvent& event) override;

    // What goes out to the server (the session's send; tests record it).
    virtual void SendRequest(Packet* packet);
    // The modal runs, one each; tests answer them.
    virtual int RunMessageBox(CMessageBoxDlg& box);
    virtual int RunSettingsDialog(CSessionSettingDlg& dialog);
    virtual void RunToBeMaster(CToBeMasterDlg& dialog);
    virtual int TrackPlayerMenu(CMenuXP& menu, CPoint screenPoint, unsigned autoCloseMs);
    // The modeless options dialog is made and shown; false when it cannot be.
    virtual bool OpenOptionDialog(COptionDlg& dialog);

private:
    std::uint32_t CreateControls();
    void OnDestroy();
    void OnCommand(int id);

    // Packets.
    void OnSeatList(const Packet& packet);
    void OnPlayerJoin(const Packet& packet);
    void OnPlayerLeave(const Packet& packet);
    void OnMasterChange(const Packet& packet);
    void OnTableNote(const Packet& packet);
    void OnTableStake(const Packet& packet);
    void OnChat(const Packet& packet);
    void OnIconChange(const Packet& packet);
    void OnGameBegin();
    void OnKicked(const Packet& packet);
    // Fills the record of the entry's player (his own when he sits already, else the first
    // free one of 1-3); the record's index, or -1 when the entry takes none.
    int FillRecord(const SeatEntryBody& entry);
    void HoldStart();
    bool IsMaster() const;

    // Buttons, menu and dialogs.
    void OnExit();
    void OnOption();
    void OnOptionClosed(std::uintptr_t templateId);
    void OnStart();
    void OnMaster();
    void OnRightButtonDown(CPoint point);
    void OnIdleTick();

    CDrawImage m_canvas;
    WaitControls m_controls;
    WaitSeats m_seats{*this, m_canvas, m_controls.BoldFont(), m_controls.Animations()};
    std::int32_t m_nIdleCounter = kIdleStart;
    bool m_bForcedExit = false;
    // The modal box now open (exit question, new-master picture), cancelled when the screen
    // goes.
    platform::Window* m_pModalBox = nullptr;
    std::uint32_t m_failures = 0;
};
