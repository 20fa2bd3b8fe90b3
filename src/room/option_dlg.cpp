/*
 * Builds the options dialog from its skin section, switches its pages by tab and carries its end
 * back to the owner. OnInitDialog makes the two buttons and hands over to CreateControls, which
 * makes the pages and the tab strip and gathers failures in a mask. After that a tab notification
 * reaches OnMessage, which passes the tab's data bits to ShowPagesFor. OnOK and OnCancel share the
 * m_bEnded flag, so only the first of them gets through to Report. The master flag is read again
 * at each step rather than stored, so the page pointers are tested as well.
 */
#include "room/option_dlg.h"

#include "foundation/error_log.h"
#include "foundation/ini_file.h"
#include "foundation/registry.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "room/kick_page.h"
#include "room/pass_note_page.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/wait_bodies.h"
#include "room/wave_option_page.h"
#include "skin/custom_tab_ctrl.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "texts/texts.h"

#include <string>

namespace {

constexpr char kOptionSection[] = "Option";
// The tab strip's face between and below its tabs.
constexpr COLORREF kTabBackground = 0x1CAFF9;

// Failure bits of CreateControls.
constexpr std::uint32_t kFailSkin = 0x1;
constexpr std::uint32_t kFailOk = 0x2;
constexpr std::uint32_t kFailCancel = 0x4;
constexpr std::uint32_t kFailPassNotePage = 0x8;
constexpr std::uint32_t kFailKickPage = 0x10;
constexpr std::uint32_t kFailWavePage = 0x40;
constexpr std::uint32_t kFailTab = 0x80;

// The page ids the dialog gives its pages (the same as their tab bits).
constexpr int kPassNotePageId = 1, kKickPageId = 2, kWavePageId = 8;

using texts::kKickTab;

// Seat 0 holds the own user, so this asks whether the person at this program is the master.
bool IsTableMaster() {
    return g_Users[0].m_byMaster != 0;
}

// NET_TABLE_NOTE_SET: "password\x01note" and its NUL at 8, three more zero bytes after it.
void SendPasswordAndNote(const std::string& password, const std::string& note) {
    // When no packet can be made nothing is sent, and OnOK still goes on to save the sound
    // settings and report.
    if (Packet* packet = MakeTableNoteSet(password, note))
        theNetworkClient.SendPacket(packet, packet->Length(), false);
}

} // namespace

COptionDlg::COptionDlg(platform::Window* parent) : CSkinDialog(parent, CSize(400, 300)) {}

// Defined here because the header only forward-declares the page and tab classes, and unique_ptr
// needs the complete types to delete them.
COptionDlg::~COptionDlg() = default;

bool COptionDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_ok.Create(*this, CRect(), platform::IDOK);
    m_cancel.Create(*this, CRect(), platform::IDCANCEL);
    m_failures = CreateControls();
    // A failed control does not stop the dialog from opening: the mask is reported, kept for
    // GetFailureMask, and initialisation still returns true.
    ReportCreateFailure(kOptionSection, m_failures);
    return true;
}

