// COptionPage: what the options dialog's pages share. A page is a hidden child window of the
// dialog that shows one picture from the skin, centred in the dialog's page area, with its
// controls laid over the picture in the picture's own coordinates. The tab strip shows and
// hides the pages.
#pragma once

#include "media/draw_image.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <string>

class COptionPage : public platform::Window {
public:
    // Failure bits of the picture, shared by every page.
    static constexpr std::uint32_t kFailPicture = 0x1;
    static constexpr std::uint32_t kFailCanvas = 0x2;

    COptionPage();
    ~COptionPage() override;

    std::uint32_t GetFailureMask() const { return m_failures; }
    const CRect& GetArea() const { return m_area; }
    const CDrawImage& GetCanvas() const { return m_canvas; }

protected:
    // Makes the hidden page in `parent` at `area`; false when the window cannot be made.
    bool CreatePage(platform::Window& parent, const CRect& area, int id);
    // Loads the page's picture named by `key` of `section`, copies it into the canvas and
    // centres the page on it in the area. Returns the failure bits.
    std::uint32_t LoadPicture(const char* section, const char* key);

    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;

    std::uint32_t m_failures = 0;

private:
    CRect m_area;
    CDrawImage m_canvas;
};
