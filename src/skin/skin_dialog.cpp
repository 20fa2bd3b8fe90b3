/*
 * Runs a dialog window whose look and shape come from a skin. UseSkinImage takes over one finished
 * picture, while LoadSkin records a definition and its pieces, and only the latter is composed
 * again when the size changes. WM_SIZE leads to OnSize, which rebuilds m_windowImage, cuts the
 * shape from it, places the anchored controls and recomputes the hit rectangles that the mouse and
 * cursor handlers read. ResetSkin leads back to the plain state: both kinds of load go through it
 * first, and the destruction of the window ends with it. The flags m_bSkinComposed and
 * m_bSkinBitmap tell which kind is active.
 */
#include "skin/skin_dialog.h"

#include "foundation/pack.h"
#include "foundation/text_utils.h"
#include "media/bitmap_utils.h"
#include "media/dc.h"
#include "media/picture_loader.h"
#include "platform/core/loop.h"
#include "platform/ui/display.h"
#include "skin/skin_values.h"

#include <algorithm>
#include <random>

namespace {

// The plain dialog's face, painted while no skin is active.
constexpr COLORREF kDialogFace = RGB(240, 240, 240);
// Sizes from a skin file beyond this on either side are refused: no dialog is that large,
// and the window image would not fit in memory.
constexpr int kMaxSkinSide = 16384;

platform::Message MakeMessage(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
    platform::Message message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    return message;
}

// Expects an area from 1 to 8 for an eight-piece skin, because the table is indexed with area - 1;
// OnSetCursor returns before calling this with 0. The table lists the four corners first, then
// top, left, right and bottom, the order of the pieces.
platform::Cursor CursorOfArea(int skinType, int area) {
    using platform::Cursor;
    if (skinType == kSkinVertical) return Cursor::SizeNS;
    if (skinType == kSkinHorizontal) return Cursor::SizeWE;
    static const Cursor kEightPiece[] = {Cursor::SizeNWSE, Cursor::SizeNESW, Cursor::SizeNESW,
                                         Cursor::SizeNWSE, Cursor::SizeNS,   Cursor::SizeWE,
                                         Cursor::SizeWE,   Cursor::SizeNS};
    return kEightPiece[area - 1];
}

} // namespace

CSkinDialog::CSkinDialog() : CSkinDialog(nullptr) {}

CSkinDialog::CSkinDialog(platform::Window* parent, CSize templateSize)
    : m_pParent(parent), m_templateSize(templateSize) {
    ResetSkin();
}

CSkinDialog::~CSkinDialog() = default;

bool CSkinDialog::Create() {
    if (IsCreated()) return false;
    const CRect rect = CenteredRect(m_templateSize.cx, m_templateSize.cy, true);
    if (!CreateTopLevel(rect, m_pParent, platform::kWindowDialog | m_windowStyle)) return false;
    ApplyTrackLimits();
    OnInitDialog();
    // OnInitDialog is overridable and may destroy the window, so its existence is asked again. The
    // hook's own return value is not used.
    return IsCreated();
}

int CSkinDialog::DoModal() {
    // Set before Create so that OnInitDialog already sees IsModalDialog return true.
    m_bModal = true;
    const bool made = !IsCreated();
    if (made && !Create()) {
        m_bModal = false;
        return -1;
    }
    // Kept aside because the window may be gone when the loop returns, and the handle still allows
    // asking whether it exists. A window that existed before this call is left standing.
    const platform::Hwnd handle = Handle();
    const int code = platform::RunModal(*this);
    // As a dialog's modal run always did, the window goes with the end of the loop.
    if (made && platform::IsWindow(handle)) Destroy();
    return code;
}

bool CSkinDialog::OnInitDialog() {
    return true;
}

void CSkinDialog::OnSizeChanged(int, int) {}

void CSkinDialog::OnSkinLoaded() {}

// ---- Skin state ---------------------------------------------------------------------------

void CSkinDialog::ResetSkin() {
    m_def = SkinDefinition();
    m_def.defaultWidth = 320;
    m_def.defaultHeight = 240;
    m_def.skinType = 0;
    // The colour replacement is the one part of the layout that survives a reset. Since loading a
    // skin resets first, a pair given to SetColorReplace beforehand still applies to that skin.
    const COLORREF from = m_layout.replaceFrom, to = m_layout.replaceTo;
    m_layout = SkinLayout();
    m_layout.replaceFrom = from;
    m_layout.replaceTo = to;
    m_bSkinComposed = false;
    m_bSkinBitmap = false;
    m_bDoubleClickToggle = true;
    for (CRect& r : m_hitRects)
        r = CRect();
    for (SkinPiece& piece : m_pieces) {
        piece.bitmap.Free();
        piece.width = piece.height = 0;
    }
    m_windowImage.Free();
    m_region = platform::Region();
    m_origin = CPoint();
    SetShape(m_region);
    ApplyTrackLimits();
}

