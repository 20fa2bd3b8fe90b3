/*
 * Runs the login screen: it builds the account and password fields, the server list and two
 * buttons from the skin file, keeps the list current and hands a login to the screen host. The
 * list starts from the cache or a built-in entry; a one-shot timer then makes the first query,
 * whose answer arrives as a window message and starts the repeating refresh. List box items point
 * into m_entries, so the two must change together. Queries, logins and dialogs let messages
 * through while they wait, so IsClosing is checked afterwards. Fades advance on a timer and end by
 * showing the controls or asking for the lobby.
 */
#include "lobby/welcome_wnd.h"

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "foundation/system_info.h"
#include "foundation/wait_with_messages.h"
#include "lobby/login_text.h"
#include "lobby/server_list_sources.h"
#include "media/dc.h"
#include "media/window_capture.h"
#include "net/packet.h"
#include "skin/dialog_button_skin.h"
#include "skin/message_box_dlg.h"
#include "skin/route_url.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/sound_effect.h"
#include "skin/system_message_dlg.h"
#include "texts/texts.h"

#include <utility>

namespace {

constexpr char kWelcomeSection[] = "WelcomeScreen";
// The first query waits for the loop, so the screen shows before the list server answers.
constexpr std::uint32_t kTimerFirstQuery = 1012;
// The pause between a good login and the fade to the lobby.
constexpr std::uint32_t kFadeOutDelayMs = 800;
// Below this clock the fades are skipped.
constexpr int kSlowMachineMhz = 1001;
constexpr int kListFontHeight = 12;
constexpr int kListFontWeight = 100;
constexpr char kPasswordMask = '#';
// What shows where the background picture is missing.
constexpr COLORREF kBackgroundColour = RGB(0x1E, 0x5A, 0x36);

using texts::kBadLoginText;
using texts::kErrorTitle;
using texts::kRegisterTitle;

// A missing key gives a default rectangle. The functions that create controls take an empty one to
// mean that the skin leaves the control out, which is not a failure.
CRect WelcomeSkinRect(const char* key) {
    return g_SkinIni.GetRect(kWelcomeSection, key, CRect());
}

// CLR_NO_COLOR stands for a key the skin does not set.
COLORREF SkinColour(const char* key) {
    return g_SkinIni.GetColor(kWelcomeSection, key, CLR_NO_COLOR);
}

// The registration page: a system-message window showing a web page at 700 x 500.
class RegistrationPage : public CSystemMessageDlg {
public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 500;
    using CSystemMessageDlg::CSystemMessageDlg;

protected:
    // The base class sets the window up first, then the size is replaced. A window at left 100,
    // top 50 becomes 100, 50, 800, 550; centring has to follow the move because it depends on the
    // new size.
    bool OnInitDialog() override {
        CSystemMessageDlg::OnInitDialog();
        // The base set-up may leave no window, and then there is nothing to move.
        if (!IsCreated()) return true;
        const CRect at = GetWindowRect();
        Move(CRect(at.left, at.top, at.left + kWidth, at.top + kHeight));
        CenterWindow();
        return true;
    }
};

// The icon is not compared, so a server whose icon changed still counts as the same one and stays
// selected.
bool SameServer(const ServerListEntry& a, const ServerListEntry& b) {
    return a.host == b.host && a.port == b.port && a.description == b.description;
}

} // namespace

// Shared ownership lets QueryServerList hold its own reference to the client through a wait that
// may outlast the screen.
CWelcomeWnd::CWelcomeWnd() : m_listClient(std::make_shared<CNetworkISClient>()) {}

CWelcomeWnd::~CWelcomeWnd() = default;

bool CWelcomeWnd::CreateScreen(platform::Window& parent, const CRect& rect, int controlId) {
    // The order matters: the notify target needs the window's handle, and the cached list needs
    // the list box that CreateControls makes. Control failures are reported as a bit mask but do
    // not fail the screen; only a missing window does.
    if (!CreateChild(parent, rect, controlId)) return false;
    m_listClient->SetNotifyWindow(Handle(), WM_APP_SERVERLIST);
    m_failures = CreateControls();
    ReportCreateFailure("Welcome Screen", m_failures);
    LoadCachedServerList();
    SetTimer(kTimerFirstQuery, 1);
    return true;
}

