/*
 * Copies a window's grabbed picture into a new image, returning null once the window, picture or
 * image proves unusable.
 */
#include "media/window_capture.h"

#include <memory>

CImage* CaptureWindow(const platform::Window* window) {
    if (!window || !window->IsCreated()) return nullptr;
    const platform::WindowPicture picture = window->Grab();
    if (picture.width <= 0 || picture.height <= 0) return nullptr;
    auto image = std::make_unique<CImage>(picture.width, picture.height);
    if (!image->IsValid()) return nullptr;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* p = image->PixelAddress(0, y);
        for (int x = 0; x < picture.width; ++x, p += 3) {
            const COLORREF c = picture.At(x, y);
            // Pixels are stored blue first: red 10, green 20, blue 30 becomes the bytes 30, 20,
            // 10.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    return image.release();
}
