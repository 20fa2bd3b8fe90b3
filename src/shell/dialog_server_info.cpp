// The main dialog's server information: the block of NET_SERVER_INFO (update, marquee, banners,
// stored values, notices, chat notices), the banner downloads and their rotation, the marquee
// notice and the notice windows.
#include "shell/dialog_server_info.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/error_log.h"
#include "foundation/ini_file.h"
#include "media/gif_ex.h"
#include "platform/core/files.h"
#include "platform/core/system.h"
#include "platform/core/text.h"
#include "shell/main_dialog.h"
#include "shell/main_dialog_services.h"
#include "shell/server_info_block.h"
#include "shell/server_info_state.h"
#include "shell/server_info_store.h"
#include "shell/updater_launch.h"
#include "skin/banner_static.h"
#include "skin/marquee_item.h"
#include "skin/notice_ctrl.h"
#include "skin/screen_wnd.h"
#include "skin/shell_services.h"
#include "skin/web_address.h"
#include "texts/texts.h"

#include <algorithm>

namespace {

using texts::kUpdateFailedText;
using texts::kUpdateFailedTitle;
// One OK button, plain text.
constexpr unsigned kUpdateFailedStyle = 0x41;

constexpr unsigned kNoticeBlinkMs = 300;
// A marquee notice of no time would vanish before it is seen.
constexpr std::uint32_t kMinMarqueeNoticeMs = 1000;
// In milliseconds: thirty seconds, used when the configuration store holds no ShowBanner under
// Timer.
constexpr int kDefaultBannerMs = 30000;
// The rotation turns at most once a second, whatever the store says.
constexpr int kMinBannerMs = 1000;
// Notice windows keep to a size a screen can show.
constexpr int kMinNoticeWidth = 160, kMaxNoticeWidth = 1280;
constexpr int kMinNoticeHeight = 120, kMaxNoticeHeight = 960;

// The system-message body mode of a notice kind.
std::uint16_t NoticeMode(int kind) {
    // A kind other than the two tested here falls through to plain text.
    if (kind == kNoticeHtml) return CSystemMessageDlg::kHtmlMode;
    if (kind == kNoticeWebPage) return CSystemMessageDlg::kWebMode;
    return CSystemMessageDlg::kTextMode;
}

// The controls and timers are the main dialog's.
using Ids = CQinvar16Dlg;

} // namespace

CDialogServerInfo::CDialogServerInfo(platform::Window& window, MainDialogServices& services)
    : m_window(window), m_services(services) {}

// ServerInfoState is a complete type here, which deleting it through m_pState needs.
CDialogServerInfo::~CDialogServerInfo() = default;

// Makes the state at the first call and returns the same object afterwards. The window handle and
// g_strProgramDir are read at that first call, so both must be set by then. The const queries test
// m_pState instead of calling this, so asking about notices or banner links creates nothing.
ServerInfoState& CDialogServerInfo::State() {
    if (!m_pState) m_pState = std::make_unique<ServerInfoState>(m_window.Handle(), g_strProgramDir);
    return *m_pState;
}

// ---- The block

void CDialogServerInfo::ProcessServerInfo(const std::string& text) {
    ApplyServerInfo(ParseServerInfoBlock(text));
}

// Returns true only for WM_APP_DOWNLOAD_DONE and sets result only then; with any other message
// result is left as it was and the caller goes on with it.
bool CDialogServerInfo::OnServerInfoMessage(const platform::Message& message,
                                            std::intptr_t& result) {
    if (message.id != WM_APP_DOWNLOAD_DONE) return false;
    OnWebGrabDone(message.wParam, message.lParam);
    result = 0;
    return true;
}