std::uint32_t CWelcomeWnd::CreateControls() {
    // The controls come before the fade or ShowControls below, which act on controls that exist.
    // Each helper returns its own failure bits, and they are joined so that one failure does not
    // hide another.
    std::uint32_t mask = CreateEdits() | CreateServerList() | CreateButtons();
    const std::string background = g_SkinIni.GetString(kWelcomeSection, "WelcomeBmp", "");
    if (background.empty() || !m_background.LoadBmp(g_Pack.GetFile(background))) mask |= 0x1;
    if (!m_canvas.Create(kWidth, kHeight)) mask |= kFailCanvas;

    // A non-zero start parameter asks for a fade-in, and the controls then appear when it ends.
    // Otherwise the canvas gets its final picture at once, or the plain colour if the picture is
    // missing.
    if (m_nStartParameter != 0) {
        BeginFadeIn();
    } else {
        if (m_background.IsValid())
            m_canvas.Paste(&m_background, 0, 0);
        else if (m_canvas.IsValid())
            m_canvas.Fill(kBackgroundColour);
        ShowControls(true);
    }
    return mask;
}

std::uint32_t CWelcomeWnd::CreateEdits() {
    std::uint32_t mask = 0;
    struct EditSetup {
        CEditEx& edit;
        const char* position;
        const char* prefix;
        int id;
        std::uint32_t failure;
        const std::string& text;
    };
    // Each row ties an edit field to its skin keys, control id, failure bit and remembered text,
    // so both fields go through the same loop.
    const EditSetup edits[] = {
        {m_editAccount, "AccountPosition", "Account", kAccountId, kFailAccount, g_strAccount},
        {m_editPassword, "PasswordPosition", "Password", kPasswordId, kFailPassword, g_strPassword},
    };
    for (const EditSetup& e : edits) {
        const CRect place = WelcomeSkinRect(e.position);
        // A field without a place in the skin is left out and sets no failure bit. Later code
        // therefore checks IsCreated before using it.
        if (place.IsRectEmpty()) continue;
        if (!e.edit.Create(*this, place, e.id)) {
            mask |= e.failure;
            continue;
        }
        const std::string prefix = e.prefix;
        // Colour keys are built from the prefix: "Account" and "NormalTextColor" give
        // "AccountNormalTextColor".
        e.edit.SetTextColor(SkinColour((prefix + "NormalTextColor").c_str()),
                            SkinColour((prefix + "OverTextColor").c_str()));
        e.edit.SetBackColor(SkinColour((prefix + "NormalBackColor").c_str()),
                            SkinColour((prefix + "OverBackColor").c_str()));
        if (const platform::Font* font = DefaultFont()) e.edit.SetFont(*font);
        e.edit.SetHoverColors(true);
        e.edit.SetLimit(true, kLoginEditLimit);
        // The row is recognised by the address of its field, so only the password is masked.
        if (&e.edit == &m_editPassword) e.edit.SetPasswordMode(true, kPasswordMask);
        e.edit.SetText(e.text);
    }
    return mask;
}

std::uint32_t CWelcomeWnd::CreateServerList() {
    platform::FontRequest wanted;
    // Takes the face of the default font, or that of a plain platform font when there is no
    // default; height and weight are fixed for the list.
    wanted.face = DefaultFont() ? DefaultFont()->Request().face : platform::Font().Request().face;
    wanted.height = kListFontHeight;
    wanted.weight = kListFontWeight;
    m_listFont = platform::Font(wanted);

    const CRect place = WelcomeSkinRect("ServerListBoxPosition");
    if (place.IsRectEmpty()) return 0;
    if (!m_listServers.Create(*this, place, kServerListId)) return kFailServerList;
    m_listServers.SetFont(m_listFont);
    // The choice shows on the text; the icon keeps the list's colour.
    m_listServers.SetHighlightMode(1, false);
    const COLORREF back = SkinColour("ServerListBackColor");
    // Only values below CLR_NO_COLOR are applied, so a key that is not set leaves the list's own
    // background.
    if (back < CLR_NO_COLOR) m_listServers.SetBkColor(back);
    const std::string icons = g_SkinIni.GetString(kWelcomeSection, "ServerIcon", "");
    // The list box already exists at this point and goes on working without icons. The failure bit
    // only reports the missing picture.
    if (icons.empty() || !m_serverIcons.Load(g_Pack.GetFile(icons), kIconWidth, CLR_SKIN_KEY))
        return kFailServerList;
    m_listServers.SetImageList(&m_serverIcons);
    return 0;
}

