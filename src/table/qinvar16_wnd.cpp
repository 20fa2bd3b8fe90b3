// The game table: creation, skin, layout, painting, timers, buttons and the mouse.
#include "table/qinvar16_wnd.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "foundation/wait_with_messages.h"
#include "media/gif_ex.h"
#include "net/network_client.h"
#include "room/player_menu.h"
#include "room/seat_record.h"
#include "room/to_be_master_dlg.h"
#include "room/wait_session_dlg.h"
#include "skin/menu_xp.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/sound_effect.h"
#include "table/hand_ops.h"
#include "table/qinvar16_wnd_command_calls.h"
#include "table/table_animator.h"
#include "table/table_claims.h"
#include "table/table_dialogs.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "table/table_requests.h"
#include "table/table_seats.h"
#include "table/table_turns.h"
#include "table/tile_drag.h"
#include "texts/texts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr char kSection[] = "GamesScreen";
// What shows where the screen picture could not be made.
constexpr COLORREF kNoCanvasColour = RGB(0x1E, 0x5A, 0x36);
constexpr int kDefaultMaxChatInput = 80;

// Failure bits of LoadLayout, in creation order after the buttons' (0x1 to 0x8).
constexpr std::uint32_t kFailChat = 0x10;
constexpr std::uint32_t kFailScreen = 0x20;
constexpr std::uint32_t kFailTable = 0x40;
constexpr std::uint32_t kFailFirstAnimation = 0x80; // 0x80 to 0x400

bool OwnSeatPlaysAutomatically() {
    return g_Users[0].m_nAutoPlay != 0;
}

// The screen picture where it is dirty: the table picture with the overlays over it (none
// before the table picture is made).
void ComposeScreen(CDrawImage& screen, const CTablePainter* painter, const TableOverlays& overlays,
                   const CRect& dirty) {
    if (!screen.IsValid() || !painter) return;
    const CRect part(std::max(dirty.left, 0), std::max(dirty.top, 0),
                     std::min(dirty.right, CQinvar16Wnd::kWidth),
                     std::min(dirty.bottom, CQinvar16Wnd::kHeight));
    if (part.IsRectEmpty()) return;
    screen.Blt(&painter->Picture(), part.left, part.top, part.left, part.top, part.Width(),
               part.Height());
    overlays.Paint(screen, part);
}

} // namespace

CQinvar16Wnd::CQinvar16Wnd()
    : m_dialogs(std::make_unique<TableDialogs>(*this)), m_services(m_dialogs.get()),
      m_commandCalls(std::make_unique<CommandCalls>(*this)),
      m_buttons(*this, *this, *this, *m_commandCalls) {}

CQinvar16Wnd::~CQinvar16Wnd() {
    // What the window's end releases beyond this object (an open box, the boxes it shows, the seat
    // probe) goes with the object too.
    if (IsCreated()) OnDestroy();
}

// ---- Creation ----

bool CQinvar16Wnd::CreateScreen(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    m_bDestroying = false;

    m_sounds = TableSounds::Load();
    m_sheets = TableSheets::Load();
    m_nLeaveMode = kLeaveNone;
    const double speed = g_ConfigStore.GetFloat("System", "GameSpeed", 1.0);
    // A speed the store cannot mean (negative, not a number) plays at the normal pace.
    m_fGameSpeed =
        std::isfinite(speed) && speed >= 0.0 && speed < 1000.0 ? static_cast<float>(speed) : 1.0f;
    const int core = g_ConfigStore.GetInt("System", "CoreSpeed", kDefaultCoreSpeedMs);
    m_nCoreSpeedMs = core > 0 ? static_cast<unsigned>(core) : kDefaultCoreSpeedMs;
    m_nMaxChatInput = g_ConfigStore.GetInt("System", "MaxChatInput", kDefaultMaxChatInput);

    m_painter = std::make_unique<CTablePainter>(*this, g_Users, m_sheets);
    m_animator = std::make_unique<CTableAnimator>(*this, *m_painter, g_Users, m_voices);
    const TableCommandContext commands{*this, *m_painter, *m_animator, *this, *m_commandCalls};
    m_claims = std::make_unique<TableClaims>(commands);
    m_turns = std::make_unique<TableTurns>(commands);
    m_seats = std::make_unique<TableSeats>(commands, m_sheets);
    m_drag = std::make_unique<TileDrag>(*this, *m_painter, *m_animator, m_sheets, m_bArrangeCard);
    m_prompts = std::make_unique<TablePrompts>(commands, *this, *m_drag);
    m_replay = std::make_unique<TableReplay>(
        commands, TableReplay::Commands{*m_seats, *m_turns, *m_claims, *m_prompts},
        m_buttons.WaitBox());
    ResetTableState();

    m_failures = LoadLayout();
    ReportCreateFailure("Games Screen", m_failures);
    if (IsClosing()) return true; // the warning's own loop saw the table go

    m_bResultShowing = false;
    m_painter->MakeTableBackground();
    m_nGames = 0;
    InvalidateTable(CRect(0, 0, kWidth, kHeight));

    m_voices.Open(g_strProgramDir + "Voice/Computer.voc");
    SetOwnSeatAutoPlayProbe(&OwnSeatPlaysAutomatically);
    SetTimer(kTimerCountdown, kCountdownIntervalMs);
    SetTimer(kTimerCore, m_nCoreSpeedMs);
    return true;
}

