// The waiting room: creation, its controls, drawing and the messages it takes.
#include "lobby/wait_wnd.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "media/dc.h"
#include "media/image_cache.h"
#include "net/packet.h"
#include "room/option_dlg.h"
#include "room/seat_picture.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/wait_bodies.h"
#include "skin/dialog_button_skin.h"
#include "skin/format_big_number.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "texts/texts.h"

#include <cstdio>
#include <random>

namespace {

constexpr char kSection[] = "WaitScreen";
constexpr int kBoldHeight = 15;
constexpr int kBoldWeight = 700;
constexpr COLORREF kPointsColour = RGB(255, 0, 0);
constexpr COLORREF kTextColour = 0;
constexpr COLORREF kTableFrameColour = RGB(0xC8, 0xC8, 0xC8);
constexpr COLORREF kChatBandColour = RGB(255, 255, 255);
// What shows where the canvas could not be made.
constexpr COLORREF kNoCanvasColour = RGB(0x1E, 0x5A, 0x36);

// The seat frames' left-top corners by position; the picture, name and points follow inside.
constexpr CPoint kSeatCorner[4] = {{532, 170}, {532, 0}, {0, 0}, {0, 170}};
constexpr CSize kSeatSize{108, 170};
constexpr CSize kLineSize{100, 17};
constexpr CPoint kPictureOffset{4, 5};
constexpr int kNameOffset = 128;
constexpr int kPointsOffset = 147;

CRect SkinRect(const char* key) {
    return g_SkinIni.GetRect(kSection, key, CRect());
}

COLORREF SkinColour(const std::string& key) {
    return g_SkinIni.GetColor(kSection, key, CLR_NO_COLOR);
}

// The table's colour by its mode byte.
COLORREF ModeColour(std::uint8_t mode) {
    switch (mode) {
    case 0:
        return 0xFF5A00;
    case 1:
        return 0x118F00;
    case 2:
        return 0x00FCFF;
    case 3:
        return 0x001EFF;
    default:
        return 0;
    }
}

std::string Decimal(std::int64_t value) {
    return std::to_string(value);
}

} // namespace

CWaitWnd::CWaitWnd() = default;

CWaitWnd::~CWaitWnd() {
    // What the window's end releases beyond this object (an open box, the shared option dialog)
    // goes with the object too.
    if (IsCreated()) OnDestroy();
}

// ---- Geometry ----

int CWaitWnd::SeatPosition(std::uint8_t chair, std::uint8_t ownChair) {
    return (static_cast<int>(chair) - static_cast<int>(ownChair) + 8) % 4;
}

int CWaitWnd::PositionOfRecord(int record) {
    if (record == 0) return 0;
    if (record < 1 || record > 3) return -1;
    return SeatPosition(g_Users[record].m_byChair, g_Users[0].m_byChair);
}

int CWaitWnd::RecordAtPosition(int position) {
    if (position == 0) return 0;
    for (int record = 1; record <= 3; ++record)
        if (!g_Users[record].IsEmpty() && PositionOfRecord(record) == position) return record;
    return -1;
}

CRect CWaitWnd::SeatRect(int position) {
    const CPoint at = kSeatCorner[position & 3];
    return CRect(at.x, at.y, at.x + kSeatSize.cx, at.y + kSeatSize.cy);
}

CRect CWaitWnd::PictureRect(int position) {
    const CPoint at = kSeatCorner[position & 3];
    const int x = at.x + kPictureOffset.x, y = at.y + kPictureOffset.y;
    return CRect(x, y, x + kSeatPictureSize, y + kSeatPictureSize);
}

CRect CWaitWnd::NameRect(int position) {
    const CPoint at = kSeatCorner[position & 3];
    const int x = at.x + kPictureOffset.x, y = at.y + kNameOffset;
    return CRect(x, y, x + kLineSize.cx, y + kLineSize.cy);
}

CRect CWaitWnd::PointsRect(int position) {
    const CPoint at = kSeatCorner[position & 3];
    const int x = at.x + kPictureOffset.x, y = at.y + kPointsOffset;
    return CRect(x, y, x + kLineSize.cx, y + kLineSize.cy);
}

// ---- Creation ----

