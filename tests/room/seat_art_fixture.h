// Seat pictures without the default skin: a stock-icon strip whose every cell has its own
// colour, an avatar part sheet, default animations in a folder the package falls back to, and
// picture bytes (JPEG, GIF, hostile ones) made by the program's own encoder and giflib.
#pragma once

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "media/avatar_composer.h"
#include "media/gif_test_writer.h"
#include "media/image_cache.h"
#include "media/jpeg_codec.h"
#include "room/seat_record.h"
#include "skin/shell_services.h"
#include "skin/stock_icons.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace seattest {

constexpr int kIcons = 6;        // N
constexpr int kDefaultAnims = 2; // D
constexpr int kStripCells = kIcons + 9;

inline COLORREF CellColour(int cell) {
    return RGB(static_cast<std::uint8_t>(15 + cell * 16),
               static_cast<std::uint8_t>(230 - cell * 12),
               static_cast<std::uint8_t>(40 + cell * 9));
}

// "A" solid background 12 34 56, no parts: a 34-character code the composer draws.
const std::string kAvatarCode = "A123456000000000000000000000000000";
constexpr COLORREF kAvatarColour = RGB(0x12, 0x34, 0x56);

constexpr COLORREF kJpegColour = RGB(200, 40, 40);
constexpr COLORREF kGifColour = RGB(30, 60, 210);
constexpr COLORREF kAnimColour = RGB(240, 200, 20);

inline std::string JpegBytes(int width, int height, COLORREF colour) {
    CImage image(width, height);
    image.Fill(colour);
    int length = 0;
    float ratio = 0;
    const std::vector<std::uint8_t> stream =
        CJpeg().Encode(image.GetBits(), 4096, width, height, 95, &length, &ratio);
    return std::string(stream.begin(), stream.end());
}

// A GIF of `frames` frames of one colour each (the first `colour`).
inline std::string GifBytes(int width, int height, COLORREF colour, int frames = 2) {
    std::vector<giftest::Colour> palette = {
        {GetRValue(colour), GetGValue(colour), GetBValue(colour)}, {0, 0, 0}};
    std::vector<giftest::Frame> list(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        list[i].width = width;
        list[i].height = height;
        list[i].delay = 20;
        list[i].indexes.assign(static_cast<std::size_t>(width) * height, i == 0 ? 0 : 1);
    }
    return giftest::Write(width, height, palette, list);
}

// A GIF header declaring a logical screen and one image of `side` x `side` with no data.
inline std::string HugeGif(int side) {
    std::string gif = GifBytes(4, 4, kGifColour, 1);
    const auto lo = static_cast<char>(side & 0xFF), hi = static_cast<char>(side >> 8);
    gif[6] = lo, gif[7] = hi, gif[8] = lo, gif[9] = hi;
    return gif;
}

// A JPEG whose frame header declares `side` x `side`.
inline std::string HugeJpeg(int side) {
    std::string jpeg = JpegBytes(16, 16, kJpegColour);
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && marker == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = static_cast<char>(side >> 8);
            jpeg[i + 6] = jpeg[i + 8] = static_cast<char>(side & 0xFF);
            break;
        }
    }
    return jpeg;
}

inline void SetPicture(CQinvarUser& record, std::uint8_t type, const std::string& bytes) {
    record.m_byIconType = type;
    record.SetPicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The strip, the counts, the composer's sheet, the default animations and the settings store,
// put in place for one test and taken away after it.
class SeatArt {
public:
    SeatArt() {
        CImage strip(kStripCells * 100, 100);
        for (int cell = 0; cell < kStripCells; ++cell)
            strip.FillRect(cell * 100, 0, 100, 100, CellColour(cell));
        const std::string stripName = dir_.File("icon.bmp");
        EXPECT_GT(strip.SaveBmp(stripName), 0);
        testsupport::WriteFile(dir_.File("skin.ini"), "[System]\nIconBmp=" + stripName + "\n");
        g_SkinIni.SetFileName(dir_.File("skin.ini"));
        theImageReader.SetFileResolver([](const std::string& name) { return name; });
        g_nIconCount = kIcons;
        g_nDefaultAnimCount = kDefaultAnims;

        CImage sheet(1305, 900);
        sheet.Fill(kAvatarKey);
        EXPECT_TRUE(theFaceDIY.SetSheet(&sheet));

        g_Pack.Close();
        EXPECT_TRUE(g_Pack.Open(dir_.File("none.pkg"), dir_.Path()));
        testsupport::WriteFile(dir_.File("anim1.gif"), GifBytes(100, 100, kAnimColour));
        EXPECT_EQ(g_ConfigStore.Load("seat", dir_.File("config.sys")), 2);
        g_ConfigStore.WriteString("DefaultAnim", "AnimFile1", "anim1.gif");
        g_ConfigStore.WriteString("DefaultAnim", "AnimFile2", "missing.gif");
    }
    ~SeatArt() {
        g_Pack.Close();
        g_nIconCount = -1;
        g_nDefaultAnimCount = 0;
        g_SkinIni.SetFileName("");
    }
    const testsupport::TempDir& Dir() const { return dir_; }

private:
    testsupport::TempDir dir_;
};

} // namespace seattest
