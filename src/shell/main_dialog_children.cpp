// The main dialog's modeless dialogs: what each dialog's end does (WM_APP_DIALOG_CLOSED with
// its template number) and the openers of the profile dialogs.
#include "shell/main_dialog.h"

#include "foundation/app_globals.h"
#include "foundation/error_log.h"
#include "foundation/registry.h"
#include "net/network_client.h"
#include "shell/account_state.h"
#include "skin/attention_frame.h"
#include "skin/message_box_dlg.h"
#include "texts/texts.h"

namespace {

constexpr std::intptr_t kResultOk = 1;
constexpr std::uint16_t kPopupKeyMask = 0xFFFF;
std::string UserValue(const char* suffix) {
    return g_strAccount + suffix;
}

} // namespace

// ---- Modeless dialogs ----

void CQinvar16Dlg::OnChildDialogClosed(std::uintptr_t code, std::intptr_t lParam) {
    const bool ok = lParam == kResultOk;
    bool changed = false;
    LocalPicture& own = m_localPicture;
    switch (code) {
    case kFaceDIYDlg:
        if (ok && m_childDialogs[kFaceDIYDlg]) {
            const ChildDialogResult result = m_childDialogs[kFaceDIYDlg]->GetResult();
            changed = own.iconType != kIconTypeAvatar || result.avatarCode != own.avatarCode;
            own.iconType = kIconTypeAvatar;
            own.avatarCode = result.avatarCode;
            g_Registry.WriteInt("User", UserValue("_IconType"), kIconTypeAvatar);
            g_Registry.WriteString("User", UserValue("_DNA"), own.avatarCode);
        }
        DestroyChild(kFaceDIYDlg);
        break;
    case kUploadPictureDlg:
        if (ok && m_childDialogs[kUploadPictureDlg]) {
            const ChildDialogResult result = m_childDialogs[kUploadPictureDlg]->GetResult();
            const int type = result.iconType;
            const bool picture = type == kIconTypeJpeg || type == kIconTypeGif;
            changed = picture ? own.iconType != type : true;
            if (!changed) changed = result.pictureReplaced;
            own.iconType = type;
            own.picturePath = result.picturePath;
            g_Registry.WriteString("User", UserValue("_Picture"), own.picturePath);
            g_Registry.WriteInt("User", UserValue("_IconType"), type);
        }
        DestroyChild(kUploadPictureDlg);
        break;
    case CSystemMessageDlg::kTemplateId: {
        const auto key = static_cast<std::uint16_t>(lParam & kPopupKeyMask);
        if (m_mapPopups.erase(key) == 0) CloseNoticeWindow(key);
        return;
    }
    case kSelectSayDlg:
        // A cancelled picker leaves what the user typed alone.
        if (ok && m_childDialogs[kSelectSayDlg]) {
            const ChildDialogResult result = m_childDialogs[kSelectSayDlg]->GetResult();
            m_editChat.SetText(result.phrase);
            if (result.sendAtOnce) OnSendChat();
        }
        DestroyChild(kSelectSayDlg);
        return;
    case CMessageBoxDlg::kTemplateId:
        CloseServerMessageBox();
        return;
    case kDefineSayDlg:
        DestroyChild(kDefineSayDlg);
        return;
    case kSelectIconDlg:
        if (ok && m_childDialogs[kSelectIconDlg]) {
            own.iconType = m_childDialogs[kSelectIconDlg]->GetResult().iconType;
            changed = true;
            g_Registry.WriteInt("User", UserValue("_IconType"), own.iconType);
        }
        DestroyChild(kSelectIconDlg);
        break;
    case CAboutDlg::kTemplateId:
        m_pAboutDlg.reset();
        return;
    case CStatisticsDlg::kTemplateId:
        m_stats.CloseStatistics();
        return;
    default:
        return;
    }
    if (changed) SendOwnAvatar();
}