std::uint32_t CWelcomeWnd::CreateButtons() {
    std::uint32_t mask = 0;
    struct ButtonSetup {
        CSkinButton& button;
        const char* name;
        int id;
        std::uint32_t createFailure, skinFailure;
    };
    const ButtonSetup buttons[] = {
        {m_btnConnect, "Connect", kConnectId, kFailConnectCreate, kFailConnectSkin},
        {m_btnNewUser, "NewUser", kNewUserId, kFailNewUserCreate, kFailNewUserSkin},
    };
    for (const ButtonSetup& b : buttons) {
        // The key is the button's name with "Position" added, such as "ConnectPosition". An empty
        // place skips the button without a failure bit.
        if (WelcomeSkinRect((std::string(b.name) + "Position").c_str()).IsRectEmpty()) continue;
        if (!b.button.Create(*this, CRect(), b.id)) {
            mask |= b.createFailure;
            continue;
        }
        // Creation and skinning have separate failure bits. Only the result Failed sets the skin
        // bit, and the button is kept either way.
        if (SkinDialogButton(b.button, kWelcomeSection, b.name) == DialogButtonSkin::Failed)
            mask |= b.skinFailure;
        b.button.Show(false); // shown with the other controls
    }
    return mask;
}

// Skips controls that the skin left out or that failed to be created, and records the state in
// m_bControlsVisible.
void CWelcomeWnd::ShowControls(bool show) {
    platform::Window* controls[] = {&m_editAccount, &m_editPassword, &m_listServers, &m_btnConnect,
                                    &m_btnNewUser};
    for (platform::Window* control : controls)
        if (control->IsCreated()) control->Show(show);
    m_bControlsVisible = show;
}

// Covers the two buttons and the server list. The edit fields are not touched, so they keep their
// state during a login.
void CWelcomeWnd::EnableForm(bool enable) {
    if (m_btnConnect.IsCreated()) m_btnConnect.Enable(enable);
    if (m_btnNewUser.IsCreated()) m_btnNewUser.Enable(enable);
    if (m_listServers.IsCreated()) m_listServers.Enable(enable);
}

std::string CWelcomeWnd::GetAccount() const {
    return m_editAccount.IsCreated() ? m_editAccount.GetText() : std::string();
}

// ---- The server list ----

void CWelcomeWnd::LoadCachedServerList() {
    // An empty cache is replaced by the single built-in entry, so the user has a server to choose
    // even if the list server never answers.
    std::vector<ServerListEntry> entries = ReadServerCache(g_UserStore);
    if (entries.empty()) entries.push_back(BuiltInServerEntry());
    ShowServers(std::move(entries));
}

void CWelcomeWnd::ShowServers(std::vector<ServerListEntry> entries) {
    // The list box's items point into the entries: the choice is copied and the items go
    // before the entries are replaced.
    std::optional<ServerListEntry> chosen;
    if (m_listServers.IsCreated()) {
        if (const int sel = m_listServers.GetCurSel(); sel >= 0) {
            // The item's pointer may be null, and then no choice is carried over.
            if (const auto* entry =
                    static_cast<const ServerListEntry*>(m_listServers.GetItemDataPtr(sel)))
                chosen = *entry;
        }
        m_listServers.ResetContent();
    }
    m_entries = std::move(entries);
    // Servers from the profile file follow whichever list was passed in, whether cached or fresh.
    // They are added here, after the cache was written, so they do not end up in it.
    for (ServerListEntry& entry : ReadCustomServers(ProfileFilePath()))
        m_entries.push_back(std::move(entry));
    FillServerListBox(chosen);
}

