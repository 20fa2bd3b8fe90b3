// The avatar editor's skin: the dialog's bitmap, the 28 buttons in their table's order and
// the preview, from the skin section "FaceDIY".
#include "profile/face_diy_dlg.h"

#include "foundation/ini_file.h"
#include "media/avatar_composer.h"
#include "skin/anchored_control_skin.h"
#include "skin/shell_services.h"

#include <vector>

namespace {

constexpr char kSection[] = "FaceDIY";
constexpr char kPreviewTitle[] = "[^_^]";

} // namespace

std::uint32_t CFaceDIYDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "FaceDIYBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;

    for (std::size_t i = 0; i < kFaceDIYButtonCount; ++i) {
        const FaceDIYButton& button = kFaceDIYButtons[i];
        if (SkinAnchoredButton(*this, m_buttons[i], g_SkinIni, kSection,
                               {button.skinName, button.defaultBitmap}) == DialogButtonSkin::Failed)
            mask |= button.failureBit;
    }

    std::vector<int> place;
    g_SkinIni.GetIntArray(kSection, "ShowFaceDIYPosition", place);
    if (!place.empty()) {
        CreatePreview(place);
        if (!m_preview.IsCreated()) mask |= kFailPreview;
    }
    // The opener's code is what the buttons edit, shown or not.
    if (!m_strCode.empty()) {
        theFaceDIY.SetCode(m_strCode);
        RefreshPreview();
    }
    return mask;
}

void CFaceDIYDlg::CreatePreview(const std::vector<int>& place) {
    CRect rect;
    if (!GetAnchorRect(rect, place)) return;
    if (!m_preview.CreateChild(*this, rect, kPreviewId)) return;
    m_preview.SetTitle(kPreviewTitle);
    m_preview.SetMessageProc([this](const platform::Message& m) { OnPreviewMessage(m); });
    if (!m_preview.InitImage(kAvatarSize, kAvatarSize)) m_preview.Destroy();
}
