// The main dialog's construction, initialisation, timers and shutdown.
#include "shell/main_dialog.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/error_log.h"
#include "foundation/ini_file.h"
#include "foundation/registry.h"
#include "foundation/system_info.h"
#include "foundation/wait_with_messages.h"
#include "media/avatar_composer.h"
#include "media/dib.h"
#include "media/image_cache.h"
#include "media/picture_loader.h"
#include "net/body_values.h"
#include "net/network_client.h"
#include "platform/core/process_memory.h"
#include "room/table_settings.h"
#include "shell/account_state.h"
#include "shell/app_values.h"
#include "shell/expiry_reminder.h"
#include "shell/login_status.h"
#include "shell/machine_info.h"
#include "shell/picture_choice.h"
#include "shell/server_info_store.h"
#include "skin/emoticon.h"
#include "skin/image_list.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/sound_devices.h"
#include "skin/sound_settings.h"
#include "skin/splash_dlg_thread.h"
#include "texts/texts.h"

#include <cstdio>
#include <cstdlib>

namespace {

using texts::kColourDepthText;
using texts::kMissingComponent;
using texts::kNoBrowserText;
using texts::kWarningTitle;

// Seats whose user id is this or above are computer players or empty.
constexpr std::uint16_t kFirstComputerSeatId = 0xFFFC;
// The table is left after the game only while at least two opponents are people.
constexpr int kMaxComputerSeatsForLeaveRequest = 2;
constexpr unsigned kClockMs = 1000;

// Has static lifetime because g_Emoticons is given its address and not a copy.
CImageList g_emoticonPictures;

// A package member's readable path for a skin value of [section] key; "" when the value is
// empty.
std::string SkinFile(const char* section, const char* key) {
    const std::string name = g_SkinIni.GetString(section, key, "");
    return name.empty() ? std::string() : g_Pack.GetFile(name);
}

// Sends a 12-byte packet with the command in its field and the value at byte offset 8. If no
// packet can be allocated, the request is dropped and the caller is not told.
void SendByteRequest(std::uint16_t command, std::uint8_t value) {
    Packet* packet = AllocPacket(12);
    if (!packet) return;
    packet->command = command;
    packet->Bytes()[8] = value;
    theNetworkClient.SendPacket(packet, 12, false);
}

} // namespace

// m_controls is the first of the dialog's own members to be built, so the services, sound, friends
// and server information handed to it do not exist yet. It may keep the references but must not
// use them in its constructor. The same holds for the lambda, which reaches m_clock and must not
// run before construction is complete.
CQinvar16Dlg::CQinvar16Dlg(platform::Window* parent)
    : CSkinDialog(parent, CSize(668, 556)),
      m_controls(*this, m_services, m_sound, m_friends, m_serverInfo,
                 [this] {
                     // Shows the time at once, since the first timer tick comes a full second
                     // later.
                     m_controls.ShowClock(m_clock.ClockText());
                     SetTimer(TIMER_CLOCK, kClockMs);
                 }),
      m_ownServices(*this, m_stats, m_webPageThread,
                    {[this] { return m_friends.SetUpFriendList(); },
                     [this](unsigned command, const std::string& name) {
                         m_friends.RunCommand(command, name);
                     }}) {
    g_pMainDlg = this;
    g_pScreenHost = this;
}

CQinvar16Dlg::~CQinvar16Dlg() {
    // The session, the sound, the screen and the page thread end with the object as they do
    // with the window.
    if (IsCreated()) OnDestroyDialog();
    // The globals are cleared only while they still point here, so a dialog that has since taken
    // them over keeps its registration.
    if (g_pMainDlg == this) g_pMainDlg = nullptr;
    if (g_pScreenHost == this) g_pScreenHost = nullptr;
}

void CQinvar16Dlg::SetServices(MainDialogServices* services) {
    // The parts hold the relay, so changing its target switches the services for all of its
    // holders at once and none has to be rebuilt.
    m_services.SetNext(services ? *services : m_ownServices);
}

// ---- Initialisation ----