// Applies the parts the block holds; an absent part leaves what is there untouched. Returns true
// only when the updater has started and the dialog is ending, and then the rest of the block is
// not applied.
bool CDialogServerInfo::ApplyServerInfo(const ServerInfoBlock& block) {
    ServerInfoState& state = State();
    // Off while the parts below write to the store one after another; both ways out of this method
    // switch it on again, and a new return has to do the same.
    g_UserStore.SetAutoSave(false);

    if (block.update) {
        // With no Updater named in the store, StartUpdater gets an empty string in place of the
        // pack file's contents.
        const std::string member = g_ConfigStore.GetString("System", "Updater", "");
        const UpdaterStart started =
            StartUpdater(*block.update, g_ConfigStore.GetInt("System", "UpdateVersion", 0),
                         member.empty() ? std::string() : g_Pack.GetFile(member), g_strProgramDir);
        if (started == UpdaterStart::Started) {
            // The stores are written before the program ends; the exit asks nothing.
            g_UserStore.SetAutoSave(true);
            m_window.EndModal(platform::IDCANCEL);
            return true;
        }
        // A failed start is logged and shown, then the rest of the block is still applied. Any
        // result other than Started or Failed passes without a message.
        if (started == UpdaterStart::Failed) {
            WriteErrorLog(kUpdateFailedTitle);
            m_services.ShowMessageBox(kUpdateFailedStyle, kUpdateFailedTitle, kUpdateFailedText, 0);
        }
    }

    // Shown now and stored as well, so that LoadStoredMarquee can bring the same lines back.
    if (block.marquee) {
        ApplyMarquee(*block.marquee);
        StoreMarqueeRecords(g_UserStore, *block.marquee);
    }

    // Download numbers start at 1: the counter is raised before use, so the first record goes out
    // as number 1.
    if (block.banners) {
        StoreBannerSet(g_UserStore, *block.banners);
        std::uint32_t number = 0;
        for (const BannerRecord& banner : block.banners->banners)
            state.downloads.Append({++number, BannerDownload::kBanner, banner.pictureUrl});
    }

    // Runs before the banner interval is read from g_ConfigStore below, so an interval stored here
    // counts at once.
    if (block.storedValues) StoreServerValues(g_UserStore, g_ConfigStore, *block.storedValues);

    for (const NoticeRecord& notice : block.notices)
        ShowNotice(notice.kind, notice.width, notice.height, notice.title, notice.body);

    // A list that is present replaces the old one whole, and an empty one clears it; without a
    // list the old notices go on.
    if (block.chatNotices) {
        m_chatNotices.clear();
        for (const ChatNoticeRecord& record : *block.chatNotices) {
            ChatNotice notice;
            notice.screenMask = record.screenMask;
            notice.period = record.interval;
            notice.colour = static_cast<COLORREF>(record.value);
            notice.text = record.text;
            m_chatNotices.push_back(std::move(notice));
        }
    }

    // With no download started, the panes turn at once and the timer takes its rate from the
    // store: nothing stored gives 30000 ms, 200 is raised to 1000. When a download has started,
    // the turn is left to OnWebGrabDone.
    if (!state.downloads.StartNext()) {
        m_window.SetTimer(
            Ids::TIMER_BANNER,
            static_cast<unsigned>(std::max(
                g_ConfigStore.GetInt("Timer", "ShowBanner", kDefaultBannerMs), kMinBannerMs)));
        RotateBanner();
    }
    g_UserStore.SetAutoSave(true);
    return false;
}

// ---- Marquee

void CDialogServerInfo::ApplyMarquee(const std::vector<MarqueeRecord>& items) {
    auto* marquee = dynamic_cast<CBannerStatic*>(m_window.GetChild(Ids::IDC_MARQUEE));
    if (!marquee) return;
    // The layout made the default item (the operator's name and home page) first; it stays.
    while (marquee->GetSegmentCount() > 1)
        marquee->RemoveSegment(marquee->GetSegmentCount() - 1);
    for (const MarqueeRecord& item : items)
        AddMarqueeItem(item.message, item.link, item.textColor, item.type);
}

// The low three bits of type are separate switches handed to MakeMarqueeItem: type 5 (binary 101)
// sets the first and the third and leaves the second off. Higher bits are ignored, and an empty
// text adds nothing.
void CDialogServerInfo::AddMarqueeItem(const std::string& text, const std::string& url,
                                       COLORREF colour, int type) {
    auto* marquee = dynamic_cast<CBannerStatic*>(m_window.GetChild(Ids::IDC_MARQUEE));
    if (!marquee || text.empty()) return;
    // The same line looks the same live and when read back at the next start.
    marquee->AddSegment(MakeMarqueeItem(text, url, colour & kColorTextRgbMask, (type & 1) != 0,
                                        (type & 2) != 0, (type & 4) != 0));
    marquee->Invalidate();
}

// The stored lines are numbered from 1, as the server information block writes them.
void CDialogServerInfo::LoadStoredMarquee() {
    // Only adds and removes nothing, unlike ApplyMarquee, so a second call would show the stored
    // lines twice.
    for (const MarqueeRecord& item : ReadStoredMarquee(g_UserStore))
        AddMarqueeItem(item.message, item.link, item.textColor, item.type & 0x7);
}