void CWelcomeWnd::FillServerListBox(const std::optional<ServerListEntry>& chosen) {
    if (!m_listServers.IsCreated()) return;
    m_listServers.ResetContent();
    // The server the user chose stays chosen when the new list still has it.
    int select = 0;
    bool found = false;
    // Taken by reference because the address of the element in m_entries is stored in the item.
    // Adding to the vector afterwards could move the elements and leave those pointers dangling.
    for (ServerListEntry& entry : m_entries) {
        const int index =
            m_listServers.AddItem(FormatServerListLine(entry), entry.icon, kItemHeight);
        // An entry that could not be added has no row. The index therefore comes from AddItem and
        // not from counting entries.
        if (index < 0) continue;
        m_listServers.SetItemDataPtr(index, &entry);
        // The first match wins if a server is listed twice. If the chosen server was in row 2 and
        // the new list has it second, row 1 is selected; if it is gone, row 0 is.
        if (!found && chosen && SameServer(entry, *chosen)) {
            select = index;
            found = true;
        }
    }
    if (m_listServers.GetCount() > 0) m_listServers.SetCurSel(select);
}

void CWelcomeWnd::QueryServerList() {
    if (m_bQuerying) return; // the query under way answers for this one too
    const ListServerEndpoint endpoint = ListServerAddress(ProfileFilePath(), g_ConfigStore);
    std::string ip = ResolveHostIP(endpoint.host);
    // A host name that does not resolve is replaced by the fixed address, so the query still has
    // somewhere to go.
    if (ip.empty()) ip = kListServerFallbackIp;

    // The wait dispatches messages: the screen may be gone when it returns.
    const std::shared_ptr<CNetworkISClient> client = m_listClient;
    // Set before the wait, because a refresh timer or a double click handled during it would
    // otherwise start a second query on the same client.
    m_bQuerying = true;
    ++m_nQueries;
    const bool answered =
        client->QueryServerList(ip, endpoint.port, ListServerTimeout(g_ConfigStore));
    if (IsClosing()) return;
    m_bQuerying = false;
    // An answered query needs nothing more here: its list is shown by OnServerListReply. Without
    // an answer the cached list is shown again.
    if (!answered) LoadCachedServerList();
}

void CWelcomeWnd::OnServerListReply(std::uintptr_t code, std::intptr_t lParam) {
    if (code == kNotifyClosed) {
        // A closed connection keeps the list that is already shown; the cache is read only when
        // there is none.
        if (m_entries.empty()) LoadCachedServerList();
        return;
    }
    // lParam is read as a packet for this code alone and is left untouched for others.
    if (code != NET_SERVER_LIST) return;
    const PacketPtr packet(reinterpret_cast<Packet*>(lParam));
    if (!packet) return;
    ServerListReply reply = ParseServerList(packet->Bytes(), packet->Length());
    // Started before the entries are looked at, so an empty reply is still followed by another
    // query later.
    StartRefreshTimer();
    if (reply.entries.empty()) {
        LoadCachedServerList();
        return;
    }
    // A list cut short is shown, but the cache keeps the last whole one.
    if (reply.complete) WriteServerCache(g_UserStore, reply.entries);
    // The entries are moved away here, so the cache has to be written from them first.
    ShowServers(std::move(reply.entries));
}

void CWelcomeWnd::StartRefreshTimer() {
    if (IsFading() && !m_fade.IsFadeIn()) return; // leaving: no more refreshes
    SetTimer(kTimerRefresh, ListRefreshPeriod(g_ConfigStore));
    // Tells OnConnect whether there is a refresh to take up again after a login.
    m_bRefreshRunning = true;
}

// ---- The form ----