bool CWaitWnd::CreateScreen(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    m_nIdleCounter = kIdleStart;
    m_bForcedExit = false;
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> dark(0, 127), light(128, 255);
    // Both ranges lie within a colour channel's 0..255.
    const auto channel = [&random](std::uniform_int_distribution<int>& range) {
        return static_cast<std::uint8_t>(range(random));
    };
    m_crDark = RGB(channel(dark), channel(dark), channel(dark));
    m_crLight = RGB(channel(light), channel(light), channel(light));

    m_failures = CreateControls();
    ReportCreateFailure("Wait Screen", m_failures);
    if (IsClosing()) return true; // the warning's own loop saw the screen go

    SendRequest(MakeWaitEnter());
    SetTimer(kTimerIdle, kIdleIntervalMs);
    return true;
}

std::uint32_t CWaitWnd::CreateControls() {
    std::uint32_t mask = CreateButtons();

    platform::FontRequest bold;
    bold.face = DefaultFont() ? DefaultFont()->Request().face : platform::Font().Request().face;
    bold.height = kBoldHeight;
    bold.weight = kBoldWeight;
    m_boldFont = platform::Font(bold);

    mask |= CreateLabels();

    const CRect chat = SkinRect("ChatAreaPosition");
    if (!chat.IsRectEmpty()) {
        if (m_chat.Create(*this, chat, kChatId))
            m_chat.Show(true);
        else
            mask |= kFailChat;
    }
    for (int position = 0; position < 4; ++position) {
        CGifEx& animation = m_animations[static_cast<std::size_t>(position)];
        if (!animation.CreateChild(*this, PictureRect(position), kFirstAnimationId + position))
            mask |= kFailFirstAnimation << position;
    }
    if (!m_canvas.Create(kWidth, kHeight)) mask |= kFailCanvas;
    const std::string stuff = g_SkinIni.GetString(kSection, "ImageStuff", "");
    m_pImageStuff = stuff.empty() ? nullptr : theImageReader.GetImage(stuff);
    if (!m_pImageStuff) mask |= kFailImageStuff;

    DrawTitle();
    return mask;
}

std::uint32_t CWaitWnd::CreateButtons() {
    std::uint32_t mask = 0;
    struct ButtonSetup {
        CSkinButton& button;
        const char* name;
        int id;
        std::uint32_t failure;
        bool visible;
    };
    const bool master = IsMaster();
    const ButtonSetup buttons[] = {
        {m_btnExit, "Exit", kExitId, kFailExit, true},
        {m_btnOption, "Option", kOptionId, kFailOption, true},
        {m_btnStart, "Start", kStartId, kFailStart, master},
        {m_btnMaster, "Master", kMasterId, kFailMaster, master},
    };
    for (const ButtonSetup& b : buttons) {
        if (!b.button.Create(*this, CRect(), b.id)) {
            mask |= b.failure;
            continue;
        }
        const DialogButtonSkin skinned = SkinDialogButton(b.button, kSection, b.name);
        if (skinned == DialogButtonSkin::Failed) mask |= b.failure;
        b.button.Show(skinned == DialogButtonSkin::Skinned && b.visible);
    }
    return mask;
}

std::uint32_t CWaitWnd::CreateLabels() {
    std::uint32_t mask = 0;
    struct LabelSetup {
        CStaticEx& label;
        const char* name;
        int id;
        std::uint32_t failure;
        std::uint32_t value;
    };
    const LabelSetup labels[] = {
        {m_stcDi, "Di", kDiId, kFailDi, g_TableSettings.base},
        {m_stcTai, "Tai", kTaiId, kFailTai, g_TableSettings.tai},
    };
    for (const LabelSetup& l : labels) {
        const std::string name = l.name;
        const CRect place = SkinRect((name + "Position").c_str());
        if (place.IsRectEmpty()) continue;
        if (!l.label.Create(*this, place, l.id, Decimal(static_cast<std::int32_t>(l.value)))) {
            mask |= l.failure;
            continue;
        }
        const COLORREF text = SkinColour(name + "TextColor");
        const COLORREF back = SkinColour(name + "BackColor");
        l.label.SetTextColor(text, text, text);
        l.label.SetBackColor(back, back, back);
        l.label.SetTextFont(&m_boldFont);
        // A press on a label is a press on the room (the main window is dragged by it).
        l.label.SetMessageHook(&CStaticEx::ForwardLeftButtonDown);
        l.label.Show(true);
    }
    return mask;
}

CSkinButton& CWaitWnd::GetButton(int id) {
    switch (id) {
    case kOptionId:
        return m_btnOption;
    case kStartId:
        return m_btnStart;
    case kMasterId:
        return m_btnMaster;
    default:
        return m_btnExit;
    }
}

bool CWaitWnd::IsMaster() const {
    return g_Users[0].m_byMaster != 0;
}

