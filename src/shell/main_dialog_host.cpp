// The main dialog as the screens' host (CScreenHost): the account facts a screen reads and the
// profile dialogs a screen opens.
#include "shell/main_dialog.h"

#include "shell/account_state.h"

void CQinvar16Dlg::OpenPictureDialog(PictureDialog which) {
    switch (which) {
    case kStockIconPicker:
        m_children.OpenSelectIconDlg();
        return;
    case kAvatarEditor:
        m_children.OpenFaceDIYDlg();
        return;
    case kPictureUpload:
        m_children.OpenUploadPictureDlg();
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
