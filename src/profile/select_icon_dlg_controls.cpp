// The stock icon picker's skin: the dialog's bitmap, OK and Close, the slider, the strip view
// and the preview, from the skin section "SelectIcon".
#include "profile/select_icon_dlg.h"

#include "foundation/ini_file.h"
#include "profile/icon_strip.h"
#include "skin/anchored_control_skin.h"
#include "skin/shell_services.h"
#include "skin/stock_icons.h"

namespace {

constexpr char kSection[] = "SelectIcon";
constexpr char kViewTitle[] = "[^_^]";

// A missing key gives an empty string without asking the package; callers pass that on and let the
// setter's result decide.
std::string SkinFile(const char* key) {
    const std::string name = g_SkinIni.GetString(kSection, key, "");
    return name.empty() ? std::string() : g_Pack.GetFile(name);
}

} // namespace

// Each failed part adds its bit and the work goes on, so a skin with one bad bitmap still gives a
// dialog with the other controls. A part without a place in the skin is left out and sets no bit.
std::uint32_t CSelectIconDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = SkinFile("SelectIconBmp");
    if (skin.empty() || !SetSkinBitmap(skin, CLR_SKIN_KEY, true)) mask |= kFailSkin;

    m_ok.Create(*this, CRect(), platform::IDOK);
    m_close.Create(*this, CRect(), platform::IDCANCEL);
    if (SkinAnchoredButton(*this, m_ok, g_SkinIni, kSection, {"OK"}) == DialogButtonSkin::Failed)
        mask |= kFailOk;
    if (SkinAnchoredButton(*this, m_close, g_SkinIni, kSection, {"Close"}) ==
        DialogButtonSkin::Failed)
        mask |= kFailClose;

    mask |= CreateSlider();

    // Kept as a member because the mouse handlers use it to turn dialog coordinates into strip
    // coordinates. It has to be set before CreateStripView, which sizes the view from it.
    m_rcStrip = g_SkinIni.GetRect(kSection, "SelectIconAreaPosition", CRect());
    if (!m_rcStrip.IsRectEmpty()) {
        CreateStripView();
        if (!m_stripView.IsCreated()) mask |= kFailStrip;
    }
    const CRect preview = g_SkinIni.GetRect(kSection, "ShowIconAreaPosition", CRect());
    if (!preview.IsRectEmpty()) {
        CreatePreview(preview);
        if (!m_preview.IsCreated()) mask |= kFailPreview;
    }
    return mask;
}

std::uint32_t CSelectIconDlg::CreateSlider() {
    const CRect place = g_SkinIni.GetRect(kSection, "IconSliderPosition", CRect());
    if (place.IsRectEmpty() || !m_slider.Create(*this, place, kSliderId)) return 0;
    std::uint32_t mask = 0;
    m_slider.SetVertical(false);
    if (!m_slider.SetBitmapChannel(SkinFile("IconBackBmp"), "", true, CLR_SKIN_KEY))
        mask |= kFailSliderChannel;
    if (!m_slider.SetBitmapThumb(SkinFile("IconThumbBmpN"), SkinFile("IconThumbBmpA"), true,
                                 CLR_SKIN_KEY))
        mask |= kFailSliderThumb;
    // With 20 icons the slider runs from 0 to 13, so the last position shows icons 13 to 19. With
    // seven or fewer it has the single position 0.
    m_slider.SetRange(0, LastStripOffset(g_nIconCount), false);
    m_slider.SetPos(m_nStripOffset);
    m_slider.Show(true);
    return mask;
}

void CSelectIconDlg::CreateStripView() {
    if (!m_stripView.CreateChild(*this, m_rcStrip, kStripId)) return;
    m_stripView.SetTitle(kViewTitle);
    if (!m_stripView.InitImage(m_rcStrip.Width(), m_rcStrip.Height())) {
        // Destroying the half-made view lets CreateControls notice the failure through IsCreated
        // and set kFailStrip.
        m_stripView.Destroy();
        return;
    }
    // The view is a member of this dialog, so the captured pointer is valid for as long as the
    // view exists.
    m_stripView.SetMessageProc([this](const platform::Message& m) { OnStripMessage(m); });
    // The strip is painted before the view is shown, so it does not first appear empty.
    DrawStrip();
    m_stripView.Show(true);
}

void CSelectIconDlg::CreatePreview(const CRect& place) {
    if (!m_preview.CreateChild(*this, place, kPreviewId)) return;
    m_preview.SetTitle(kViewTitle);
    // The canvas has the size of a stock icon whatever the skin's rectangle measures, because
    // ShowSelected copies a cell of exactly that size.
    if (!m_preview.InitImage(kStockIconSize, kStockIconSize)) {
        m_preview.Destroy();
        return;
    }
    m_preview.Show(true);
    // Shows the opening selection at once; with no stock icons the view stays empty.
    ShowSelected();
}