void CDialogServerInfo::ShowMarqueeNotice(const std::string& text, std::uint32_t ms,
                                          COLORREF textColour, COLORREF backColour,
                                          COLORREF blinkTextColour, COLORREF blinkBackColour) {
    auto* notice = dynamic_cast<CNoticeCtrl*>(m_window.GetChild(Ids::IDC_NOTICE));
    // Left before the marquee is hidden, so without a notice control the marquee stays in view.
    if (!notice) return;
    if (platform::Window* marquee = m_window.GetChild(Ids::IDC_MARQUEE)) marquee->Show(false);
    notice->SetNotice(std::string(platform::Big5Truncate(text, kMaxInfoText)), textColour,
                      backColour, false, false, false);
    notice->Show(true);
    notice->Blink(true, kNoticeBlinkMs, blinkTextColour, blinkBackColour);
    // A time of 0 becomes 1000 ms, while 5000 stays 5000.
    m_window.SetTimer(Ids::TIMER_MARQUEE_NOTICE, std::max(ms, kMinMarqueeNoticeMs));
}

// Undoes ShowMarqueeNotice: stops its timer, brings the marquee back, then hides the notice and
// ends its blinking. Either control may be missing without stopping the other's part.
void CDialogServerInfo::EndMarqueeNotice() {
    m_window.KillTimer(Ids::TIMER_MARQUEE_NOTICE);
    if (platform::Window* marquee = m_window.GetChild(Ids::IDC_MARQUEE)) marquee->Show(true);
    if (auto* notice = dynamic_cast<CNoticeCtrl*>(m_window.GetChild(Ids::IDC_NOTICE))) {
        notice->Show(false);
        notice->Blink(false, 0, 0, 0);
    }
}

// ---- Notices

void CDialogServerInfo::ShowNotice(int kind, int width, int height, const std::string& title,
                                   const std::string& body) {
    if (body.empty()) return;
    switch (kind) {
    case kNoticeText:
    case kNoticeHtml:
    case kNoticeWebPage: {
        ServerInfoState& state = State();
        // A page is only ever a web address.
        if (kind == kNoticeWebPage && !IsWebAddress(body)) return;
        // A notice over the limit is dropped, not kept for later. File and browser notices open no
        // window here and do not count.
        if (state.notices.size() >= kMaxOpenNotices) return;
        auto dialog = std::make_unique<CSystemMessageDlg>(NoticeMode(kind), &m_window);
        dialog->m_strTitle = title.empty() ? std::string(texts::kMessageTitle) : title;
        dialog->m_strMessage = body;
        dialog->m_nAutoClose = 0;
        // The next key that no open notice holds, below the other popups' keys.
        do {
            // The remainder plus one keeps keys from 1 to kNoticeKeyLimit - 1, never 0: after the
            // highest key the remainder is 0 and the next key is 1. The loop needs a free key to
            // end, so kMaxOpenNotices must not exceed kNoticeKeyLimit - 1.
            state.lastNoticeKey =
                static_cast<std::uint16_t>(state.lastNoticeKey % (kNoticeKeyLimit - 1) + 1);
        } while (state.notices.count(state.lastNoticeKey));
        const std::uint16_t key = state.lastNoticeKey;
        // The key is what FindNoticeWindow and CloseNoticeWindow later look the window up by.
        dialog->SetNotify(m_window.Handle(), WM_APP_DIALOG_CLOSED, key);
        // On failure the dialog is destroyed here and never enters the map; its key is merely
        // passed over.
        if (!dialog->Create()) return;
        // Both sizes must be positive, or the dialog keeps its own. Each is clamped by itself, so
        // 2000 by 50 becomes 1280 by 120. Centring comes after the move because it depends on the
        // new size.
        if (width > 0 && height > 0) {
            const CRect at = dialog->GetWindowRect();
            const int cx = std::clamp(width, kMinNoticeWidth, kMaxNoticeWidth);
            const int cy = std::clamp(height, kMinNoticeHeight, kMaxNoticeHeight);
            dialog->Move(CRect(at.left, at.top, at.left + cx, at.top + cy));
            dialog->CenterWindow(&m_window);
        }
        dialog->Show(true);
        // The map owns the window from here on, until CloseNoticeWindow takes it out or the state
        // itself goes.
        state.notices[key] = std::move(dialog);
        return;
    }
    case kNoticeFile: {
        const std::string path = g_strProgramDir + "Notice.txt";
        // Opened only once the write has succeeded; each notice of this kind replaces the text of
        // the one before.
        if (platform::WriteFileAtomically(path, body)) platform::OpenUrl(path);
        return;
    }
    case kNoticeBrowser:
        m_services.OpenUrl(body);
        return;
    default:
        return;
    }
}

