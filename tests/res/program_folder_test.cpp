// The built program folder: the package holds every picture the default skin names, each a
// 24-bit BMP of the size its window expects, with the exact colours under the opaque labels;
// the format document serves the templates the skin names; the stores and profile read back.
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "foundation/text_utils.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The folder lies beside the bin directory, which is taken as "bin" under the working directory
// when QINVAR_BIN_DIR is unset. The result ends in a slash, so callers append a file name
// directly.
std::string ProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

// A decoded 24-bit BMP; valid stays false for anything else.
struct Bmp {
    // ReadBmp sets this last, after its checks. Colour does not look at it, so a test must assert
    // it before reading pixels.
    bool valid = false;
    int width = 0, height = 0;
    // The whole file, headers included, so offset counts from the first byte of the file.
    std::string bytes;
    std::uint32_t offset = 0;

    // Rows are stored bottom up and padded to four bytes, so y = 0 is the last row in the file. A
    // width of 5 needs 15 bytes, and (15 + 3) & ~3 gives a stride of 16. Needs a valid picture and
    // a point inside it, since nothing is checked here.
    std::uint32_t Colour(int x, int y) const { // 0xRRGGBB
        const int stride = (width * 3 + 3) & ~3;
        const std::size_t at = offset + std::size_t(height - 1 - y) * stride + std::size_t(x) * 3;
        // The step through uint8_t stops sign extension: a char of 0xFF would otherwise become
        // 0xFFFFFFFF and flood the other two channels.
        const auto b = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[i])); };
        return b(at + 2) << 16 | b(at + 1) << 8 | b(at);
    }
};

// Reads n bytes, at most 4, as a little-endian number by going from the last byte to the first: 36
// 00 00 00 gives 0x36, or 54. The caller makes sure that at + n lies within the string.
std::uint32_t Le(const std::string& s, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | std::uint8_t(s[at + i]);
    return v;
}

Bmp ReadBmp(const std::string& path) {
    Bmp bmp;
    // An empty path or an absent file gives an invalid picture, so a skin key without a picture
    // shows up as a failed valid check in the test.
    if (path.empty() || !testsupport::FileExists(path)) return bmp;
    bmp.bytes = testsupport::ReadFile(path);
    const std::string& s = bmp.bytes;
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the reads below stay
    // within the string.
    if (s.size() < 54 || s.compare(0, 2, "BM") != 0) return bmp;
    bmp.offset = Le(s, 10, 4);
    bmp.width = int(Le(s, 18, 4));
    bmp.height = int(Le(s, 22, 4));
    // Accepts just the 40-byte info header, 24 bits a pixel and compression 0, the layout that
    // Colour can index.
    const bool plain = Le(s, 14, 4) == 40 && Le(s, 28, 2) == 24 && Le(s, 30, 4) == 0;
    const std::size_t stride = (std::size_t(bmp.width) * 3 + 3) & ~std::size_t(3);
    // A top-down bitmap stores a negative height and fails here, because Colour assumes bottom-up
    // rows. The size test makes sure that the last row is wholly in the file, padding included.
    bmp.valid = plain && bmp.width > 0 && bmp.height > 0 &&
                bmp.offset + stride * std::size_t(bmp.height) <= s.size();
    return bmp;
}