void CWelcomeWnd::OnConnect() {
    // The checks run in order: both texts, a selected row, its entry, then the host. Bad text or
    // no selection shows an error box, while the last two return quietly. A field that was not
    // created counts as empty text.
    const std::string account = m_editAccount.IsCreated() ? m_editAccount.GetText() : "";
    const std::string password = m_editPassword.IsCreated() ? m_editPassword.GetText() : "";
    if (!IsAcceptedLoginText(account) || !IsAcceptedLoginText(password)) {
        ShowFormError(kBadLoginText);
        return;
    }
    const int sel = m_listServers.IsCreated() ? m_listServers.GetCurSel() : -1;
    if (sel < 0) {
        ShowFormError(texts::kNoServerChosen);
        return;
    }
    const auto* chosen = static_cast<const ServerListEntry*>(m_listServers.GetItemDataPtr(sel));
    if (!chosen) return;
    // A copy: a refresh during the login's wait rebuilds the list.
    const ServerListEntry entry = *chosen;
    CScreenHost* host = ScreenHost();
    if (!host) return;

    // Disabled only after the checks have passed, so the early returns above leave the form
    // usable.
    EnableForm(false);
    // No refresh while the login waits: its own wait would hold the login's cancel back.
    const bool refreshing = m_bRefreshRunning;
    // The timer is stopped for the login, while the local copy of the flag remembers that it was
    // running.
    KillTimer(kTimerRefresh);
    m_bRefreshRunning = false;
    const bool started = host->Login(account, password, entry.description, entry.host, entry.port);
    if (IsClosing()) return;
    // Refreshing resumes only if it ran before and no fade is under way. After a started login the
    // form stays disabled; a refused one enables it for another try.
    if (refreshing && !IsFading()) StartRefreshTimer();
    if (!started) EnableForm(true);
}

void CWelcomeWnd::ShowFormError(const std::string& text) {
    PlayKindSound(kSoundEffect, SkinSoundPath("Error"));
    CMessageBoxDlg box(CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kPlainBody, TopLevel());
    box.m_strTitle = kErrorTitle;
    box.m_strMessage = text;
    // Modal, so the caller goes on only after the user has closed the box.
    box.DoModal();
}

void CWelcomeWnd::OnNewUser() {
    ShowRegistration();
    if (IsClosing()) return;
    // The two fields are treated differently. A remembered account replaces the text in its field,
    // while an empty one leaves what was typed. The password field is cleared when no password is
    // remembered and otherwise left alone.
    if (!g_strAccount.empty() && m_editAccount.IsCreated()) m_editAccount.SetText(g_strAccount);
    if (g_strPassword.empty() && m_editPassword.IsCreated()) m_editPassword.SetText("");
}

void CWelcomeWnd::ShowRegistration() {
    RegistrationPage page(CSystemMessageDlg::kWebMode, TopLevel());
    page.m_strTitle = kRegisterTitle;
    page.m_strMessage = RouteUrl(kRouteRegister);
    page.DoModal();
}

// ---- Fades ----

void CWelcomeWnd::BeginFadeIn() {
    // With nothing to fade, no fade step would ever show the controls, so they are shown here.
    if (!m_canvas.IsValid() || !m_background.IsValid()) {
        if (m_canvas.IsValid()) m_canvas.Fill(kBackgroundColour);
        ShowControls(true);
        return;
    }
    // The fade gets an image of its own, because FadeStep needs m_background again for the final
    // picture.
    m_fade.Start(std::make_unique<CImage>(&m_background), true);
}

void CWelcomeWnd::BeginFadeOut() {
    // A second call during the fade-out is ignored, so the lobby is not asked for twice. A fade-in
    // does not block it.
    if (IsFading() && !m_fade.IsFadeIn()) return;
    m_bLeaving = true;
    KillTimer(kTimerRefresh);
    m_bRefreshRunning = false;
    CScreenHost* host = ScreenHost();
    const int mhz = host ? host->ProcessorMhz() : 0;
    // A clock of 0 means the speed is unknown and does not skip the fade. At 1000 the lobby is
    // asked for at once; at 1001 the fade runs.
    if (mhz > 0 && mhz < kSlowMachineMhz) {
        AskForLobby(0);
        return;
    }
    WaitWithMessages(kFadeOutDelayMs);
    if (IsClosing()) return;
    if (IsFading()) {
        // A fade-in still running ends here; the fade-out starts from what it shows.
        m_fade.Stop();
    }
    // Captured before the controls are hidden, so they are part of the picture that fades out.
    std::unique_ptr<CImage> snapshot(CaptureWindow(this));
    if (!snapshot || !m_canvas.IsValid()) {
        // Nothing to fade: the lobby comes at once rather than never.
        AskForLobby(0);
        return;
    }
    ShowControls(false);
    m_fade.Start(std::move(snapshot), false);
}