void CSkinDialog::SetColorReplace(COLORREF from, COLORREF to) {
    m_layout.replaceFrom = from;
    m_layout.replaceTo = to;
}

int CSkinDialog::ReadSkinInt(const std::string& section, const std::string& key,
                             int defaultValue) const {
    return m_skinFile.ReadInt(section, key, defaultValue);
}

std::string CSkinDialog::ReadSkinString(const std::string& section, const std::string& key) const {
    return m_skinFile.ReadString(section, key);
}

CRect CSkinDialog::ReadSkinRect(const std::string& section, const std::string& key) const {
    return m_skinFile.ReadRect(section, key);
}

COLORREF CSkinDialog::ReadSkinColor(const std::string& section, const std::string& key,
                                    COLORREF defaultColour) const {
    return m_skinFile.ReadColor(section, key, defaultColour);
}

std::string CSkinDialog::NextToken(std::string& text, char separator) {
    return PopToken(text, separator);
}

// The definition is collected in a local and copied to m_def only after every check has passed.
// The pieces go straight into m_pieces, so each failure after the first reset must reset again to
// drop those already loaded.
bool CSkinDialog::LoadSkin(const std::string& path, CPackEx* pack) {
    if (!pack) return false;
    ResetSkin();
    m_skinFile.SetPath(path);

    SkinDefinition def;
    if (ReadSkinDefinition(m_skinFile, def) != SkinDefinitionError::None) {
        ResetSkin();
        return false;
    }
    // A vertical skin stretches only in height, so the file's maximum width is discarded and the
    // loop below replaces it with that of the widest piece. A horizontal skin does the same with
    // height. Pieces 20, 24 and 20 wide give a maximum width of 24.
    if (def.skinType == kSkinVertical) def.maxWidth = 0;
    if (def.skinType == kSkinHorizontal) def.maxHeight = 0;
    for (int i = 0; i < def.PieceCount(); ++i) {
        SkinPiece& piece = m_pieces[i];
        if (!piece.bitmap.LoadBmp(pack->GetFile(def.pieceNames[i]))) {
            ResetSkin();
            return false;
        }
        piece.width = piece.bitmap.GetWidth();
        piece.height = piece.bitmap.GetHeight();
        if (def.skinType == kSkinVertical) def.maxWidth = std::max(def.maxWidth, piece.width);
        if (def.skinType == kSkinHorizontal) def.maxHeight = std::max(def.maxHeight, piece.height);
    }

    const CRect client =
        IsCreated() ? GetClientRect() : CRect(0, 0, m_templateSize.cx, m_templateSize.cy);
    // A negative default means the current client size, or the template size before the window
    // exists. The minimum then wins over a smaller default: default 100 with minimum 150 gives
    // 150.
    if (def.defaultWidth < 0) def.defaultWidth = client.Width();
    if (def.defaultHeight < 0) def.defaultHeight = client.Height();
    const int width = std::max(def.defaultWidth, def.minWidth);
    const int height = std::max(def.defaultHeight, def.minHeight);
    // A skin of no size is refused rather than shown as a window nobody can see or grab.
    if (width <= 0 || height <= 0 || width > kMaxSkinSide || height > kMaxSkinSide) {
        ResetSkin();
        return false;
    }

    m_def = def;
    m_layout.skinType = def.skinType;
    m_layout.transparent = def.transparent;
    m_layout.clientColor = def.clientColor;
    m_layout.clientArea = def.clientArea;
    // Must be set before the Move below, because OnSize returns at once without it and nothing
    // would be composed.
    m_bSkinComposed = true;
    ApplyTrackLimits();

    const CRect rect = CenteredRect(width, height, def.centerParent != 0);
    const CRect before = GetClientRect();
    Move(rect);
    // A move that keeps the size reports none, yet the image must be composed for it.
    if (!IsCreated() || (before.Width() == width && before.Height() == height))
        OnSize(width, height);
    OnSkinLoaded();
    return true;
}

bool CSkinDialog::SetSkinBitmap(const std::string& file, COLORREF transparent, bool centerParent) {
    CImage picture;
    if (!LoadPictureFile(file, picture)) return false;
    return UseSkinImage(picture, transparent, centerParent);
}

