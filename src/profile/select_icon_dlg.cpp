// The stock icon picker's life and its messages: start and result, the strip and the preview,
// the mouse over the strip, the slider, and the end reported to the main dialog.
#include "profile/select_icon_dlg.h"

#include "profile/icon_strip.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/stock_icons.h"

#include <memory>

CSelectIconDlg::CSelectIconDlg(platform::Window* parent) : CChildDialog(parent, CSize(420, 280)) {}

CSelectIconDlg::~CSelectIconDlg() = default;

// The icon type is taken unchecked; OnInitDialog replaces it when it is not a stock icon. This
// therefore has to run before the dialog is initialised.
void CSelectIconDlg::SetStart(const ChildDialogStart& start) {
    m_nSelection = start.iconType;
}

ChildDialogResult CSelectIconDlg::GetResult() const {
    ChildDialogResult result;
    result.iconType = m_nSelection;
    return result;
}

bool CSelectIconDlg::OnInitDialog() {
    CChildDialog::OnInitDialog();
    // Only a stock icon can be the picker's choice: the own picture of another kind (an
    // avatar, a personal picture) or a number past the icons opens on a random one.
    m_nSelection = OpeningSelection(m_nSelection, g_nIconCount);
    // The selection must be settled by now, because creating the preview already shows it.
    m_failures = CreateControls();
    ReportCreateFailure("SelectIcon", m_failures);
    return true;
}

void CSelectIconDlg::DrawStrip() {
    // Without a strip area or a view there is nothing to draw on, so mouse and slider handlers can
    // call this without checking first.
    if (!m_stripView.IsCreated() || m_rcStrip.IsRectEmpty()) return;
    CImage strip(m_rcStrip.Width(), m_rcStrip.Height());
    if (!strip.IsValid()) return;
    DrawIconStrip(strip, StockIconStrip(), m_nStripOffset, g_nIconCount, m_nHover);
    m_stripView.SetImage(&strip, 0, 0, strip.GetWidth(), strip.GetHeight(), false, false);
}

void CSelectIconDlg::ShowSelected() {
    // For a selection that is no stock icon the preview keeps what it showed before.
    if (!m_preview.IsCreated() || !IsStockIcon(m_nSelection, g_nIconCount)) return;
    const CImage* icons = StockIconStrip();
    if (!icons) return;
    const std::unique_ptr<CImage> cell(
        icons->Crop(kStockIconSize * m_nSelection, 0, kStockIconSize, kStockIconSize));
    if (!cell || !cell->IsValid()) return;
    m_preview.SetImage(cell.get(), 0, 0, kStockIconSize, kStockIconSize, false, false);
    m_preview.Show(true);
}

// The strip view's mouse is the dialog's, at the same place in dialog coordinates.
void CSelectIconDlg::OnStripMessage(const platform::Message& message) {
    if (message.id != platform::WM_MOUSEMOVE && message.id != platform::WM_LBUTTONDOWN) return;
    // With the strip at (20, 30), a press at (60, 10) in the view is posted as (80, 40). OnMessage
    // then handles it like a press on the dialog itself, and the handlers subtract the strip's
    // corner again.
    const int x = platform::GetXLParam(message.lParam) + m_rcStrip.left;
    const int y = platform::GetYLParam(message.lParam) + m_rcStrip.top;
    platform::PostMessage(
        Handle(), platform::Message{message.id, message.wParam, platform::MakeLParam(x, y)});
}

void CSelectIconDlg::OnLButtonDown(CPoint point) {
    if (!m_rcStrip.IsRectEmpty() && m_rcStrip.PtInRect(point)) {
        const CPoint inStrip(point.x - m_rcStrip.left, point.y - m_rcStrip.top);
        const int thumb = HitThumb(inStrip, m_nStripOffset, g_nIconCount);
        // With the strip scrolled to 5, a press on thumbnail 2 selects icon 7. A press in a gap or
        // outside the strip keeps the selection.
        if (thumb >= 0) m_nSelection = m_nStripOffset + thumb;
    }
    ShowSelected();
}

void CSelectIconDlg::OnMouseMove(CPoint point) {
    int hover = -1;
    const bool inside = !m_rcStrip.IsRectEmpty() && m_rcStrip.PtInRect(point);
    if (inside) {
        const CPoint inStrip(point.x - m_rcStrip.left, point.y - m_rcStrip.top);
        hover = HitThumb(inStrip, m_nStripOffset, g_nIconCount);
    }
    const bool changed = hover != m_nHover;
    m_nHover = hover;
    // Moving within a thumbnail redraws the strip each time; moving where there is no thumbnail
    // redraws only once, to take the old frame away.
    if (changed || (inside && hover >= 0)) DrawStrip();
}

void CSelectIconDlg::OnSliderMoved(std::uintptr_t sliderId, std::intptr_t position) {
    // The moving and the moved message both arrive here, so a final message that repeats the last
    // position costs no redraw. The hover index counts thumbnails, not icons: after scrolling, the
    // frame stays in its slot around a different icon until the mouse moves.
    if (sliderId != static_cast<std::uintptr_t>(kSliderId) || position == m_nStripOffset) return;
    m_nStripOffset = static_cast<int>(position);
    DrawStrip();
}

void CSelectIconDlg::OnOK() {
    PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId, platform::IDOK);
}

// The selection is not rolled back, so GetResult still gives the icon clicked last; IDCANCEL is
// what tells the main dialog that it was not confirmed.
void CSelectIconDlg::OnCancel() {
    PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId, platform::IDCANCEL);
}

std::intptr_t CSelectIconDlg::OnMessage(const platform::Message& message) {
    // For slider messages lParam holds the position, and this point is not used.
    const CPoint point(platform::GetXLParam(message.lParam), platform::GetYLParam(message.lParam));
    switch (message.id) {
    case platform::WM_LBUTTONDOWN:
        OnLButtonDown(point);
        break;
    case platform::WM_MOUSEMOVE:
        OnMouseMove(point);
        break;
    case WM_APP_SLIDER_MOVING:
    case WM_APP_SLIDER_MOVED:
        OnSliderMoved(message.wParam, message.lParam);
        // Slider messages end here, while mouse messages go on to the base class after the picker
        // has handled them.
        return 0;
    default:
        break;
    }
    return CChildDialog::OnMessage(message);
}