// COLORREF (blue high) to 0xRRGGBB.
std::uint32_t Rgb(COLORREF c) {
    // Swaps the outer bytes and drops the top one: 0x00123456 becomes 0x563412. A colour with its
    // top byte set would pass as an ordinary one, which is why ExpectFilled tests for that first.
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

class ProgramFolderTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object. A fatal failure here makes the framework skip
    // the test body, so the tests can rely on an open package and a named skin file.
    void SetUp() override {
        pack_.SetTempFolder("QinvarResTest");
        ASSERT_TRUE(pack_.Open(ProgramFolder() + "Qinvar16.pkg", "")) << ProgramFolder();
        // The skin is itself a member of the package, so the package has to be open before skin_
        // can be given a file name.
        const std::string skin = pack_.GetFile("Qinvar16.ini");
        ASSERT_FALSE(skin.empty());
        skin_.SetFileName(skin);
    }
    void TearDown() override { pack_.Close(); }

    Bmp Member(const std::string& name) { return ReadBmp(pack_.GetFile(name)); }

    // A button strip of type 0 or 1 must hold whole frames of the placed size.
    void ExpectButton(const std::string& bmpName, int style, CRect place) {
        SCOPED_TRACE(bmpName);
        // The frame count below depends on the style, so another style ends this helper. A fatal
        // assertion leaves only the helper; the calling test goes on.
        ASSERT_TRUE(style == 0 || style == 1);
        const Bmp bmp = Member(bmpName);
        ASSERT_TRUE(bmp.valid);
        EXPECT_EQ(bmp.width, place.Width());
        // The frames are stacked downwards, four for style 0 and five for style 1. A place 20
        // pixels high needs a picture 80 or 100 pixels high.
        EXPECT_EQ(bmp.height, place.Height() * (style == 0 ? 4 : 5));
    }

    // Right and bottom are exclusive, so they may equal the picture's size. An empty rectangle at
    // the origin would meet all four bounds, hence the separate test of the width.
    void ExpectInside(const Bmp& bmp, CRect rect) {
        EXPECT_GT(rect.Width(), 0);
        EXPECT_GE(rect.left, 0);
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.right, bmp.width);
        EXPECT_LE(rect.bottom, bmp.height);
    }

    // Every pixel of the rectangle (an opaque label's place) has exactly that colour.
    void ExpectFilled(const Bmp& bmp, CRect rect, COLORREF colour) {
        // Callers pass 0xFF000000 as the fallback for a missing colour key. It fails here instead
        // of being compared as black.
        ASSERT_LT(colour, 0x01000000u);
        // Mismatches are counted, so a wrong picture gives one failure with the number of bad
        // pixels instead of one for each pixel.
        int wrong = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x)
                wrong += bmp.Colour(x, y) != Rgb(colour);
        }
        EXPECT_EQ(wrong, 0);
    }

    CPackEx pack_;
    CIniFile skin_;
};

TEST_F(ProgramFolderTest, SkinNamesTheMakerAndTheDefaultFont) {
    // The fallbacks in this test differ from the expected values, so a missing key fails instead
    // of passing unnoticed.
    EXPECT_EQ(skin_.GetString("Company", "Copyright", ""), "Holmark");
    // 新細明體 in Big5 for both system families, 12 pixels, the Big5 character set.
    const std::string ming = "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9";
    EXPECT_EQ(skin_.GetString("System", "DefaultFontName9X", ""), ming);
    EXPECT_EQ(skin_.GetString("System", "DefaultFontNameNT", ""), ming);
    EXPECT_EQ(skin_.GetInt("System", "DefaultFontSize", 0), -12);
    EXPECT_EQ(skin_.GetInt("System", "DefaultCharSet", 0), 136);
}

TEST_F(ProgramFolderTest, MessageBoxPicturesFitTheirControls) {
    const CRect none;
    // Both box pictures share one set of positions and colours, so each is held against the same
    // rectangles.
    for (const char* key : {"MessageBox1", "MessageBox2"}) {
        SCOPED_TRACE(key);
        const Bmp box = Member(skin_.GetString("MessageBox", key, ""));
        ASSERT_TRUE(box.valid);
        EXPECT_EQ(box.Colour(0, 0), 0xFF00FFu); // rounded: the corner is outside
        const CRect title = skin_.GetRect("MessageBox", "TitlePosition", none);
        const CRect body = skin_.GetRect("MessageBox", "MessagePosition", none);
        for (const CRect& rect : {title, body, skin_.GetRect("MessageBox", "LeftPosition", none),
                                  skin_.GetRect("MessageBox", "RightPosition", none)}) {
            ExpectInside(box, rect);
        }
        ExpectFilled(box, title, skin_.GetColor("MessageBox", "TitleBackColor", 0xFF000000));
        ExpectFilled(box, body, skin_.GetColor("MessageBox", "MessageBackColor", 0xFF000000));
    }
    for (const char* name : {"OK", "Cancel"}) {
        // The keys are built from the name, such as OKBmp and OKStyle. ExpectButton uses only the
        // width and height of the place, not where it lies.
        ExpectButton(skin_.GetString("MessageBox", std::string(name) + "Bmp", ""),
                     skin_.GetInt("MessageBox", std::string(name) + "Style", 0),
                     skin_.GetRect("MessageBox", "RightPosition", none));
    }
}