bool CSkinDialog::SetSkinBitmapHandle(const CDib* bitmap, COLORREF transparent, bool centerParent) {
    if (!bitmap || !bitmap->IsValid()) return false;
    // A copy first: the bitmap may be this dialog's own image, which the reset below frees.
    CImage image;
    if (!image.CopyFrom(bitmap)) return false;
    return UseSkinImage(image, transparent, centerParent);
}

bool CSkinDialog::UseSkinImage(CImage& image, COLORREF transparent, bool centerParent) {
    // Comes first because it puts the default key back into m_layout and frees m_windowImage; the
    // key and the pixels set below would otherwise be lost.
    ResetSkin();
    m_layout.transparent = transparent;
    // The picture's pixels become the window's image as they are, not copied once more.
    m_windowImage.Swap(image);
    m_bSkinBitmap = true;
    // The reset applied the default definition's limits while m_bSkinBitmap was still false.
    // Applying them again with the flag set lifts them, so they are gone before the window takes
    // the picture's size.
    ApplyTrackLimits();
    const int width = m_windowImage.GetWidth(), height = m_windowImage.GetHeight();
    Move(CenteredRect(width, height, centerParent));
    // Has to precede ApplyShape, which compares the pixels as they are after the replacement.
    if (m_layout.replaceFrom < 0x01000000u && m_layout.replaceTo < 0x01000000u)
        ReplaceBitmapColor(&m_windowImage, m_layout.replaceFrom, m_layout.replaceTo);
    ApplyShape();
    Invalidate();
    OnSkinLoaded();
    return true;
}

// On failure the image is freed, which makes OnPaint fall back to the plain face and ApplyShape
// use an empty region.
void CSkinDialog::ComposeSkin(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return;
    m_origin = CPoint();
    if (!ComposeSkinImage(m_layout, m_pieces, cx, cy, 0, 0, m_windowImage)) m_windowImage.Free();
}

// Areas beyond the count for this skin type get an empty rectangle, so none remains from an
// earlier layout.
void CSkinDialog::LayoutResizeAreas(int cx, int cy) {
    for (int area = 1; area <= 8; ++area) {
        m_hitRects[area - 1] =
            area <= m_def.ResizeAreaCount()
                ? ComputeResizeHitRect(m_def.skinType, area, m_def.resizeAreas[area - 1], cx, cy)
                : CRect();
    }
}

void CSkinDialog::ApplyShape() {
    m_region = m_windowImage.IsValid() ? SkinRegion(m_windowImage, m_layout.transparent)
                                       : platform::Region();
    SetShape(m_region);
}

// Zero stands for no limit, so negative values are raised to it. A single-bitmap skin gets no
// limits at all.
void CSkinDialog::ApplyTrackLimits() {
    if (m_bSkinBitmap) {
        SetTrackSizeLimits(CSize(), CSize());
        return;
    }
    SetTrackSizeLimits(CSize(std::max(m_def.minWidth, 0), std::max(m_def.minHeight, 0)),
                       CSize(std::max(m_def.maxWidth, 0), std::max(m_def.maxHeight, 0)));
}

// Only the width decides whether the parent is used; a parent narrower than the dialog gives way
// to the screen. For a parent 800 wide at left 100 and a dialog 320 wide, left is 100 + 240 = 340.
CRect CSkinDialog::CenteredRect(int width, int height, bool onParent) const {
    if (onParent && m_pParent && m_pParent->IsCreated()) {
        const CRect p = m_pParent->GetWindowRect();
        if (p.Width() >= width) {
            const int left = p.left + (p.Width() - width) / 2;
            const int top = p.top + (p.Height() - height) / 2;
            return CRect(left, top, left + width, top + height);
        }
    }
    const CSize screen = platform::GetScreenSize();
    const int left = (screen.cx - width) / 2, top = (screen.cy - height) / 2;
    return CRect(left, top, left + width, top + height);
}

// ---- Messages -----------------------------------------------------------------------------

std::intptr_t CSkinDialog::OnMessage(const platform::Message& message) {
    using namespace platform;
    const CPoint point(GetXLParam(message.lParam), GetYLParam(message.lParam));
    switch (message.id) {
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(point);
        break;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(point);
        break;
    case WM_SIZE: {
        // The base class handles the message first, then the size is read back from the client
        // rectangle instead of being taken from the message.
        const std::intptr_t result = Window::OnMessage(message);
        const CRect client = GetClientRect();
        OnSize(client.Width(), client.Height());
        return result;
    }
    case WM_DESTROY: {
        // The base class finishes its own handling before the skin, the anchors and the timer are
        // dropped.
        const std::intptr_t result = Window::OnMessage(message);
        OnDestroy();
        return result;
    }
    case WM_SETCURSOR:
        // Returning here keeps the base class from handling the message after the resize cursor
        // has been set.
        if (OnSetCursor()) return 0;
        break;
    case WM_TIMER:
        if (message.wParam == kDragWatchTimer) OnDragWatch();
        break;
    default:
        break;
    }
    return Window::OnMessage(message);
}

