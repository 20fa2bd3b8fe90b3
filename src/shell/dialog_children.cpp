// The main dialog's modeless dialogs: what each dialog's end does (WM_APP_DIALOG_CLOSED with
// its template number), the openers of the profile dialogs and the about box, and the
// system-message windows kept until they close.
#include "shell/dialog_children.h"

#include "foundation/app_globals.h"
#include "foundation/error_log.h"
#include "foundation/registry.h"
#include "lobby/statistics_dlg.h"
#include "shell/account_state.h"
#include "shell/dialog_stats.h"
#include "skin/edit_ex.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"

namespace {

constexpr std::intptr_t kResultOk = 1;
constexpr std::uint16_t kPopupKeyMask = 0xFFFF;

// Registry value names start with the account, so each account keeps its own choice: "bob" and
// "_DNA" give "bob_DNA".
std::string UserValue(const char* suffix) {
    return g_strAccount + suffix;
}

} // namespace

// Searched from the top by template number; an end reported by a dialog that has no entry here is
// ignored.
const CDialogChildren::ClosedEntry CDialogChildren::kClosedHandlers[] = {
    {kFaceDIYDlg, &CDialogChildren::OnFaceDIYClosed},
    {kUploadPictureDlg, &CDialogChildren::OnUploadPictureClosed},
    {CSystemMessageDlg::kTemplateId, &CDialogChildren::OnPopupClosed},
    {kSelectSayDlg, &CDialogChildren::OnSelectSayClosed},
    {CMessageBoxDlg::kTemplateId, &CDialogChildren::OnServerBoxClosed},
    {kDefineSayDlg, &CDialogChildren::OnDefineSayClosed},
    {kSelectIconDlg, &CDialogChildren::OnSelectIconClosed},
    {CAboutDlg::kTemplateId, &CDialogChildren::OnAboutClosed},
    {CStatisticsDlg::kTemplateId, &CDialogChildren::OnStatisticsClosed},
};

// For most dialogs lParam is the result, but for a system-message window it is the key, so each
// handler gets both the OK flag and the raw value. A handler that returns true has already stored
// the new picture choice, which is then sent.
void CDialogChildren::OnChildDialogClosed(std::uintptr_t code, std::intptr_t lParam) {
    for (const ClosedEntry& entry : kClosedHandlers) {
        if (static_cast<std::uintptr_t>(entry.templateId) != code) continue;
        if ((this->*entry.handler)(lParam == kResultOk, lParam)) m_services.SendOwnAvatar();
        return;
    }
}

// The map still owns the dialog returned, so the pointer is good only until the handler erases the
// entry. Null covers both a cancel and a dialog that is not open.
const CChildDialog* CDialogChildren::Reported(int templateId, bool ok) const {
    if (!ok) return nullptr;
    const auto found = m_childDialogs.find(templateId);
    return found == m_childDialogs.end() ? nullptr : found->second.get();
}

bool CDialogChildren::OnFaceDIYClosed(bool ok, std::intptr_t) {
    bool changed = false;
    if (const CChildDialog* dialog = Reported(kFaceDIYDlg, ok)) {
        const ChildDialogResult result = dialog->GetResult();
        // Compared before the assignments below overwrite the old choice; afterwards the two would
        // always be equal.
        changed = m_ownPicture.iconType != kIconTypeAvatar ||
                  result.avatarCode != m_ownPicture.avatarCode;
        m_ownPicture.iconType = kIconTypeAvatar;
        m_ownPicture.avatarCode = result.avatarCode;
        g_Registry.WriteInt("User", UserValue("_IconType"), kIconTypeAvatar);
        g_Registry.WriteString("User", UserValue("_DNA"), m_ownPicture.avatarCode);
    }
    // Erased after a cancel too, because OpenChildDialog does nothing while an entry holds a
    // dialog.
    m_childDialogs.erase(kFaceDIYDlg);
    return changed;
}

bool CDialogChildren::OnUploadPictureClosed(bool ok, std::intptr_t) {
    bool changed = false;
    if (const CChildDialog* dialog = Reported(kUploadPictureDlg, ok)) {
        const ChildDialogResult result = dialog->GetResult();
        const int type = result.iconType;
        const bool picture = type == kIconTypeJpeg || type == kIconTypeGif;
        // A JPEG or GIF counts as changed when the type differs from the current one; any other
        // type always does. Going from JPEG to JPEG gives false here, and then pictureReplaced
        // decides, so a new file of the same type is still sent.
        changed = picture ? m_ownPicture.iconType != type : true;
        if (!changed) changed = result.pictureReplaced;
        m_ownPicture.iconType = type;
        m_ownPicture.picturePath = result.picturePath;
        g_Registry.WriteString("User", UserValue("_Picture"), m_ownPicture.picturePath);
        g_Registry.WriteInt("User", UserValue("_IconType"), type);
    }
    m_childDialogs.erase(kUploadPictureDlg);
    return changed;
}

// Any OK counts as a change, even when the same icon was picked again.
bool CDialogChildren::OnSelectIconClosed(bool ok, std::intptr_t) {
    bool changed = false;
    if (const CChildDialog* dialog = Reported(kSelectIconDlg, ok)) {
        m_ownPicture.iconType = dialog->GetResult().iconType;
        changed = true;
        g_Registry.WriteInt("User", UserValue("_IconType"), m_ownPicture.iconType);
    }
    m_childDialogs.erase(kSelectIconDlg);
    return changed;
}

