/*
 * Registers one maker for each of two dialog classes under its kTemplateId, so that they can be
 * made by number.
 */
#include "lobby/phrase_dialog_makers.h"

#include "lobby/define_say_dlg.h"
#include "lobby/select_say_dlg.h"
#include "skin/shell_services.h"

#include <memory>

namespace {

template <class Dialog>
void RegisterMaker() {
    RegisterChildDialogMaker(Dialog::kTemplateId, [](platform::Window* owner) {
        auto dialog = std::make_unique<Dialog>(owner);
        // Without an owner there is no window to report to, so the notify stays unset.
        if (owner) dialog->SetNotify(owner->Handle(), WM_APP_DIALOG_CLOSED);
        return std::unique_ptr<CChildDialog>(std::move(dialog));
    });
}

} // namespace

void RegisterPhraseDialogMakers() {
    RegisterMaker<CSelectSayDlg>();
    RegisterMaker<CDefineSayDlg>();
}