void CSkinDialog::OnPaint(const platform::PixelView& surface, const CRect&) {
    CDC dc(surface);
    if (!m_windowImage.IsValid()) {
        dc.FillSolidRect(CRect(0, 0, surface.width, surface.height), kDialogFace);
        return;
    }
    dc.BitBlt(0, 0, surface.width, surface.height, m_windowImage.View(), m_origin.x, m_origin.y);
}

// The order matters: the shape is cut from the image just composed, and OnSizeChanged runs once
// controls and hit rectangles fit the new size. Without a composed skin nothing happens here, so
// anchored controls are then not placed again on a size change.
void CSkinDialog::OnSize(int cx, int cy) {
    if (!m_bSkinComposed) return;
    ComposeSkin(cx, cy);
    ApplyShape();
    for (const AnchorItem& item : m_anchors)
        PlaceControl(item);
    LayoutResizeAreas(cx, cy);
    OnSizeChanged(cx, cy);
    Invalidate();
    UpdateWindow();
}

// Returns the number of the first area containing the point, so the lower number wins where areas
// overlap, and 0 when there is none.
int CSkinDialog::HitArea(CPoint point) const {
    if (!m_bSkinComposed) return 0;
    for (int area = 1; area <= m_def.ResizeAreaCount(); ++area) {
        if (m_hitRects[area - 1].PtInRect(point)) return area;
    }
    return 0;
}

// Turns a press in the client area into a press on a border or the caption, which starts a resize
// or a move. A point in no area, or in one without a hit code, drags the window. A single-bitmap
// skin has no areas, so it can only be moved.
void CSkinDialog::OnLeftButtonDown(CPoint point) {
    using namespace platform;
    if ((!m_bSkinComposed && !m_bSkinBitmap) || !m_bDraggable) return;
    const std::intptr_t packed = MakeLParam(point.x, point.y);
    const int area = HitArea(point);
    const int code = area ? ResizeAreaHitCode(m_def.skinType, area) : 0;
    if (code) {
        PostMessage(Handle(),
                    MakeMessage(WM_NCLBUTTONDOWN, static_cast<std::uintptr_t>(code), packed));
        return;
    }
    // Only a caption drag is watched. Count and cursor position start fresh here, so that
    // stillness from an earlier drag does not count.
    m_dragStillTicks = 0;
    m_dragCursor = GetCursorPos();
    SetTimer(kDragWatchTimer, 100);
    PostMessage(Handle(), MakeMessage(WM_NCLBUTTONDOWN, HTCAPTION, packed));
}

void CSkinDialog::OnDragWatch() {
    using namespace platform;
    const CPoint cursor = GetCursorPos();
    if (cursor != m_dragCursor) {
        m_dragStillTicks = 0;
        m_dragCursor = cursor;
        return;
    }
    // The old count is tested, so ticks that find 0 to 10 return and the twelfth still tick in a
    // row posts the button release. At 100 ms a tick that is about 1.2 seconds without movement;
    // any movement starts the count again.
    if (m_dragStillTicks++ <= 10) return;
    PostMessage(Handle(), MakeMessage(WM_LBUTTONUP, 0, MakeLParam(cursor.x, cursor.y)));
    KillTimer(kDragWatchTimer);
}

bool CSkinDialog::OnSetCursor() {
    if (!m_bSkinComposed) return false;
    const int area = HitArea(ScreenToClient(GetCursorPos()));
    if (!area) return false;
    SetCursor(CursorOfArea(m_def.skinType, area));
    return true;
}

