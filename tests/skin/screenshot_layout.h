// Checks of a window's picture against the layout its skin gives, shared by the screenshot
// tests: the skin picture where no control is, each button's picture, each label's field and
// text, and something drawn where an animation, a list or an HTML body belongs. Shoot writes
// the picture to $QINVAR_SCREENSHOT_DIR/NAME.png when that is set, so the look can be reviewed
// without a display.
#pragma once

#include "foundation/ini_file.h"
#include "skin/credits_static.h"

#include "default_skin.h"
#include "window/window_fixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace screenshot {

using fixtures::Settle;
using namespace platform;

// The window's picture with everything outside its shape (if it has one) transparent.
inline QImage ToImage(const WindowPicture& picture, const Region& shape) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.At(x, y);
            const bool inside = shape.IsEmpty() || shape.Contains(x, y);
            image.setPixel(x, y, qRgba(GetRValue(c), GetGValue(c), GetBValue(c), inside ? 255 : 0));
        }
    }
    return image;
}

// What one place of a window must show.
struct Part {
    enum Kind {
        Bitmap, // the pixels of `bitmap` from `from` on (its key pixels excepted)
        Colour, // `colour` everywhere
        Label,  // a text of `ink` (pixels nearer to it than to the field) on a field of `colour`
        Drawn,  // something other than what lies under it (the skin, else `colour`)
    };
    Kind kind;
    std::string name;
    CRect place;
    const CDib* bitmap = nullptr;
    CPoint from;
    COLORREF colour = 0;
    COLORREF ink = 0;
};

// Where a window's pictures, texts and buttons must be: a pixel belongs to the first part whose
// place holds it, else to the skin picture under everything (whose key pixels are outside the
// window's shape; with no skin picture such pixels are not checked).
struct Layout {
    CSize size;
    const CDib* skin = nullptr;
    std::vector<Part> parts;
};

inline Part BitmapPart(std::string name, const CRect& place, const CDib& bitmap, CPoint from = {}) {
    return Part{Part::Bitmap, std::move(name), place, &bitmap, from};
}

inline Part LabelPart(std::string name, const CRect& place, COLORREF field, COLORREF ink) {
    return Part{Part::Label, std::move(name), place, nullptr, {}, field, ink};
}

inline Part DrawnPart(std::string name, const CRect& place, COLORREF under = 0) {
    return Part{Part::Drawn, std::move(name), place, nullptr, {}, under};
}

inline Part ColourPart(std::string name, const CRect& place, COLORREF colour) {
    return Part{Part::Colour, std::move(name), place, nullptr, {}, colour};
}

inline int Distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

inline void ExpectLayout(const std::string& name, const WindowPicture& picture,
                         const Layout& layout) {
    ASSERT_EQ(picture.width, layout.size.cx) << name;
    ASSERT_EQ(picture.height, layout.size.cy) << name;
    struct Count {
        int area = 0, wrong = 0, field = 0, ink = 0, drawn = 0;
    };
    std::vector<Count> counts(layout.parts.size());
    int wrongSkin = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.At(x, y);
            const COLORREF skin = layout.skin ? layout.skin->GetPixel(x, y) : CLR_SKIN_KEY;
            const auto part =
                std::find_if(layout.parts.begin(), layout.parts.end(), [&](const Part& p) {
                    return p.place.PtInRect({x, y});
                });
            if (part == layout.parts.end()) {
                wrongSkin += skin != CLR_SKIN_KEY && c != skin;
                continue;
            }
            Count& count = counts[static_cast<std::size_t>(part - layout.parts.begin())];
            ++count.area;
            switch (part->kind) {
            case Part::Bitmap: {
                const COLORREF want = part->bitmap->GetPixel(part->from.x + x - part->place.left,
                                                             part->from.y + y - part->place.top);
                count.wrong += want != CLR_SKIN_KEY && c != want;
                break;
            }
            case Part::Colour:
                count.wrong += c != part->colour;
                break;
            case Part::Label:
                count.field += c == part->colour;
                count.ink +=
                    c != part->colour && Distance(c, part->ink) < Distance(c, part->colour);
                break;
            case Part::Drawn:
                count.drawn += c != (layout.skin ? skin : part->colour);
                break;
            }
        }
    }
    EXPECT_EQ(wrongSkin, 0) << name << ": pixels outside every part that are not the skin's";
    for (std::size_t i = 0; i < layout.parts.size(); ++i) {
        const Part& part = layout.parts[i];
        const Count& count = counts[i];
        const std::string what = name + " " + part.name;
        const CRect& r = part.place;
        EXPECT_TRUE(!r.IsRectEmpty() && r.left >= 0 && r.top >= 0 && r.right <= layout.size.cx &&
                    r.bottom <= layout.size.cy)
            << what << " is off the window";
        switch (part.kind) {
        case Part::Bitmap:
        case Part::Colour:
            EXPECT_EQ(count.wrong, 0) << what << " is not where it belongs";
            break;
        case Part::Label:
            EXPECT_GE(count.field * 2, count.area) << what << ": its field is not there";
            EXPECT_GE(count.ink, 5) << what << ": no text of its colour";
            break;
        case Part::Drawn:
            EXPECT_GE(count.drawn, 20) << what << " shows nothing of its own";
            break;
        }
    }
}

// Checks that no pixel inside the window's shape is the key colour and writes the picture when
// asked to.
inline void Shoot(const std::string& name, const WindowPicture& picture, const Region& shape) {
    ASSERT_GT(picture.width, 0) << name;
    int keyInside = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.At(x, y);
            keyInside += c == CLR_SKIN_KEY && (shape.IsEmpty() || shape.Contains(x, y));
        }
    }
    EXPECT_EQ(keyInside, 0) << name << " shows the key colour inside its shape";
    const char* dir = std::getenv("QINVAR_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    EXPECT_TRUE(ToImage(picture, shape).save(QString::fromStdString(path))) << path;
}

// A skin picture of the package.
inline std::unique_ptr<CImage> SkinPicture(const char* section, const char* key) {
    return skintest::DefaultSkin::Picture(g_SkinIni.GetString(section, key, ""));
}

inline CRect SkinPlace(const char* section, const char* key) {
    const CRect place = g_SkinIni.GetRect(section, key, CRect());
    EXPECT_FALSE(place.IsRectEmpty()) << section << " " << key;
    return place;
}

inline CSize SizeOf(const CDib& picture) {
    return CSize(picture.GetWidth(), picture.GetHeight());
}

// Sends the credits `ticks` ticks at once instead of waiting for its timer.
inline void Roll(CCreditStatic& credits, int ticks) {
    credits.KillTimer(CCreditStatic::TIMER_CREDITS);
    Message tick;
    tick.id = WM_TIMER;
    tick.wParam = CCreditStatic::TIMER_CREDITS;
    for (int i = 0; i < ticks; ++i)
        SendMessage(credits.Handle(), tick);
    Settle();
}

} // namespace screenshot
