/*
 * Ties each profile dialog class to its own template number, so that the registry can create it
 * from that number alone.
 */
#include "profile/profile_dialog_makers.h"

#include "profile/face_diy_dlg.h"
#include "profile/select_icon_dlg.h"
#include "profile/upload_picture_dlg.h"

#include <memory>

namespace {

template <class Dialog>
void RegisterMaker() {
    // The lambda captures nothing, so the registry can keep it.
    RegisterChildDialogMaker(Dialog::kTemplateId, [](platform::Window* owner) {
        return std::unique_ptr<CChildDialog>(std::make_unique<Dialog>(owner));
    });
}

} // namespace

void RegisterProfileDialogMakers() {
    RegisterMaker<CFaceDIYDlg>();
    RegisterMaker<CUploadPictureDlg>();
    RegisterMaker<CSelectIconDlg>();
}