void CQinvar16Wnd::ResetTableState() {
    m_bResultShowing = false;
    m_bMayDiscard = false;
    if (m_drag) m_drag->Reset();
    if (m_animator) m_animator->StopTipsHint();
    m_bLowPoints = false;
    m_llLowPoints = 0;
    m_dwRequiredPoints = 0;
    m_bAccountFlags = false;
    m_wHandSerial = 0;
    if (m_painter) m_painter->Forbidden() = ChowForbidden{};
    m_prompts->Reset();
    m_replay->Clear();
}

std::uint32_t CQinvar16Wnd::LoadLayout() {
    std::uint32_t mask = m_buttons.Create();

    const CRect chat = g_SkinIni.GetRect(kSection, "ChatAreaPosition", CRect());
    if (!chat.IsRectEmpty()) {
        if (m_chat.Create(*this, chat, kChatId))
            m_chat.Show(true);
        else
            mask |= kFailChat;
    }
    if (!m_screen.Create(kWidth, kHeight)) mask |= kFailScreen;
    if (!m_painter->Create()) mask |= kFailTable;

    for (int seat = 0; seat < 4; ++seat) {
        const CPoint panel = table_layout::kPanelPos[seat];
        const CRect& inside = table_layout::kPanelPicture;
        const CRect picture(panel.x + inside.left, panel.y + inside.top, panel.x + inside.right,
                            panel.y + inside.bottom);
        auto animation = std::make_unique<CGifEx>();
        if (animation->CreateChild(*this, picture, kDragPictureId + 1 + seat))
            m_seatAnimations[static_cast<std::size_t>(seat)] = std::move(animation);
        else
            mask |= kFailFirstAnimation << seat;
    }
    return mask;
}

// ---- Destruction ----

void CQinvar16Wnd::OnDestroy() {
    m_bDestroying = true;
    if (m_pModalBox && m_pModalBox->IsCreated())
        platform::PostMessage(m_pModalBox->Handle(),
                              platform::Message{platform::WM_COMMAND, platform::IDCANCEL, 0});
    m_pModalBox = nullptr;
    KillTimer(1022);
    KillTimer(kTimerCore);
    KillTimer(kTimerCountdown);
    KillTimer(kTimerPopupMenu);
    if (m_replay) m_replay->ClearQueue();
    m_claimOptions.reset();
    m_buttons.WaitBox().Close();
    m_buttons.CloseOptionDialog();
    // The window's own popups; services given instead may be gone with a derived object.
    m_dialogs->CloseActionBar();
    m_buttons.CloseInfoBox();
    m_dialogs->CloseDiceDialog();
    SetOwnSeatAutoPlayProbe(nullptr);
}

// ---- Painting ----

void CQinvar16Wnd::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    ComposeScreen(m_screen, m_painter.get(), m_overlays, dirty);
    PaintCanvas(surface, dirty, m_screen, kNoCanvasColour);
}

void CQinvar16Wnd::InvalidateTable(const CRect& rect) {
    if (m_bDestroying || !IsCreated()) return;
    // Dice left at rest over the table give way where the table picture is drawn again.
    if (m_painter) m_overlays.Repainted(m_painter->Picture(), rect);
    Invalidate(rect);
}

const CDrawImage& CQinvar16Wnd::GetTablePicture() const {
    return m_painter->Picture();
}

const CDrawImage& CQinvar16Wnd::GetScreenPicture() {
    ComposeScreen(m_screen, m_painter.get(), m_overlays, CRect(0, 0, kWidth, kHeight));
    return m_screen;
}

// ---- Timers and pauses ----

void CQinvar16Wnd::OnTimer(std::uint32_t id) {
    switch (id) {
    case kTimerCore:
        ProcessQueue();
        break;
    case kTimerCountdown:
        TickCountdowns();
        break;
    case kTimerPopupMenu:
        // The player menu ends itself after its time (TrackPlayerMenu's auto-close); no click
        // is made up for it, as a click would act on an open prompt.
        KillTimer(kTimerPopupMenu);
        break;
    default:
        break;
    }
}

bool CQinvar16Wnd::Pause(std::uint32_t ms) {
    WaitWithMessages(ms);
    return !IsClosing();
}