bool CQinvar16Dlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    SetTitle(GetFileVersionString(g_strExeName, "FileDescription") + "-" +
             GetFileVersionString(g_strExeName, "ProductVersion"));
    std::srand(platform::GetTickCount());
    StartBrowserLauncher();

    // The session state is reset before the network client learns this window's handle, so the
    // first notification meets fresh queues and a fresh login state.
    m_screens.Reset();
    m_clock.SetExpiryReminder(-1);
    m_packets.Reset();
    m_login.Reset();
    g_TableSettings.SetDefaults();
    theNetworkClient.SetNotifyWindow(Handle(), WM_APP_NETWORK);

    // Has to come before OpenUserStore, which takes its candidate keys from the adapter addresses
    // stored here.
    FillMachineInfo();
    m_sound.InitSoundDevices();
    m_commands.SetMaxChatInput(g_ConfigStore.GetInt("System", "MaxChatInput", 80));
    ReportCreateFailure("Qinvar16", m_controls.LoadSkin());

    // A missing component is logged and shown to the player, but initialisation goes on without
    // it. The icon strips below are treated the same way.
    if (!theFaceDIY.LoadSheet(SkinFile("System", "FaceDIYBmp"))) {
        WriteErrorLog(std::string(kMissingComponent) + "FaceDiy");
        m_services.ShowSystemMessage(std::string(kMissingComponent) + "FaceDiy");
    }
    const std::string htmlFormat = SkinFile("System", "HtmlFormat");
    // The format is read in binary, block by block: a file of 10000 bytes arrives as 4096, 4096
    // and 1808. The old text is cleared only once the file is open, so a failed open leaves
    // g_strHtmlFormat as it was.
    if (!htmlFormat.empty()) {
        std::FILE* file = std::fopen(htmlFormat.c_str(), "rb");
        if (file) {
            g_strHtmlFormat.clear();
            char block[4096];
            for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
                g_strHtmlFormat.append(block, n);
            std::fclose(file);
        }
    }
    LoadIconStrips();

    // The registry only fills gaps: an account or password already set by this point is kept. The
    // account must be settled before OpenUserStore, which uses it as a section name.
    if (g_strAccount.empty()) g_strAccount = g_Registry.GetString("User", "Account", "");
    if (g_strPassword.empty()) g_strPassword = g_Registry.GetString("User", "Password", "");
    g_SoundSettings.Load(g_Registry);
    theImageReader.SetFileResolver([](const std::string& name) { return g_Pack.GetFile(name); });
    theImageReader.ListWallpapers(g_strProgramDir + "Wallpaper");
    m_login.ChoosePicture();
    OpenUserStore();
    m_serverInfo.RotateBanner();
    m_serverInfo.LoadStoredMarquee();

    // Both intervals are in milliseconds and can be set in the configuration. The banner was
    // already rotated once above, because its timer first fires after a whole interval, 30 seconds
    // by default.
    SetTimer(TIMER_PROCESS_NETWORK,
             static_cast<unsigned>(g_ConfigStore.GetInt("Timer", "ProcessNetwork", 300)));
    SetTimer(TIMER_BANNER,
             static_cast<unsigned>(g_ConfigStore.GetInt("Timer", "ShowBanner", 30000)));
    // The first welcome screen shows at once; it fades in only on the way back from the lobby.
    if (!m_screens.SwitchScreen(kScreenWelcome, 0)) return true;
    if (g_SoundSwitches.midiOn) m_sound.PlayNextMusic();

    // The dialog comes up in front of everything once, while the splash goes. One not shown
    // yet stays hidden (making it top-most would show it over the splash): its modal run
    // shows it, in front, once the splash has gone.
    const bool shown = IsVisible();
    // Visibility is read once and kept, because messages handled during the wait could change it.
    // Both top-most calls then follow the same answer, and the dialog is not left top-most.
    if (shown) SetTopMost(true);
    WaitWithMessages(500);
    if (g_pSplashThread) g_pSplashThread->PostQuit();
    if (shown) SetTopMost(false);
    return true;
}

void CQinvar16Dlg::FillMachineInfo() {
    const MachineFacts facts = ReadMachineFacts(g_strOSVersion);
    // Fills the login part's own record in place, so the machine texts are there before any login
    // starts.
    FillMachineTexts(m_login.Record(), facts);
    g_nInputCodePage = facts.codePage;
    m_adapterAddresses = facts.adapterAddresses;
    m_nProcessorMhz = facts.processorMhz;
    // A depth of 0 means unknown and gives no warning. A 16-bit display is warned about; 24 and 32
    // bits pass.
    if (facts.colorDepth > 0 && facts.colorDepth < 24)
        m_services.ShowMessageBox(CMessageBoxDlg::kOkOnly, kWarningTitle, kColourDepthText, 0);
}