void CWaitWnd::ShowMasterButtons(bool show) {
    if (m_btnStart.IsCreated()) {
        m_btnStart.Show(show);
        m_btnStart.Enable(show);
    }
    if (m_btnMaster.IsCreated()) {
        m_btnMaster.Show(show);
        m_btnMaster.Enable(show);
    }
}

// ---- Drawing ----

void CWaitWnd::RestoreFromBackground(const CRect& rect) {
    if (!m_canvas.IsValid()) return;
    if (m_background)
        m_canvas.Blt(m_background.get(), rect.left, rect.top, rect.left, rect.top, rect.Width(),
                     rect.Height());
    else
        m_canvas.FillRect(rect.left, rect.top, rect.Width(), rect.Height(), kNoCanvasColour);
}

void CWaitWnd::DrawTitle() {
    if (!m_canvas.IsValid()) return;
    m_background.reset(
        theImageReader.MakeWallpaper(kWidth, kHeight, WALLPAPER_AUTO, m_crDark, m_crLight, true));
    if (m_background && m_background->IsValid()) {
        CImage& back = *m_background;
        if (m_pImageStuff) {
            for (int position = 0; position < 4; ++position) {
                const CRect seat = SeatRect(position);
                back.BltTransparent(m_pImageStuff, seat.left, seat.top, kStuffSeat.left,
                                    kStuffSeat.top, kStuffSeat.Width(), kStuffSeat.Height(),
                                    CLR_SKIN_KEY);
            }
        }
        back.FillRect(kTableArea.left, kTableArea.top, kTableArea.Width(), kTableArea.Height(),
                      ModeColour(g_TableSettings.mode));
        back.FrameRect(kTableArea.left, kTableArea.top, kTableArea.Width(), kTableArea.Height(),
                       kTableFrameColour, 1);
        if (m_pImageStuff)
            back.BltTransparent(m_pImageStuff, kTablePicture.x, kTablePicture.y, kStuffTable.left,
                                kStuffTable.top, kStuffTable.Width(), kStuffTable.Height(),
                                CLR_SKIN_KEY);
        back.FillRect(kChatBand.left, kChatBand.top, kChatBand.Width(), kChatBand.Height(),
                      kChatBandColour);
        m_canvas.Paste(m_background.get(), 0, 0);
    } else {
        m_background.reset();
        m_canvas.Fill(kNoCanvasColour);
    }
    DrawMarks(false);

    char title[32];
    // "第 %003d 桌"
    std::snprintf(title, sizeof title, texts::kWaitTableTitleFormat,
                  static_cast<int>(g_TableSettings.number));
    m_canvas.DrawTextRect(m_boldFont, kTitleRect, title, kTextColour,
                          platform::DT_CENTER | platform::DT_SINGLELINE);
    DrawSeat(0, 0);
    Invalidate();
}

void CWaitWnd::DrawMarks(bool invalidate) {
    if (!m_canvas.IsValid()) return;
    struct Mark {
        const CRect& place;
        const CRect& piece;
        bool shown;
    };
    const Mark marks[] = {
        {kLockRect, kStuffLock, !g_TableSettings.password.empty()},
        {kNoteRect, kStuffNote, !g_TableSettings.note.empty()},
    };
    for (const Mark& m : marks) {
        RestoreFromBackground(m.place);
        if (m.shown && m_pImageStuff)
            m_canvas.BltTransparent(m_pImageStuff, m.place.left, m.place.top, m.piece.left,
                                    m.piece.top, m.piece.Width(), m.piece.Height(), CLR_SKIN_KEY);
        if (invalidate) Invalidate(m.place);
    }
}