void CWelcomeWnd::FadeStep() {
    // Step gives true once the fade has finished; until then there is nothing else to do on a
    // tick.
    if (!m_fade.Step()) return;
    if (m_fade.IsFadeIn()) {
        // The finished fade-in leaves the full background on the canvas before the controls appear
        // over it.
        m_canvas.Paste(&m_background, 0, 0);
        ShowControls(true);
        Invalidate();
        return;
    }
    // Passes 1 because a fade-out was shown, where the paths that skip the fade pass 0.
    AskForLobby(1);
}

void CWelcomeWnd::AskForLobby(int fadeInFlag) {
    if (CScreenHost* host = ScreenHost()) host->RequestScreen(kScreenLobby, fadeInFlag);
}

// ---- Messages ----

std::intptr_t CWelcomeWnd::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::WM_CLOSE:
        // Swallowed, so a close message does not reach the base class and cannot take the screen
        // down.
        return 0;
    case platform::WM_DESTROY:
        OnDestroy();
        // Breaks rather than returns, so the base class also handles the destruction.
        break;
    case platform::WM_COMMAND: {
        // The low word holds the control's id and the high word its notification code. Both must
        // match, so other notifications from the same controls go on to the base class.
        const unsigned id = platform::LowWord(message.wParam);
        const unsigned code = platform::HighWord(message.wParam);
        if (id == kConnectId && code == BN_CLICKED) {
            OnConnect();
            return 0;
        }
        if (id == kNewUserId && code == BN_CLICKED) {
            OnNewUser();
            return 0;
        }
        // A double click on a server does the same as the connect button, with the same checks.
        if (id == kServerListId && code == platform::LBN_DBLCLK) {
            OnConnect();
            return 0;
        }
        break;
    }
    case WM_APP_SERVERLIST:
        OnServerListReply(message.wParam, message.lParam);
        return 0;
    default:
        break;
    }
    return CScreenWnd::OnMessage(message);
}

void CWelcomeWnd::OnDestroy() {
    KillTimer(kTimerRefresh);
    m_fade.Stop();
    KillTimer(kTimerFirstQuery);
    m_bRefreshRunning = false;
    // The items go before the entries they point to, in the same order as in ShowServers.
    if (m_listServers.IsCreated()) m_listServers.ResetContent();
    m_entries.clear();
}

void CWelcomeWnd::OnTimer(std::uint32_t id) {
    switch (id) {
    case kTimerFirstQuery:
        // Stopped before the query, whose wait dispatches messages: a timer of 1 ms would
        // otherwise keep firing during it.
        KillTimer(kTimerFirstQuery);
        QueryServerList();
        break;
    case kTimerRefresh:
        QueryServerList();
        break;
    case kTimerFade:
        FadeStep();
        break;
    default:
        break;
    }
}

void CWelcomeWnd::OnMouse(const platform::MouseEvent& event) {
    if (event.button != platform::MouseButton::Left) return;
    // A double click on this spot asks for the list at once. If a query is already running,
    // QueryServerList ignores it.
    if (event.action == platform::MouseAction::DoubleClick && kRefreshSpot.PtInRect(event.point)) {
        QueryServerList();
        return;
    }
    // Other left presses go to the forwarding callback, if one is set, with the point packed into
    // one value as in a window message.
    if (event.action == platform::MouseAction::Down && m_forwardMouse)
        m_forwardMouse(*this, platform::WM_LBUTTONDOWN, event.keys,
                       platform::MakeLParam(event.point.x, event.point.y));
}

void CWelcomeWnd::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    PaintCanvas(surface, dirty, m_canvas, kBackgroundColour);
}