void CQinvar16Dlg::LoadIconStrips() {
    // Stays at -1 unless a usable strip is found, and any negative count is reported as a missing
    // component below.
    g_nIconCount = -1;
    CDib strip;
    const std::string iconFile = SkinFile("System", "IconBmp");
    if (!iconFile.empty() && LoadPictureFile(iconFile, strip)) {
        const int width = strip.GetWidth();
        // The width must be a whole multiple of 100 pixels and at least 600. A strip 5000 wide
        // gives 50 - 9 = 41; one 600 wide gives -3, which the test below also takes as missing.
        if (width % 100 == 0 && width / 100 > 5) g_nIconCount = width / 100 - 9;
    }
    if (g_nIconCount < 0) {
        WriteErrorLog(std::string(kMissingComponent) + "icon");
        m_services.ShowSystemMessage(std::string(kMissingComponent) + "icon");
    }
    if (g_emoticonPictures.Load(SkinFile("System", "IconListBmp"), 16, 0xFF00FF)) {
        g_Emoticons.SetImageList(&g_emoticonPictures);
    } else {
        WriteErrorLog(std::string(kMissingComponent) + "IconList");
        m_services.ShowSystemMessage(std::string(kMissingComponent) + "IconList");
    }
    // The codes are loaded even when the picture list failed, so they do not depend on it.
    g_Emoticons.LoadCodes(g_ConfigStore);
}

void CQinvar16Dlg::OpenUserStore() {
    const std::string path = g_strProgramDir + "Qinvar16.dat";
    // The creation date is written only for result 2; a store opened under an existing key returns
    // 1 and keeps the date it has.
    if (LoadUserStore(g_UserStore, m_adapterAddresses, path) != 2) return;
    char created[32];
    const std::time_t now = m_clock.Now();
    std::tm local{};
    localtime_r(&now, &local);
    // Local time in 19 characters plus the terminator for a four-digit year, well inside the
    // buffer.
    std::strftime(created, sizeof created, "%Y-%m-%d %H:%M:%S", &local);
    g_UserStore.WriteString(g_strAccount, "CreateDate", created);
}

// ---- Messages and timers ----

std::intptr_t CQinvar16Dlg::OnMessage(const platform::Message& message) {
    // Filled in by whichever part claims the message in the chain below.
    std::intptr_t result = 0;
    switch (message.id) {
    case WM_APP_NETWORK:
        return m_packets.OnNetworkMessage(message.wParam, message.lParam);
    case WM_APP_DIALOG_CLOSED:
        m_children.OnChildDialogClosed(message.wParam, message.lParam);
        return 0;
    case WM_APP_FRIEND_TREE:
        m_friends.OnTreeNotify(message.wParam, static_cast<platform::TreeNode>(message.lParam));
        return 0;
    case WM_APP_SCREEN_REQUEST:
        m_screens.OnScreenRequest(static_cast<int>(message.wParam),
                                  static_cast<int>(message.lParam));
        return 0;
    case WM_APP_PAGE_NOT_OPENED:
        ShowUnopenedPages();
        return 0;
    case platform::WM_DESTROY:
        // Runs before the base class handles the message, while the window handle is still there
        // for stopping the timers.
        OnDestroyDialog();
        return CSkinDialog::OnMessage(message);
    default:
        break;
    }
    // The parts are asked in this order and the first to return true ends the search, so a message
    // claimed by the commands does not reach the sound or the server information. What none claims
    // goes to the base class.
    if (m_commands.OnCommandMessage(message, result) || m_sound.OnSoundMessage(message, result) ||
        m_serverInfo.OnServerInfoMessage(message, result))
        return result;
    return CSkinDialog::OnMessage(message);
}

void CQinvar16Dlg::OnTimer(std::uint32_t id) {
    switch (id) {
    case TIMER_CLOCK:
        m_clock.OnClockTimer();
        break;
    case TIMER_MUSIC:
        m_sound.OnMusicTimer();
        break;
    case TIMER_BANNER:
        m_serverInfo.RotateBanner();
        break;
    case TIMER_PROCESS_NETWORK:
        m_packets.ProcessNetwork();
        break;
    case TIMER_MARQUEE_NOTICE:
        m_serverInfo.EndMarqueeNotice();
        break;
    case TIMER_POPUP_MENU:
        OnPopupMenuTimer();
        break;
    case TIMER_SERVER_BOX:
        m_packets.ShowServerMessageBox();
        break;
    case TIMER_RETURN_MEMORY:
        // Timers repeat until killed, so this makes it a one-shot: memory is given back once for
        // each time the timer is set.
        KillTimer(TIMER_RETURN_MEMORY);
        platform::ReturnFreeMemory();
        break;
    default:
        break;
    }
    // The base class sees every timer, including those handled above, so its own timers keep
    // working.
    CSkinDialog::OnTimer(id);
}