CSystemMessageDlg* CDialogServerInfo::FindNoticeWindow(std::intptr_t key) const {
    // The range is checked before the key is narrowed to 16 bits: 65537 would otherwise turn into
    // 1 and find another notice's window.
    if (!m_pState || key < 0 || key > 0xFFFF) return nullptr;
    auto found = m_pState->notices.find(static_cast<std::uint16_t>(key));
    return found == m_pState->notices.end() ? nullptr : found->second.get();
}

bool CDialogServerInfo::CloseNoticeWindow(std::intptr_t key) {
    // False tells the caller that the key belongs to no open notice. Past this test m_pState
    // exists and the lookup below is sure to succeed.
    if (!FindNoticeWindow(key)) return false;
    auto found = m_pState->notices.find(static_cast<std::uint16_t>(key));
    std::unique_ptr<CSystemMessageDlg> dialog = std::move(found->second);
    // The entry goes at once, though the window may live a little longer: lookups no longer find
    // it and its key is free again.
    m_pState->notices.erase(found);
    // It may be closed from inside one of its own handlers.
    platform::DeleteWindowWhenIdle(dialog.release());
    return true;
}

std::size_t CDialogServerInfo::NoticeWindowCount() const {
    return m_pState ? m_pState->notices.size() : 0;
}

// ---- Banners

void CDialogServerInfo::OnWebGrabDone(std::uintptr_t result, std::intptr_t key) {
    ServerInfoState& state = State();
    if (state.downloads.OnPost(static_cast<std::intptr_t>(result), key))
        RotateBanner(); // the banner timer keeps its rate
}

void CDialogServerInfo::RotateBanner() {
    ServerInfoState& state = State();
    // Both counts come from stores, so they are capped before the rotation picks from them.
    const int downloaded =
        std::min(g_UserStore.GetInt("Banner", "Count", 0), static_cast<int>(kMaxBannerRecords));
    const int skin = std::min(g_SkinIni.GetInt("Banner", "BannerCount", 0), 100);
    const std::vector<BannerPick> picks = state.rotation.Next(downloaded, skin);
    for (std::size_t pane = 0; pane < picks.size(); ++pane) {
        const BannerContent content =
            ResolveBanner(picks[pane], g_strProgramDir, g_UserStore, g_SkinIni,
                          [](const std::string& member) { return g_Pack.GetFile(member); });
        // The pane controls have consecutive ids, so pane 2 is IDC_BANNER1 + 2.
        auto* control =
            dynamic_cast<CGifEx*>(m_window.GetChild(Ids::IDC_BANNER1 + static_cast<int>(pane)));
        if (!control || content.picturePath.empty()) continue;
        // The pane keeps what it shows unless the new picture loads: loading into the pane
        // itself would empty it first.
        CGifEx probe;
        if (!probe.LoadFromFile(content.picturePath) || !control->LoadFromFile(content.picturePath))
            continue;
        control->Draw();
        control->Show(true);
        // Set only after the picture has loaded, so a pane that keeps its old picture keeps the
        // old link too.
        state.bannerLinks[pane] = content.link;
    }
}

std::string CDialogServerInfo::BannerLink(int pane) const {
    // Gives an empty link for a pane out of range or before any state exists.
    if (!m_pState || pane < 0 || pane >= kBannerPanes) return "";
    return m_pState->bannerLinks[static_cast<std::size_t>(pane)];
}

// ---- Chat notices

void CDialogServerInfo::TickChatNotices(int currentScreen, CScreenWnd* screen) {
    // On the welcome screen the notices are not ticked at all.
    if (currentScreen == kScreenWelcome) return;
    // TickChatNotice stands before the test for a screen, so each notice is ticked even when there
    // is none; a line that falls due then is dropped.
    for (ChatNotice& notice : m_chatNotices)
        if (TickChatNotice(notice, currentScreen) && screen)
            screen->AppendChatLine(notice.text, notice.colour);
}