TEST_F(ProgramFolderTest, WaitAndAboutPicturesFitTheirControls) {
    const CRect none;
    const Bmp wait = Member(skin_.GetString("Wait", "WaitBmp", ""));
    ASSERT_TRUE(wait.valid);
    ExpectInside(wait, skin_.GetRect("Wait", "CancelPosition", none));
    const CRect anim = skin_.GetRect("Wait", "AnimPosition", none);
    ExpectInside(wait, anim);
    ExpectButton(skin_.GetString("Wait", "CancelBmp", ""), skin_.GetInt("Wait", "CancelStyle", 0),
                 skin_.GetRect("Wait", "CancelPosition", none));
    const std::string gif =
        testsupport::ReadFile(pack_.GetFile(skin_.GetString("Wait", "AnimFile", "")));
    // Ten bytes cover the six-byte signature and the two-byte width and height that are read
    // below.
    ASSERT_GE(gif.size(), 10u);
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    EXPECT_EQ(int(Le(gif, 6, 2)), anim.Width());
    EXPECT_EQ(int(Le(gif, 8, 2)), anim.Height());

    const Bmp about = Member(skin_.GetString("About", "AboutBmp", ""));
    ASSERT_TRUE(about.valid);
    const CRect ok = skin_.GetRect("About", "OKPosition", none);
    const CRect credits = skin_.GetRect("About", "CreditPosition", none);
    ExpectInside(about, ok);
    ExpectInside(about, credits);
    // This requires an about picture of at least 520 by 331 pixels.
    ExpectInside(about, CRect(102, 132, 520, 331)); // the hidden picture's place
    // Two rectangles are apart when one ends at or before the start of the other on either axis.
    // Touching edges count as apart, because right and bottom are exclusive.
    const bool apart = ok.right <= credits.left || credits.right <= ok.left ||
                       ok.bottom <= credits.top || credits.bottom <= ok.top;
    EXPECT_TRUE(apart);
    ExpectButton(skin_.GetString("About", "OKBmp", ""), skin_.GetInt("About", "OKStyle", 0), ok);
}

TEST_F(ProgramFolderTest, SystemMessagePiecesMakeAClosedFrame) {
    const std::string file =
        pack_.GetFile(skin_.GetString("SystemMessage", "SystemMessageIni", ""));
    ASSERT_FALSE(file.empty());
    CIniFile ini(file);
    ASSERT_EQ(ini.GetInt("Define", "SkinType", 0), 1);
    // Nine entries let the index equal the number in the key; entry 0 stays invalid and is not
    // used.
    std::vector<Bmp> piece(9);
    for (int n = 1; n <= 8; ++n) {
        piece[n] = Member(ini.GetString("Define", "SkinBitmap" + std::to_string(n), ""));
        ASSERT_TRUE(piece[n].valid) << n;
    }
    // Bands of equal height, and a client fill that reaches every edge piece.
    EXPECT_EQ(piece[1].height, piece[2].height);
    EXPECT_EQ(piece[1].height, piece[5].height);
    EXPECT_EQ(piece[3].height, piece[4].height);
    EXPECT_EQ(piece[3].height, piece[8].height);
    const CRect margins = ini.GetRect("Define", "ClientArea", CRect());
    // Compose paints the client fill after the pieces, so a piece thicker than its margin would be
    // partly painted over. The right margin is right - left: a rectangle of 8, 30, 16, 38 means
    // margins of 8, 30, 8 and 8.
    EXPECT_LE(piece[6].width, margins.left);
    EXPECT_LE(piece[5].height, margins.top);
    EXPECT_LE(piece[7].width, margins.right - margins.left);
    EXPECT_LE(piece[8].height, margins.bottom - margins.top);

    std::vector<int> area;
    ini.GetIntArray("Control", "ClosePosition", area);
    ASSERT_EQ(area.size(), 5u);
    // For this control entries 3 and 4 are the width and height, so a rectangle at the origin is
    // enough for ExpectButton.
    ExpectButton(ini.GetString("Control", "CloseBmp", ""), ini.GetInt("Control", "CloseStyle", 0),
                 CRect(0, 0, area[3], area[4]));
    ini.GetIntArray("Control", "TitlePosition", area);
    ASSERT_EQ(area.size(), 5u);
    ASSERT_EQ(area[0], 6); // stretched across; area[4] is the bottom coordinate
    const COLORREF titleBack = ini.GetColor("Control", "TitleBackColor", 0xFF000000);
    // The label stretches over the tiled top edge, so its rows must have the label's colour over
    // the full width of the tile.
    ExpectFilled(piece[5], CRect(0, area[2], piece[5].width, area[4]), titleBack);
    ini.GetIntArray("Control", "MessagePosition", area);
    EXPECT_EQ(area.size(), 5u);
}