// A cancelled picker leaves what the user typed alone.
bool CDialogChildren::OnSelectSayClosed(bool ok, std::intptr_t) {
    if (const CChildDialog* dialog = Reported(kSelectSayDlg, ok)) {
        const ChildDialogResult result = dialog->GetResult();
        // The phrase has to be in the chat input first, since sending takes the line from there.
        m_chatInput.SetText(result.phrase);
        if (result.sendAtOnce) m_services.OnSendChat();
    }
    m_childDialogs.erase(kSelectSayDlg);
    return false;
}

bool CDialogChildren::OnDefineSayClosed(bool, std::intptr_t) {
    m_childDialogs.erase(kDefineSayDlg);
    return false;
}

// The route pages' keys are this object's; any other key is a notice window's.
bool CDialogChildren::OnPopupClosed(bool, std::intptr_t lParam) {
    const auto key = static_cast<std::uint16_t>(lParam & kPopupKeyMask);
    // Erasing destroys the route page's window. A count of 0 means that the key is not in this
    // map, and only then is it passed on to the notice windows.
    if (m_mapPopups.erase(key) == 0) m_services.CloseNoticeWindow(key);
    return false;
}

bool CDialogChildren::OnServerBoxClosed(bool, std::intptr_t) {
    m_services.CloseServerMessageBox();
    return false;
}

bool CDialogChildren::OnAboutClosed(bool, std::intptr_t) {
    m_pAboutDlg.reset();
    return false;
}

bool CDialogChildren::OnStatisticsClosed(bool, std::intptr_t) {
    m_stats.CloseStatistics();
    return false;
}

void CDialogChildren::OpenChildDialog(int templateId, const ChildDialogStart& start) {
    // Indexing adds an empty entry when there is none, which is why the failure paths below erase
    // it again.
    if (m_childDialogs[templateId]) return;
    std::unique_ptr<CChildDialog> dialog = MakeChildDialog(templateId, &m_dialog);
    if (!dialog) {
        WriteErrorLog("Dialog " + std::to_string(templateId) + " is not part of this program yet");
        m_childDialogs.erase(templateId);
        return;
    }
    // The start values go in before Create, so the dialog already has them while its window is
    // being made.
    dialog->SetStart(start);
    if (!dialog->Create()) {
        m_childDialogs.erase(templateId);
        return;
    }
    if (templateId == kSelectSayDlg) dialog->CenterWindow(&m_dialog);
    dialog->Show(true);
    // Stored only once the window exists; a dialog that failed to be created is destroyed on
    // return, and a later call can try again.
    m_childDialogs[templateId] = std::move(dialog);
}

platform::Window* CDialogChildren::ChildDialog(int templateId) const {
    // The about box is kept in its own pointer and not in the map, so it is looked up separately.
    if (templateId == CAboutDlg::kTemplateId) return m_pAboutDlg.get();
    const auto found = m_childDialogs.find(templateId);
    return found == m_childDialogs.end() ? nullptr : found->second.get();
}

void CDialogChildren::OpenSelectIconDlg() {
    ChildDialogStart start;
    start.iconType = m_ownPicture.iconType;
    OpenChildDialog(kSelectIconDlg, start);
}

void CDialogChildren::OpenFaceDIYDlg() {
    ChildDialogStart start;
    start.avatarCode = m_ownPicture.avatarCode;
    OpenChildDialog(kFaceDIYDlg, start);
}

void CDialogChildren::OpenUploadPictureDlg() {
    ChildDialogStart start;
    start.iconType = m_ownPicture.iconType;
    start.picturePath = m_ownPicture.picturePath;
    OpenChildDialog(kUploadPictureDlg, start);
}

void CDialogChildren::OpenAbout() {
    if (m_pAboutDlg) return;
    auto about = std::make_unique<CAboutDlg>(&m_dialog);
    // On failure the local pointer destroys the box and the member stays null, so the next call
    // starts afresh.
    if (!about->Create()) return;
    about->Show(true);
    m_pAboutDlg = std::move(about);
}

CSystemMessageDlg* CDialogChildren::OpenPopup(std::unique_ptr<CSystemMessageDlg> window, int width,
                                              int height) {
    if (!window || !m_dialog.IsCreated()) return nullptr;
    // The low 15 bits of the serial with the top bit set: serial 0 gives 0x8000, 1 gives 0x8001
    // and 0x7FFF gives 0xFFFF. Serial 0x8000 gives 0x8000 again, so keys repeat after 32768
    // windows.
    const auto key = static_cast<std::uint16_t>(0x8000 | (m_wPopupSerial & 0x7FFF));
    window->SetNotify(m_dialog.Handle(), WM_APP_DIALOG_CLOSED, key);
    if (!window->Create()) return nullptr;
    // Both sizes must be positive for the window to be resized and centred here; otherwise it
    // keeps the size and place that Create gave it.
    if (width > 0 && height > 0) {
        const CRect at = window->GetWindowRect();
        window->Move(CRect(at.left, at.top, at.left + width, at.top + height));
        window->CenterWindow(&m_dialog);
    }
    window->Show(true);
    // Moves on only after a window was made, so a failed attempt leaves its key for the next one.
    ++m_wPopupSerial;
    // Taken before the move empties the unique_ptr. The map owns the window, so the caller's
    // pointer is good only until the window's end is reported or all dialogs are destroyed.
    CSystemMessageDlg* shown = window.get();
    m_mapPopups[key] = std::move(window);
    return shown;
}

// Dialogs still open are dropped without their results being read, so a choice not yet confirmed
// with OK changes neither the own picture nor the registry.
void CDialogChildren::DestroyModelessDialogs() {
    m_mapPopups.clear();
    m_childDialogs.clear();
    m_pAboutDlg.reset();
    m_services.CloseServerMessageBox();
    m_stats.CloseStatistics();
}
