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

#include "media/draw_image.h"
#include "media/gif_ex.h"
#include "platform/gfx/gdi.h"
#include "room/player_menu.h"
#include "skin/chat_rich_edit.h"
#include "skin/screen_wnd.h"
#include "skin/skin_button.h"
#include "skin/static_text.h"

#include <array>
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

    void DrawTitle();
    // Draws record `record` at seat position `position` (both 0-3, else nothing).
    void DrawSeat(int position, int record);
    // Draws the seat of the player with this account id where he sits; nothing when no record
    // holds it.
    void PlaceSeat(std::uint32_t accountId);

    // (chair - own chair) mod 4.
    static int SeatPosition(std::uint8_t chair, std::uint8_t ownChair);
    // The position record `record` is drawn at (0 for the user's own record).
    static int PositionOfRecord(int record);
    // The record drawn at a position; -1 when none of the records 1-3 sits there.
    static int RecordAtPosition(int position);
    static CRect SeatRect(int position);
    static CRect PictureRect(int position);
    static CRect NameRect(int position);
    static CRect PointsRect(int position);

    std::intptr_t OnMessage(const platform::Message& message) override;

    // For tests and the program's own checks.
    std::uint32_t GetFailureMask() const { return m_failures; }
    const CDrawImage& GetCanvas() const { return m_canvas; }
    const CImage* GetBackground() const { return m_background.get(); }
    CSkinButton& GetButton(int id);
    CStaticEx& GetDiLabel() { return m_stcDi; }
    CStaticEx& GetTaiLabel() { return m_stcTai; }
    CChatRichEdit& GetChat() { return m_chat; }
    CGifEx& GetAnimation(int position) { return m_animations[static_cast<std::size_t>(position)]; }
    std::int32_t GetIdleCounter() const { return m_nIdleCounter; }
    bool IsForcedExit() const { return m_bForcedExit; }
    COLORREF GetDarkColour() const { return m_crDark; }
    COLORREF GetLightColour() const { return m_crLight; }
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
    std::uint32_t CreateButtons();
    std::uint32_t CreateLabels();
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
    void DrawRecord(int record);
    void RedrawOtherSeats();
    void HoldStart();
    bool IsMaster() const;
    void ShowMasterButtons(bool show);
    void DrawMarks(bool invalidate);
    void RestoreFromBackground(const CRect& rect);

    // Buttons, menu and dialogs.
    void OnExit();
    void OnOption();
    void OnOptionClosed(std::uintptr_t templateId);
    void OnStart();
    void OnMaster();
    void OnRightButtonDown(CPoint point);
    void OnIdleTick();

    CDrawImage m_canvas;
    std::unique_ptr<CImage> m_background;
    CImage* m_pImageStuff = nullptr; // the picture cache's
    CSkinButton m_btnExit, m_btnOption, m_btnStart, m_btnMaster;
    CStaticEx m_stcDi, m_stcTai;
    CChatRichEdit m_chat;
    std::array<CGifEx, 4> m_animations;
    platform::Font m_boldFont;
    COLORREF m_crDark = 0, m_crLight = 0;
    std::int32_t m_nIdleCounter = kIdleStart;
    bool m_bForcedExit = false;
    // The modal box now open (exit question, new-master picture), cancelled when the screen
    // goes.
    platform::Window* m_pModalBox = nullptr;
    std::uint32_t m_failures = 0;
};