// The window image as the dialog composes it: pieces at their places, edges tiled, then the
// client fill. 0xFF00FF marks what no piece covered.
std::vector<std::uint32_t> Compose(const std::vector<Bmp>& p, CRect m, std::uint32_t client, int cx,
                                   int cy) {
    // Pixels are stored row by row, with (x, y) at y * cx + x.
    std::vector<std::uint32_t> image(std::size_t(cx) * cy, 0xFF00FF);
    // Copies the top left w by h pixels of a piece and clips at the right and bottom of the image.
    // There is no clipping at the left or top, so x0 and y0 must not be negative.
    const auto put = [&](const Bmp& b, int x0, int y0, int w, int h) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (x0 + x < cx && y0 + y < cy)
                    image[std::size_t(y0 + y) * cx + x0 + x] = b.Colour(x, y);
            }
        }
    };
    // Repeats the piece over n pixels and cuts the last copy: a width of 20 over 50 pixels gives
    // 20, 20 and 10. The step is the piece's width, so an invalid piece of width 0 would never
    // finish.
    const auto across = [&](const Bmp& b, int x0, int y0, int n) {
        for (int x = 0; x < n; x += b.width)
            put(b, x0 + x, y0, std::min(b.width, n - x), b.height);
    };
    const auto down = [&](const Bmp& b, int x0, int y0, int n) {
        for (int y = 0; y < n; y += b.height)
            put(b, x0, y0 + y, b.width, std::min(b.height, n - y));
    };
    put(p[1], 0, 0, p[1].width, p[1].height);
    across(p[5], p[1].width, 0, cx - p[1].width - p[2].width);
    put(p[2], cx - p[2].width, 0, p[2].width, p[2].height);
    down(p[6], 0, p[1].height, cy - p[1].height - p[3].height);
    down(p[7], cx - p[7].width, p[2].height, cy - p[2].height - p[4].height);
    put(p[3], 0, cy - p[3].height, p[3].width, p[3].height);
    across(p[8], p[3].width, cy - p[8].height, cx - p[3].width - p[4].width);
    put(p[4], cx - p[4].width, cy - p[4].height, p[4].width, p[4].height);
    // ClientArea holds the four margins as x, y, x + w, y + h.
    const int left = m.left, top = m.top, right = m.right - m.left, bottom = m.bottom - m.top;
    // Painted last, so the fill also covers whatever part of a corner piece reaches inside the
    // margins.
    for (int y = top; y < cy - bottom; ++y) {
        for (int x = left; x < cx - right; ++x)
            image[std::size_t(y) * cx + x] = client;
    }
    return image;
}

TEST_F(ProgramFolderTest, SystemMessageFrameHasNoHolesAtAnySize) {
    CIniFile ini(pack_.GetFile(skin_.GetString("SystemMessage", "SystemMessageIni", "")));
    std::vector<Bmp> piece(9);
    for (int n = 1; n <= 8; ++n) {
        piece[n] = Member(ini.GetString("Define", "SkinBitmap" + std::to_string(n), ""));
        ASSERT_TRUE(piece[n].valid) << n;
    }
    const CRect margins = ini.GetRect("Define", "ClientArea", CRect());
    const std::uint32_t client = Rgb(ini.GetColor("Define", "ClientColor", 0xFFFFFF));
    const int minWidth = ini.GetInt("Define", "MinWidth", 320);
    const int minHeight = ini.GetInt("Define", "MinHeight", 240);
    // The smallest window, one slightly larger by odd amounts so that tiles are likely to be cut,
    // and two larger ones.
    const struct {
        int cx, cy;
    } sizes[] = {{minWidth, minHeight}, {minWidth + 3, minHeight + 5}, {400, 300}, {797, 555}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        const auto image = Compose(piece, margins, client, size.cx, size.cy);
        EXPECT_EQ(image[0], 0xFF00FFu); // rounded corner
        // Outside pixels only run in from the left and right edges; none inside a row.
        int holes = 0;
        for (int y = 0; y < size.cy; ++y) {
            const std::uint32_t* row = &image[std::size_t(y) * size.cx];
            // Skips the uncovered run at each end of the row and counts what is left between. With
            // o for covered and M for not, M M o o M o M gives x = 2, end = 6 and one hole.
            int x = 0;
            while (x < size.cx && row[x] == 0xFF00FF)
                ++x;
            int end = size.cx;
            while (end > x && row[end - 1] == 0xFF00FF)
                --end;
            for (; x < end; ++x)
                holes += row[x] == 0xFF00FF;
            // A row with no covered pixel at all leaves x equal to end and counts no holes, so the
            // middle pixel is tested as well.
            EXPECT_NE(row[size.cx / 2], 0xFF00FFu) << "row " << y;
        }
        EXPECT_EQ(holes, 0);
    }
}

