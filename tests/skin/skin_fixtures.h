// Fixture writers of the skin tests: pieces of one solid colour each (with a marker pixel at
// the top-left so the tiling phase shows), and per-dialog skin files around them.
#pragma once

#include "media/dib.h"
#include "support/temp_dir.h"

#include <map>
#include <string>

namespace skintest {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kMarker = RGB(1, 2, 3);

// A cx by cy BMP of one colour, the marker at (0, 0) unless told otherwise.
inline void WritePiece(const std::string& path, int cx, int cy, COLORREF colour,
                       bool marker = true) {
    CImage image(cx, cy);
    image.Fill(colour);
    if (marker) image.SetPixel(0, 0, kMarker);
    image.SaveBmp(path);
}

// The colours of the eight pieces of the sample skin.
inline COLORREF PieceColour(int n) {
    static const COLORREF kColours[] = {RGB(200, 0, 0),   RGB(0, 200, 0),   RGB(0, 0, 200),
                                        RGB(200, 200, 0), RGB(0, 200, 200), RGB(120, 0, 160),
                                        RGB(90, 90, 90),  RGB(30, 60, 90)};
    return kColours[n - 1];
}

// An eight-piece skin: corners 16 by 16 (the top-left one with a key-coloured pixel at
// (1, 1), cut out of the shape), top and bottom edges 30 by 16, side edges 6 by 30.
inline void WriteEightPieces(const testsupport::TempDir& dir) {
    const int sizes[8][2] = {{16, 16}, {16, 16}, {16, 16}, {16, 16},
                             {30, 16}, {6, 30},  {6, 30},  {30, 16}};
    for (int n = 1; n <= 8; ++n)
        WritePiece(dir.File("p" + std::to_string(n) + ".bmp"), sizes[n - 1][0], sizes[n - 1][1],
                   PieceColour(n));
    CImage corner(16, 16);
    corner.Fill(PieceColour(1));
    corner.SetPixel(0, 0, kMarker);
    corner.SetPixel(1, 1, kKey);
    corner.SaveBmp(dir.File("p1.bmp"));
}

// A [Define] section of an eight-piece skin, with keys replaced or added by `overrides` (an
// empty value drops the key).
inline std::string DefineText(const std::map<std::string, std::string>& overrides = {}) {
    std::map<std::string, std::string> keys = {{"MinWidth", "100"},
                                               {"MinHeight", "80"},
                                               {"DefaultWidth", "200"},
                                               {"DefaultHeight", "120"},
                                               {"Transparent", "FF00FF"},
                                               {"ClientColor", "F0E0D0"},
                                               {"SkinType", "1"},
                                               {"ClientArea", "6,16,6,16"},
                                               {"ResizeArea2", "8,0,0,8"},
                                               {"ResizeArea8", "8,4,0,0"},
                                               {"DoubleClickArea", "0,0,4000,16"}};
    for (int n = 1; n <= 8; ++n)
        keys["SkinBitmap" + std::to_string(n)] = "p" + std::to_string(n) + ".bmp";
    for (const auto& [key, value] : overrides)
        keys[key] = value;
    std::string text = "[Define]\r\n";
    for (const auto& [key, value] : keys) {
        if (!value.empty()) text += key + "=" + value + "\r\n";
    }
    return text;
}

} // namespace skintest
