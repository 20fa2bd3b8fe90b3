// Fuzzes the skin files with hostile contents: the input is a per-dialog skin file (or the
// skin description, which is read the same way). A dialog loads it as its composed skin, the
// pieces coming from a folder of small bitmaps under the names the default skin and the tests
// use; the image and its shape are composed at the file's size and at other sizes, the drag
// areas laid out, and the "Control" section read as the dialogs read it (anchored places,
// colours) along with the button keys of the skin description's sections.
#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "media/dib.h"
#include "platform/core/files.h"
#include "platform/ui/display.h"
#include "skin/skin_dialog.h"
#include "skin/skin_values.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Composing is linear in the window's area; beyond this a run only measures memory speed.
constexpr int kLargestSide = 1024;

struct Folder {
    std::string path = platform::GetTempPath() + "skin_fuzz_" + std::to_string(::getpid()) + "/";
    std::string file = path + "input.ini";
    std::vector<std::string> pieces;
    CPackEx pack;

    Folder() {
        ::mkdir(path.c_str(), 0700);
        const struct {
            const char* name;
            int cx, cy;
        } kPieces[] = {{"p1.bmp", 16, 16},    {"p2.bmp", 16, 16},    {"p3.bmp", 16, 16},
                       {"p4.bmp", 16, 16},    {"p5.bmp", 30, 16},    {"p6.bmp", 6, 30},
                       {"p7.bmp", 6, 30},     {"p8.bmp", 30, 16},    {"sm_tl.bmp", 24, 32},
                       {"sm_tr.bmp", 24, 32}, {"sm_bl.bmp", 12, 12}, {"sm_br.bmp", 12, 12},
                       {"sm_t.bmp", 40, 32},  {"sm_l.bmp", 6, 40},   {"sm_r.bmp", 6, 40},
                       {"sm_b.bmp", 40, 8},   {"a.bmp", 1, 1},       {"b.bmp", 3, 70}};
        unsigned colour = 0x204060;
        for (const auto& piece : kPieces) {
            CImage image(piece.cx, piece.cy);
            image.Fill(colour);
            image.SetPixel(0, 0, RGB(255, 0, 255)); // a key pixel in every piece
            image.SaveBmp(path + piece.name);
            pieces.push_back(path + piece.name);
            colour = (colour * 7 + 0x10305) & 0xFFFFFF;
        }
        pack.Open(path + "none.pkg", path); // no package: every name comes from the folder
        platform::OverrideScreenSize(CSize(1024, 768));
    }
    ~Folder() {
        for (const std::string& piece : pieces)
            std::remove(piece.c_str());
        std::remove(file.c_str());
        ::rmdir(path.c_str());
    }
};

// The shape must lie inside the image it was cut from.
void CheckShape(const CSkinDialog& dialog) {
    const CImage& image = dialog.GetWindowImage();
    if (!image.IsValid()) return;
    const CRect bounds(0, 0, image.GetWidth(), image.GetHeight());
    for (const CRect& r : dialog.GetWindowRegion().Rects()) {
        if (r.left < bounds.left || r.top < bounds.top || r.right > bounds.right ||
            r.bottom > bounds.bottom || r.IsRectEmpty())
            std::abort();
    }
}

void LoadAsComposedSkin(Folder& folder) {
    // The size LoadSkin would give the window, to keep the runs quick.
    SkinDefinition def;
    if (ReadSkinDefinition(CSkinFile(folder.file), def) == SkinDefinitionError::None) {
        const int width = std::max(def.defaultWidth < 0 ? 320 : def.defaultWidth, def.minWidth);
        const int height = std::max(def.defaultHeight < 0 ? 240 : def.defaultHeight, def.minHeight);
        if (width > kLargestSide || height > kLargestSide) return;
    }
    CSkinDialog dialog;
    dialog.SetColorReplace(RGB(255, 0, 255), RGB(1, 2, 3));
    if (!dialog.LoadSkin(folder.file, &folder.pack)) {
        if (dialog.HasComposedSkin() || dialog.GetWindowImage().IsValid()) std::abort();
        return;
    }
    const CImage& image = dialog.GetWindowImage();
    if (!image.IsValid()) std::abort();
    CheckShape(dialog);
    const SkinDefinition& loaded = dialog.GetSkinDefinition();
    const int sizes[][2] = {{1, 1},
                            {loaded.minWidth, loaded.minHeight},
                            {image.GetWidth() + 37, image.GetHeight() + 5},
                            {loaded.maxWidth, loaded.maxHeight}};
    dialog.SetColorReplace(0xFF000000u, 0xFF000000u);
    for (const auto& size : sizes) {
        if (size[0] > kLargestSide || size[1] > kLargestSide) continue;
        dialog.ComposeSkin(size[0], size[1]);
        dialog.LayoutResizeAreas(size[0], size[1]);
        if (size[0] > 0 && size[1] > 0 &&
            (dialog.GetWindowImage().GetWidth() != size[0] ||
             dialog.GetWindowImage().GetHeight() != size[1]))
            std::abort();
    }
    dialog.ToggleSize();
}

// What the dialogs read from "Control" and from their section of the skin description.
void ReadControls(const std::string& path) {
    const CIniFile ini(path);
    static const char* const kSections[] = {"Control", "MessageBox", "Wait", "About"};
    static const char* const kNames[] = {"Close", "Title",  "Message", "Left",  "Right",
                                         "OK",    "Cancel", "Anim",    "Credit"};
    for (const char* section : kSections) {
        for (const std::string name : kNames) {
            std::vector<int> values;
            ini.GetIntArray(section, name + "Position", values);
            CRect place;
            if (values.size() == 5)
                ComputeAnchorRect(values[0], values[1], values[2], values[3], values[4], 400, 300,
                                  place);
            ParseSkinRect(ini.GetString(section, name + "Position", ""));
            ParseSkinColor(ini.GetString(section, name + "TextColor", ""), kSkinNoColour);
            ini.GetInt(section, name + "Style", 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    std::FILE* file = std::fopen(folder.file.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    LoadAsComposedSkin(folder);
    ReadControls(folder.file);
    return 0;
}
