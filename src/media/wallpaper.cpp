// The wallpaper half of CImageReader: the list of the user's pictures and the background
// builder. The random choices go through the C library's rand(), which the avatar composer
// seeds.
#include "media/image_cache.h"

#include "foundation/file_utils.h"
#include "media/image_resample.h"
#include "media/picture_loader.h"

#include <cstdlib>

namespace {

// The four gradient styles are numbered in a row from WALLPAPER_GRADIENT, and the remainder 0 to 3
// picks one.
int RandomGradientStyle() {
    return std::rand() % 4 + WALLPAPER_GRADIENT;
}

} // namespace

int CImageReader::ListWallpapers(const std::string& folder) {
    return ListFilesByExtension(wallpapers_, folder, "jpg;gif;bmp", true);
}

// The index must lie within the list, as it is not checked here. Null means the picture could not
// be loaded.
std::unique_ptr<CImage> CImageReader::LoadWallpaper(int index) const {
    auto picture = std::make_unique<CImage>();
    if (!LoadPictureFile(wallpapers_[static_cast<std::size_t>(index)], *picture)) return nullptr;
    return picture;
}

// The caller owns the returned image; null means none of this size could be made. A picture style
// turns into a random gradient when the list is empty or the chosen file does not load.
CImage* CImageReader::MakeWallpaper(int cx, int cy, int style, COLORREF colour1, COLORREF colour2,
                                    bool keepLast) {
    auto result = std::make_unique<CImage>(cx, cy);
    if (!result->IsValid()) return nullptr;
    // Whatever the picture leaves uncovered shows colour 1, never stale memory.
    result->Fill(colour1);

    const int n = static_cast<int>(wallpapers_.size());
    if (style <= WALLPAPER_AUTO) style = n > 0 ? WALLPAPER_AUTO : RandomGradientStyle();

    std::unique_ptr<CImage> picture;
    if (style >= WALLPAPER_AUTO && style <= WALLPAPER_CENTRE) {
        if (n == 0) {
            style = RandomGradientStyle();
        } else {
            int index;
            // The remembered index is used only while it still fits the list, which may have been
            // listed again and become shorter.
            if (keepLast && lastWallpaper_ >= 0 && lastWallpaper_ < n) {
                index = lastWallpaper_;
            } else {
                // Draws until the picture differs from the last one. With a single picture no
                // other index exists, so the n >= 2 test is what ends the loop.
                do {
                    index = std::rand() % n;
                } while (index == lastWallpaper_ && n >= 2);
            }
            lastWallpaper_ = index;
            picture = LoadWallpaper(index);
            if (!picture) style = RandomGradientStyle();
        }
    }

    if (picture) {
        const int pw = picture->GetWidth(), ph = picture->GetHeight();
        // For a 1000 x 800 background, 1200 x 900 is larger both ways and is resized, 900 x 700
        // (0.9 and 0.875) is centred, and 1200 x 600 (1.2 but 0.75) is tiled.
        if (style == WALLPAPER_AUTO) {
            if (pw > cx && ph > cy) {
                style = WALLPAPER_RESIZE;
            } else if (float(pw) / float(cx) > 0.8f && float(ph) / float(cy) > 0.8f) {
                style = WALLPAPER_CENTRE;
            } else {
                style = WALLPAPER_TILE;
            }
        }
        switch (style) {
        case WALLPAPER_TILE:
            if (pw < cx || ph < cy) {
                // Both counts round up so that the last tile reaches the edge: cx 1000 with pw 300
                // gives 1299 / 300 = 4 columns, the last starting at 900.
                for (int j = 0; j < (cy + ph - 1) / ph; ++j) {
                    for (int i = 0; i < (cx + pw - 1) / pw; ++i) {
                        result->Paste(picture.get(), i * pw, j * ph);
                    }
                }
            } else {
                result->CopyWhole(picture.get());
            }
            break;
        case WALLPAPER_RESIZE:
            // A picture that shrinks on one side and not on the other is not resized and so
            // not copied.
            Resize(*picture, cx, cy);
            result->CopyWhole(picture.get());
            break;
        default: {
            // On each axis a smaller picture is moved in and a larger one is cropped evenly: with
            // cx 800, pw 600 gives dx 100 and sx 0, pw 1000 gives dx 0 and sx 100.
            const int dx = pw < cx ? (cx - pw) / 2 : 0, sx = pw > cx ? (pw - cx) / 2 : 0;
            const int dy = ph < cy ? (cy - ph) / 2 : 0, sy = ph > cy ? (ph - cy) / 2 : 0;
            result->Blt(picture.get(), dx, dy, sx, sy, pw, ph);
            break;
        }
        }
    } else if (style >= WALLPAPER_GRADIENT && style < WALLPAPER_GRADIENT + 4) {
        result->FillGradient(style - WALLPAPER_GRADIENT, colour1, colour2);
    }
    return result.release();
}