// A popup menu left open closes on a press the dialog sends itself.
void CQinvar16Dlg::OnPopupMenuTimer() {
    KillTimer(TIMER_POPUP_MENU);
    platform::Message press;
    press.id = platform::WM_LBUTTONDOWN;
    // The high word is y and the low word x, so this is the client point (18, 18), or 0x00120012.
    // The press is posted, not sent, so this handler returns before it is handled.
    press.lParam = (18 << 16) | 18;
    platform::PostMessage(Handle(), press);
}

// ---- Ending ----

void CQinvar16Dlg::OnOK() {
    // The default OK action sends the chat line; the base class is not called, so it does not
    // close the dialog.
    m_commands.OnSendChat();
}

// Any answer but OK leaves everything running. Away from the table the base class closes the
// dialog; at the table the player leaves through the table's own window, and the dialog is not
// closed here.
void CQinvar16Dlg::OnCancel() {
    m_sound.PlayExitSound();
    if (m_services.ShowMessageBox(CMessageBoxDlg::kTwoButtons, texts::kExitGameTitle,
                                  texts::kExitGameQuestion, 5) != platform::IDOK)
        return;
    m_sound.StopMusic();
    CScreenWnd* table = m_screens.CurrentScreen() == kScreenTable ? m_screens.Screen() : nullptr;
    if (!table) {
        CSkinDialog::OnCancel();
        return;
    }
    std::uint16_t seats[4] = {0, 0, 0, 0};
    const int seatCount = table->SeatUserIds(seats);
    int computerSeats = 0;
    // The bound of 4 keeps the loop inside the array even if the table reports more seats.
    for (int i = 0; i < seatCount && i < 4; ++i)
        if (seats[i] >= kFirstComputerSeatId) ++computerSeats;
    // With ids 0x0012, 0x0034, 0xFFFC and 0xFFFF the count is 2 and the request goes out; with a
    // third id from 0xFFFC up it does not. LeaveTable is called in both cases.
    if (computerSeats <= kMaxComputerSeatsForLeaveRequest) SendByteRequest(NET_LEAVE_AFTER_GAME, 1);
    table->LeaveTable(2);
}

// Timers stop and dispatch is closed first, so that nothing runs against a dialog on its way
// out.
void CQinvar16Dlg::OnDestroyDialog() {
    KillTimer(TIMER_PROCESS_NETWORK);
    KillTimer(TIMER_CLOCK);
    KillTimer(TIMER_BANNER);
    KillTimer(TIMER_SERVER_BOX);
    KillTimer(TIMER_RETURN_MEMORY);
    m_packets.HoldDispatch(); // never resumed: the dialog is going
    // Added with OR, so cancel bits that are already set stay set.
    g_nConnectCancel |= kConnectAttemptEnded;
    m_friends.RemoveAllFriends();
    m_children.DestroyModelessDialogs();
    m_packets.CloseServerMessageBox();
    m_sound.ShutdownSound();
    m_screens.ReleaseScreen();
    m_webPageThread.Stop();
    // Comes after dispatch is held and the screen released, so nothing is still working on a
    // packet when the queue is freed.
    m_packets.FreeQueuedPackets();
}

// ---- The browser launcher ----

void CQinvar16Dlg::StartBrowserLauncher() {
    // The worker is given the window handle to report to, so the window must exist by now;
    // OnInitDialog is the caller.
    m_webPageThread.Start(Handle(), 0);
}

void CQinvar16Dlg::ShowUnopenedPages() {
    // A report that comes while a box is open is left to the loop below, so boxes follow one
    // another instead of piling up.
    if (m_bShowingUnopenedPages) return;
    // The message box handles messages while it is open, so another report can re-enter this
    // method. The flag turns that call away.
    m_bShowingUnopenedPages = true;
    // One pass takes all waiting reports, including those that arrive while a box is open. A
    // notification whose page was already taken finds the list empty and shows nothing.
    while (const std::optional<std::string> url = m_webPageThread.TakeUnopened())
        m_services.ShowMessageBox(CMessageBoxDlg::kOkOnly, kErrorTitle,
                                  std::string(kNoBrowserText) + "\r\n" + *url, 0);
    m_bShowingUnopenedPages = false;
}