bool CQinvar16Wnd::PauseScaled(std::uint32_t ms) {
    // The speed is kept as a float: 0.7 is a hair below 0.7, and 300 ms would come out as
    // 209. A thousandth of a millisecond added before rounding toward zero keeps the pause the
    // store's decimal value means.
    const double scaled = static_cast<double>(ms) * static_cast<double>(m_fGameSpeed) + 0.001;
    const double limit = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    // Rounded toward zero.
    return Pause(scaled >= limit ? std::numeric_limits<std::uint32_t>::max()
                 : scaled > 0.0  ? static_cast<std::uint32_t>(scaled)
                                 : 0u);
}

// ---- What the table asks of the program ----

bool CQinvar16Wnd::IsOwnAutoPlay() const {
    return OwnSeatPlaysAutomatically();
}

void CQinvar16Wnd::PlayTableSound(SoundKind kind, const std::string& path) {
    if (path.empty()) return;
    PlayKindSound(kind, path);
}

void CQinvar16Wnd::StopTableSound(const std::string& path) {
    if (path.empty()) return;
    StopSoundFile(path);
}

CGifEx* CQinvar16Wnd::SeatAnimation(int seat) {
    if (seat < 0 || seat > 3) return nullptr;
    return m_seatAnimations[static_cast<std::size_t>(seat)].get();
}

void CQinvar16Wnd::SendPacket(Packet* packet, std::uint32_t length) {
    if (packet) m_services->SendRequest(WithLength(packet, length));
}

// ---- The screen's operations ----

void CQinvar16Wnd::AppendText(const std::string& line) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(line, 0, false, false, false, false, CChatRichEdit::kDefaultFace, 12, true);
}

void CQinvar16Wnd::UpdatePoints() {
    if (m_painter) m_painter->Panels().DrawSeatPanel(0);
}

int CQinvar16Wnd::SeatUserIds(std::uint16_t ids[4]) const {
    for (int seat = 0; seat < 4; ++seat)
        ids[seat] = g_Users[seat].m_wUserID;
    return 4;
}

void CQinvar16Wnd::LeaveTable(int mode) {
    m_buttons.WaitBox().Open(TopLevel());
    m_nLeaveMode = mode;
}

// ---- Messages ----

std::intptr_t CQinvar16Wnd::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::WM_CLOSE:
        return 0; // the main dialog closes the table
    case platform::WM_DESTROY:
        OnDestroy();
        break;
    case platform::WM_COMMAND: {
        const unsigned id = platform::LowWord(message.wParam);
        const unsigned code = platform::HighWord(message.wParam);
        if (code == BN_CLICKED && id >= static_cast<unsigned>(kOptionId) &&
            id <= static_cast<unsigned>(kTipsId)) {
            m_buttons.OnClick(static_cast<int>(id));
            return 0;
        }
        break;
    }
    case WM_APP_TABLE_POPUP_DONE:
        OnPopupResult(static_cast<unsigned>(message.wParam), message.lParam);
        return 0;
    case WM_APP_DRAG_MOVE:
        if (m_drag)
            m_drag->Move(CPoint(static_cast<std::int16_t>(message.lParam & 0xFFFF),
                                static_cast<std::int16_t>((message.lParam >> 16) & 0xFFFF)));
        return 0;
    default:
        break;
    }
    return CScreenWnd::OnMessage(message);
}

void CQinvar16Wnd::OnPopupResult(unsigned templateId, std::intptr_t value) {
    switch (templateId) {
    case kInfoBoxTemplate:
        m_buttons.CloseInfoBox();
        return;
    case kOptionTemplate:
        m_buttons.CloseOptionDialog(); // its own handler has returned
        if (value == 1 && !m_bArrangeCard && m_bPlayUnderWay) m_drag->SortOwnHand();
        return;
    case kActionBarTemplate:
        m_prompts->OnActionBarDone(value);
        return;
    default:
        return;
    }
}
// ---- The mouse ----

void CQinvar16Wnd::OnMouse(const platform::MouseEvent& event) {
    using platform::MouseAction;
    using platform::MouseButton;
    switch (event.action) {
    case MouseAction::Move:
        if (!m_drag) break;
        if (const std::optional<CPoint> to = m_drag->Hover(event.point, m_bMayDiscard))
            m_services->MovePointer(*to);
        break;
    case MouseAction::Down:
        if (event.button == MouseButton::Left) m_prompts->OnLButtonDown(event.point);
        if (event.button == MouseButton::Right) m_prompts->OnRButtonDown(event.point);
        break;
    case MouseAction::DoubleClick:
        // The hand arranged by hand is sorted by a double click on it.
        if (event.button == MouseButton::Right && m_bArrangeCard && m_drag &&
            table_layout::kOwnHandArea.PtInRect(event.point))
            m_drag->SortOwnHand();
        break;
    case MouseAction::Up:
        if (event.button == MouseButton::Right && m_drag && m_drag->IsDragging()) m_drag->End();
        break;
    default:
        break;
    }
}