// A null m_restoreRect means the window is not enlarged by this toggle. The first double-click
// saves the current rectangle and enlarges, the next one moves back and clears it. An area of four
// -1 values accepts every point, while any other empty area accepts none.
void CSkinDialog::OnDoubleClick(CPoint point) {
    if (!m_bSkinComposed) return;
    const CRect& area = m_def.doubleClickArea;
    const bool anywhere = area == CRect(-1, -1, -1, -1);
    if (!anywhere && (area.IsRectEmpty() || !area.PtInRect(point))) return;
    if (!m_bDoubleClickToggle) return;
    if (!m_restoreRect.IsRectNull()) {
        Move(m_restoreRect);
        m_restoreRect = CRect();
        return;
    }
    // A maximum that is not positive limits nothing, as everywhere else.
    const CSize screen = platform::GetScreenSize();
    // On a screen 1920 wide, a maximum of 0 gives 1920, a maximum of 800 gives 800, and a maximum
    // of 1920 or more gives the skin's default width.
    auto extent = [](int maximum, int screenSide, int defaultSide) {
        if (maximum <= 0) return screenSide;
        return maximum < screenSide ? maximum : defaultSide;
    };
    const int width = extent(m_def.maxWidth, screen.cx, m_def.defaultWidth);
    const int height = extent(m_def.maxHeight, screen.cy, m_def.defaultHeight);
    m_restoreRect = GetWindowRect();
    Move(CRect(0, 0, width, height));
}

// Works for the anywhere area too, since the point is not tested then. With an empty area nothing
// happens.
void CSkinDialog::ToggleSize() {
    const CRect& a = m_def.doubleClickArea;
    OnDoubleClick(CPoint(a.left + a.Width() / 2, a.top + a.Height() / 2));
}

// The object can be given a new window by another Create, so it goes back to having no skin and no
// anchors.
void CSkinDialog::OnDestroy() {
    m_bModal = false;
    KillTimer(kDragWatchTimer);
    m_anchors.clear();
    ResetSkin();
}

// ---- Layout -------------------------------------------------------------------------------

bool CSkinDialog::GetAnchorRect(CRect& out, const std::vector<int>& values) const {
    if (values.size() != 5) return false;
    const CRect client = GetClientRect();
    return ComputeAnchorRect(values[0], values[1], values[2], values[3], values[4], client.Width(),
                             client.Height(), out);
}

// The first registration of an id stays; a later one with other values is ignored.
void CSkinDialog::AddAnchor(int controlId, const std::vector<int>& values, int redraw) {
    if (values.size() != 5) return;
    for (const AnchorItem& item : m_anchors) {
        if (item.controlId == controlId) return;
    }
    if (!GetChild(controlId)) return;
    m_anchors.push_back(
        AnchorItem{controlId, values[0], values[1], values[2], values[3], values[4], redraw});
    PlaceControl(m_anchors.back());
}

// The control is looked up by id each time instead of being kept as a pointer, so an anchor whose
// control no longer exists is skipped. Values that give no rectangle leave the control where it
// is, but it is still repainted.
void CSkinDialog::PlaceControl(const AnchorItem& item) {
    platform::Window* control = GetChild(item.controlId);
    if (!control) return;
    const CRect client = GetClientRect();
    CRect rect;
    if (ComputeAnchorRect(item.anchor, item.x, item.y, item.w, item.h, client.Width(),
                          client.Height(), rect))
        control->Move(rect);
    control->Invalidate();
    control->UpdateWindow();
}

// Blocks the caller until the time is up, moving the window about its starting rectangle roughly
// every 21 ms. Messages are pumped between steps, so handlers can run during the call. The
// generator is shared by all dialogs and seeded on first use.
void CSkinDialog::Shake(unsigned durationMs, unsigned amplitude) {
    if (durationMs == 0) return;
    static std::minstd_rand random(platform::GetTickCount());
    const platform::Hwnd handle = Handle();
    const CRect home = GetWindowRect();
    const std::uint32_t start = platform::GetTickCount();
    for (;;) {
        // Unsigned subtraction gives the right elapsed time even when the tick counter wraps to 0
        // in between.
        const std::uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= durationMs) break;
        const double left = 1.0 - static_cast<double>(elapsed) / durationMs;
        // The reach shrinks in step with the time left, and at least 1 keeps the modulus below
        // from being 0. With amplitude 10 at half time, a is 5 and each offset lies between -5 and
        // 4.
        const int a = std::max(1, static_cast<int>(amplitude * left));
        const int dx = static_cast<int>(random() % (2u * a)) - a;
        const int dy = static_cast<int>(random() % (2u * a)) - a;
        Move(CRect(home.left + dx, home.top + dy, home.right + dx, home.bottom + dy));
        const std::uint32_t stepStart = platform::GetTickCount();
        while (platform::GetTickCount() - stepStart < 21) {
            platform::PumpOne(10);
            // A handler may have destroyed the window meanwhile: touch nothing of it then.
            if (!platform::IsWindow(handle)) return;
        }
    }
    // The last step left the window displaced, so it is put back exactly where it began.
    Move(home);
}