void CQinvar16Dlg::OpenChildDialog(int templateId, const ChildDialogStart& start) {
    if (m_childDialogs[templateId]) return;
    std::unique_ptr<CChildDialog> dialog = MakeChildDialog(templateId, this);
    if (!dialog) {
        WriteErrorLog("Dialog " + std::to_string(templateId) + " is not part of this program yet");
        m_childDialogs.erase(templateId);
        return;
    }
    dialog->SetStart(start);
    if (!dialog->Create()) {
        m_childDialogs.erase(templateId);
        return;
    }
    if (templateId == kSelectSayDlg) dialog->CenterWindow(this);
    dialog->Show(true);
    m_childDialogs[templateId] = std::move(dialog);
}

void CQinvar16Dlg::DestroyChild(int templateId) {
    m_childDialogs.erase(templateId);
}

platform::Window* CQinvar16Dlg::ChildDialog(int templateId) const {
    if (templateId == CAboutDlg::kTemplateId) return m_pAboutDlg.get();
    const auto found = m_childDialogs.find(templateId);
    return found == m_childDialogs.end() ? nullptr : found->second.get();
}

void CQinvar16Dlg::OpenSelectIconDlg() {
    ChildDialogStart start;
    start.iconType = m_localPicture.iconType;
    OpenChildDialog(kSelectIconDlg, start);
}

void CQinvar16Dlg::OpenFaceDIYDlg() {
    ChildDialogStart start;
    start.avatarCode = m_localPicture.avatarCode;
    OpenChildDialog(kFaceDIYDlg, start);
}

void CQinvar16Dlg::OpenUploadPictureDlg() {
    ChildDialogStart start;
    start.iconType = m_localPicture.iconType;
    start.picturePath = m_localPicture.picturePath;
    OpenChildDialog(kUploadPictureDlg, start);
}

void CQinvar16Dlg::OpenPictureDialog(PictureDialog which) {
    switch (which) {
    case kStockIconPicker:
        OpenSelectIconDlg();
        return;
    case kAvatarEditor:
        OpenFaceDIYDlg();
        return;
    case kPictureUpload:
        OpenUploadPictureDlg();
        return;
    }
}

std::uint32_t CQinvar16Dlg::AccountId() const {
    return g_dwAccountID;
}

bool CQinvar16Dlg::CommunityAllowed() const {
    return g_bCommunityAllowed != 0;
}

std::uint64_t CQinvar16Dlg::AccountFlags() const {
    return g_qwAccountFlags;
}

void CQinvar16Dlg::DestroyModelessDialogs() {
    m_mapPopups.clear();
    m_childDialogs.clear();
    m_pAboutDlg.reset();
    CloseServerMessageBox();
    m_stats.CloseStatistics();
}

// ---- Controls the other parts of the dialog switch ----

void CQinvar16Dlg::OnScreenMouse(platform::Window& from, std::uint32_t message,
                                 std::uintptr_t wParam, std::intptr_t lParam) {
    (void)from;
    ForwardClickToParent(this, message, wParam, lParam);
}

void CQinvar16Dlg::EnableChatInput(bool enable) {
    for (int id : {IDC_SENDCHAT, IDC_SELECTSAY, IDC_SELECTICON})
        if (CSkinButton* button = Button(id); button && button->IsCreated()) button->Enable(enable);
    if (m_editChat.IsCreated()) m_editChat.Enable(enable);
}

void CQinvar16Dlg::ShowClock(const std::string& text) {
    if (m_stcClock.IsCreated()) m_stcClock.SetText(text);
}

// The attention frame around the buy-points button: five outlines two pixels apart, 30 ms
// each, twice.
void CQinvar16Dlg::ZoomBuyPointsButton() {
    if (CSkinButton* button = Button(IDC_BUYPOINT); button && button->IsCreated())
        ZoomWindowFrame(*button, 5, 2, 30, 2);
}

// ---- The friend tree's hooks ----

bool CQinvar16Dlg::LoadFriendListSettings() {
    return m_friends.SetUpFriendList();
}

void CQinvar16Dlg::FriendListCommand(unsigned command, const std::string& name) {
    m_friends.RunCommand(command, name);
}