void CWaitWnd::DrawSeat(int position, int record) {
    if (position < 0 || position > 3 || record < 0 || record > 3) return;
    if (!m_canvas.IsValid()) return;
    const CQinvarUser& user = g_Users[record];
    const CRect seat = SeatRect(position);
    // What the seat showed before (another player's name, a longer number) goes first.
    RestoreFromBackground(seat);
    if (m_pImageStuff) {
        const CRect& frame = user.m_byMaster ? kStuffMasterSeat : kStuffSeat;
        m_canvas.BltTransparent(m_pImageStuff, seat.left, seat.top, frame.left, frame.top,
                                frame.Width(), frame.Height(), CLR_SKIN_KEY);
    }
    m_canvas.DrawTextRect(m_boldFont, NameRect(position), user.m_strName, kTextColour,
                          platform::DT_CENTER | platform::DT_SINGLELINE);
    std::uint8_t unit = 0;
    m_canvas.DrawTextRect(m_boldFont, PointsRect(position),
                          FormatSignedBigNumber(user.m_llPoints, unit), kPointsColour,
                          platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    const CRect picture = PictureRect(position);
    DrawSeatPicture(m_canvas, picture.TopLeft(), user,
                    &m_animations[static_cast<std::size_t>(position)], picture);
    Invalidate();
}

void CWaitWnd::DrawRecord(int record) {
    if (record == 0) {
        DrawSeat(0, 0);
        return;
    }
    const int position = PositionOfRecord(record);
    // Another player cannot sit in the user's own chair: a server that says so draws nothing
    // over the user's seat.
    if (position <= 0) return;
    DrawSeat(position, record);
}

void CWaitWnd::PlaceSeat(std::uint32_t accountId) {
    if (accountId == g_Users[0].m_dwAccountID) {
        DrawSeat(0, 0);
        return;
    }
    for (int record = 1; record <= 3; ++record) {
        const CQinvarUser& user = g_Users[record];
        if (!user.IsEmpty() && user.m_dwAccountID == accountId) {
            DrawRecord(record);
            return;
        }
    }
}

void CWaitWnd::RedrawOtherSeats() {
    // Every seated player, computer players (who have no account id) too: the background
    // under them was drawn anew.
    for (int record = 1; record <= 3; ++record)
        if (!g_Users[record].IsEmpty()) DrawRecord(record);
}

void CWaitWnd::UpdatePoints() {
    if (!m_canvas.IsValid()) return;
    const CRect points = PointsRect(0);
    RestoreFromBackground(points);
    if (m_pImageStuff) {
        // The frame's own pixels under the number come back with it.
        const CRect& frame = g_Users[0].m_byMaster ? kStuffMasterSeat : kStuffSeat;
        const CRect seat = SeatRect(0);
        m_canvas.BltTransparent(
            m_pImageStuff, points.left, points.top, frame.left + points.left - seat.left,
            frame.top + points.top - seat.top, points.Width(), points.Height(), CLR_SKIN_KEY);
    }
    std::uint8_t unit = 0;
    m_canvas.DrawTextRect(m_boldFont, points, FormatSignedBigNumber(g_Users[0].m_llPoints, unit),
                          kPointsColour,
                          platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    Invalidate(points);
}

// ---- Chat ----

void CWaitWnd::AppendChatLine(const std::string& text, COLORREF colour) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(text, colour, false, true, true, false, CChatRichEdit::kDefaultFace, 12,
                      true);
}

void CWaitWnd::AppendText(const std::string& line) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(line, 0, false, false, false, false, CChatRichEdit::kDefaultFace, 12, true);
}

// ---- Messages ----

std::intptr_t CWaitWnd::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::WM_CLOSE:
        return 0;
    case platform::WM_DESTROY:
        OnDestroy();
        break;
    case platform::WM_COMMAND: {
        const unsigned id = platform::LowWord(message.wParam);
        const unsigned code = platform::HighWord(message.wParam);
        if (code == BN_CLICKED && id >= kExitId && id <= kMasterId) {
            OnCommand(static_cast<int>(id));
            return 0;
        }
        break;
    }
    case WM_APP_WAIT_POPUP_DONE:
        OnOptionClosed(message.wParam);
        return 0;
    default:
        break;
    }
    return CScreenWnd::OnMessage(message);
}

void CWaitWnd::OnCommand(int id) {
    switch (id) {
    case kExitId:
        OnExit();
        break;
    case kOptionId:
        OnOption();
        break;
    case kStartId:
        OnStart();
        break;
    case kMasterId:
        OnMaster();
        break;
    default:
        break;
    }
}

void CWaitWnd::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    PaintCanvas(surface, dirty, m_canvas, kNoCanvasColour);
}

void CWaitWnd::OnMouse(const platform::MouseEvent& event) {
    if (event.action == platform::MouseAction::Move) {
        m_nIdleCounter = g_TableSettings.idleLimit;
        return;
    }
    if (event.action != platform::MouseAction::Down) return;
    if (event.button == platform::MouseButton::Right) {
        OnRightButtonDown(event.point);
        return;
    }
    if (event.button == platform::MouseButton::Left && m_forwardMouse)
        m_forwardMouse(*this, platform::WM_LBUTTONDOWN, event.keys,
                       platform::MakeLParam(event.point.x, event.point.y));
}