TEST_F(ProgramFolderTest, IconListHoldsEveryCell) {
    const Bmp icons = Member(skin_.GetString("System", "IconListBmp", ""));
    ASSERT_TRUE(icons.valid);
    EXPECT_EQ(icons.height, 16);
    EXPECT_EQ(icons.width % 16, 0);
    // At 16 pixels a cell, 73 cells need a width of at least 1168.
    EXPECT_GE(icons.width / 16, 73);
}

TEST_F(ProgramFolderTest, HtmlFormatsHoldOneMessageEach) {
    std::string formats =
        testsupport::ReadFile(pack_.GetFile(skin_.GetString("System", "HtmlFormat", "")));
    CIniFile sysmsg(pack_.GetFile(skin_.GetString("SystemMessage", "SystemMessageIni", "")));
    for (const std::string& format : {skin_.GetString("Message", "MessageFormat", ""),
                                      sysmsg.GetString("Control", "SystemFormat", "")}) {
        SCOPED_TRACE(format);
        // The skin writes a format's name with a leading #, which is cut off for the lookup. An
        // empty value fails here too.
        ASSERT_EQ(format.substr(0, 1), "#");
        const std::string body = GetTagText(formats, format.substr(1), false);
        std::size_t conversions = 0;
        // Each step passes both characters of a conversion, so %% is a literal percent sign and
        // its second half is not read as a new start. "50%% %s" counts one conversion.
        for (std::size_t at = body.find('%'); at != std::string::npos;
             at = body.find('%', at + 2)) {
            ASSERT_LT(at + 1, body.size());
            ASSERT_TRUE(body[at + 1] == 's' || body[at + 1] == '%') << body.substr(at, 2);
            conversions += body[at + 1] == 's';
        }
        // The format takes exactly one string, the message. An empty body counts none and fails.
        EXPECT_EQ(conversions, 1u);
    }
}

// The pictures built into the program: the splash window leaves its animation's place inside.
TEST(ProgramPictures, SplashHoldsItsAnimation) {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    const std::string folder = std::string(bin ? bin : "bin") + "/../res/program_art/";
    const Bmp splash = ReadBmp(folder + "splash.bmp");
    ASSERT_TRUE(splash.valid);
    EXPECT_EQ(splash.Colour(0, 0), 0xFF00FFu);
    EXPECT_GE(splash.width, 264);
    EXPECT_GE(splash.height, 161);
    const std::string gif = testsupport::ReadFile(folder + "splash.gif");
    ASSERT_GE(gif.size(), 10u);
    // The animation's place runs from (82, 97) to (264, 161), so the GIF must be 182 by 64. The
    // two size checks above keep its far corner inside the splash.
    EXPECT_EQ(int(Le(gif, 6, 2)), 264 - 82);
    EXPECT_EQ(int(Le(gif, 8, 2)), 161 - 97);
    for (const char* logo : {"logo_operator.bmp", "logo_maker.bmp"}) {
        EXPECT_TRUE(ReadBmp(folder + logo).valid) << logo;
    }
}

TEST(ProgramFolderStores, DefaultsAndProfileReadBack) {
    CCryptIniFile store;
    ASSERT_EQ(store.Load("Brambly", ProgramFolder() + "Qinvar16.sys"), 1);
    EXPECT_EQ(store.GetInt("Timer", "ConnectServerTimeOut", 0), 10000);
    EXPECT_EQ(store.GetString("EnumCore", "ServerListHost", ""), "127.0.0.1");
    EXPECT_EQ(store.GetInt("EnumCore", "ServerListPort", 0), 7800);
    EXPECT_EQ(store.GetString("Friend", "Friend", ""), "\xA6\x6E\xA4\xCD"); // 好友
    // A still picture is encoded at this quality: a face must stay recognisable.
    EXPECT_GE(store.GetInt("System", "PictureQuality", 0), 75);
    EXPECT_LE(store.GetInt("System", "PictureQuality", 0), 85);

    // This is the file lying in the program folder, not the package member of the same name that
    // the fixture reads as the skin. Its host and port must match those in the store above.
    const CIniFile profile(ProgramFolder() + "Qinvar16.ini");
    EXPECT_EQ(profile.GetString("Server", "EServerHost", ""), "127.0.0.1");
    EXPECT_EQ(profile.GetInt("Server", "EServerPort", 0), 7800);
}

} // namespace