std::uint32_t COptionDlg::CreateControls() {
    // Each failure adds its bit and the work goes on, so a missing background and a failed tab
    // strip together give 0x81.
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kOptionSection, "OptionBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;
    if (SkinDialogButton(m_ok, kOptionSection, "OK") == DialogButtonSkin::Failed) mask |= kFailOk;
    if (SkinDialogButton(m_cancel, kOptionSection, "Cancel") == DialogButtonSkin::Failed)
        mask |= kFailCancel;

    const CRect area = g_SkinIni.GetRect(kOptionSection, "OptionArea", CRect());
    const bool master = IsTableMaster();
    // For anyone but the master these two pointers stay null, which the later page checks rely on.
    if (master) {
        m_passNote = std::make_unique<CPassNotePage>();
        if (!m_passNote->Create(*this, area, kPassNotePageId)) mask |= kFailPassNotePage;
        m_kick = std::make_unique<CKickPage>();
        m_kick->SetOptionDlg(this);
        if (!m_kick->Create(*this, area, kKickPageId)) mask |= kFailKickPage;
    }
    m_wave = std::make_unique<CWaveOptionPage>();
    if (!m_wave->Create(*this, area, kWavePageId)) mask |= kFailWavePage;

    const CRect tabPlace = g_SkinIni.GetRect(kOptionSection, "OptionTabPosition", CRect());
    // A place without width means no tab strip: m_tab stays null and no failure bit is set.
    if (tabPlace.Width() <= 0) return mask;
    m_tab = std::make_unique<CCustomTabCtrl>();
    if (!m_tab->Create(0, tabPlace, *this, kTabId)) {
        // Dropped so that OnMessage and GetTabCtrl see null instead of a control that was never
        // created.
        m_tab.reset();
        return mask | kFailTab;
    }
    m_tab->SetBackgroundColor(kTabBackground);
    const COLORREF textNormal = g_SkinIni.GetColor("WelcomeScreen", "TabTextNormal", CLR_NO_COLOR);
    const COLORREF textSelect = g_SkinIni.GetColor("WelcomeScreen", "TabTextSelect", CLR_NO_COLOR);
    const COLORREF backNormal = g_SkinIni.GetColor("WelcomeScreen", "TabBackNormal", CLR_NO_COLOR);
    const COLORREF backSelect = g_SkinIni.GetColor("WelcomeScreen", "TabBackSelect", CLR_NO_COLOR);
    // Positions depend on the role, so pages are found by the tab's data: index 0 carries bit 1
    // for the master but bit 8 for others.
    int index = 0;
    if (master) {
        m_tab->InsertItem(index++, texts::kFunctionsTab, kPassNotePageBit, textNormal, textSelect,
                          backNormal, backSelect);
        m_tab->InsertItem(index++, kKickTab, kKickPageBit, textNormal, textSelect, backNormal,
                          backSelect);
    }
    m_tab->InsertItem(index, texts::kSoundEffectsTab, kWavePageBit, textNormal, textSelect,
                      backNormal, backSelect);
    m_tab->Show(true);
    m_tab->SetCurSel(0);
    return mask;
}

// Shows the pages whose bit is set and hides the others: for the master, tabData 2 shows the kick
// page and hides the other two.
void COptionDlg::ShowPagesFor(int tabData) {
    if (IsTableMaster()) {
        if (m_passNote && m_passNote->IsCreated())
            m_passNote->Show((tabData & kPassNotePageBit) != 0);
        if (m_kick && m_kick->IsCreated()) m_kick->Show((tabData & kKickPageBit) != 0);
    }
    if (m_wave && m_wave->IsCreated()) m_wave->Show((tabData & kWavePageBit) != 0);
}

std::intptr_t COptionDlg::OnMessage(const platform::Message& message) {
    if (message.id == WM_NOTIFY && message.lParam != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(message.lParam);
        if (header->code == TCN_SELCHANGE &&
            header->idFrom == static_cast<std::uintptr_t>(kTabId) && m_tab) {
            ShowPagesFor(m_tab->GetItemData(m_tab->GetCurSel()));
            return 0;
        }
    }
    return CSkinDialog::OnMessage(message);
}

bool COptionDlg::OpenCentredOn(const platform::Window* opener) {
    if (!Create()) return false;
    CenterWindow(opener);
    Show(true);
    return true;
}

void COptionDlg::OnOK() {
    if (m_bEnded) return;
    m_bEnded = true;
    // Commit has to run before the send, because the packet is filled from g_TableSettings and not
    // from the page.
    if (IsTableMaster() && m_passNote && m_passNote->IsCreated() && m_passNote->Commit())
        SendPasswordAndNote(g_TableSettings.password, g_TableSettings.note);
    // The settings stay in effect for this run either way; a failed save is logged so the
    // settings found at the next start can be explained.
    if (m_wave && m_wave->IsCreated() && !m_wave->Save(g_Registry))
        WriteErrorLog("Sound settings not saved: registry error " +
                      std::to_string(g_Registry.GetLastError()));
    Report(1);
}

void COptionDlg::OnCancel() {
    if (m_bEnded) return;
    m_bEnded = true;
    Report(2);
}

void COptionDlg::Report(int result) {
    if (!m_pOwner || m_nOwnerMessage == 0) return;
    // Posted rather than sent: the owner destroys the dialog on this message, which must not
    // happen while OnOK or OnCancel is still running on it.
    platform::PostMessage(m_pOwner->Handle(),
                          platform::Message{m_nOwnerMessage, kTemplateId, result});
}
