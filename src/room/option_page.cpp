/*
 * Turns a picture named in the skin settings into the visible body of an options page. A derived
 * page first calls CreatePage, which records the area, and then LoadPicture, which centres the
 * window inside that recorded area. Painting afterwards needs just the canvas, as the decoded
 * picture is dropped when LoadPicture returns.
 */
#include "room/option_page.h"

#include "foundation/ini_file.h"
#include "media/dc.h"
#include "media/picture_loader.h"
#include "skin/shell_services.h"

namespace {

// What shows where a page has no picture: the dialog card's own face.
constexpr COLORREF kPageFace = RGB(0xF6, 0xEF, 0xDC);

} // namespace

COptionPage::COptionPage() = default;

COptionPage::~COptionPage() = default;

bool COptionPage::CreatePage(platform::Window& parent, const CRect& area, int id) {
    m_area = area;
    return CreateChild(parent, area, id);
}

std::uint32_t COptionPage::LoadPicture(const char* section, const char* key) {
    const std::string name = g_SkinIni.GetString(section, key, "");
    CDib picture;
    if (name.empty() || !LoadPictureFile(g_Pack.GetFile(name), picture)) return kFailPicture;
    if (!m_canvas.Create(picture.GetWidth(), picture.GetHeight())) return kFailCanvas;
    m_canvas.CopyWhole(&picture);
    // An area starting at 20 and 400 wide with a picture 300 wide gives x = 20 + 100 / 2 = 70.
    const int x = m_area.left + (m_area.Width() - picture.GetWidth()) / 2;
    const int y = m_area.top + (m_area.Height() - picture.GetHeight()) / 2;
    Move(CRect(x, y, x + picture.GetWidth(), y + picture.GetHeight()));
    Invalidate();
    return 0;
}

void COptionPage::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    CDC dc(surface);
    dc.FillSolidRect(dirty, kPageFace);
    // The window's origin is the picture's origin, so the dirty corner serves as both target and
    // source position.
    if (m_canvas.IsValid())
        dc.BitBlt(dirty.left, dirty.top, dirty.Width(), dirty.Height(), m_canvas.View(), dirty.left,
                  dirty.top);
}
