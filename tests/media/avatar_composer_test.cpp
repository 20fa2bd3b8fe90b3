#include "media/avatar_composer.h"

#include "picture_fixtures.h"
#include "platform/core/loop.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

// The sheet's layout: for each part its code position, styles, cell size and first cell.
struct SheetPart {
    int position, styles, w, h, x, y;
};
const SheetPart kSheetParts[] = {
    {31, 44, 98, 100, 0, 0},     // Hair
    {13, 20, 98, 100, 500, 0},   // Face
    {28, 8, 98, 100, 500, 400},  // HairTail
    {19, 30, 61, 33, 1000, 0},   // EyeBrow
    {22, 26, 53, 36, 1000, 239}, // Nose
    {16, 30, 61, 26, 1000, 460}, // Eye
    {25, 22, 51, 26, 1000, 620}, // Mouth
};
struct SheetDecoration {
    int w, h, x, y;
};
const SheetDecoration kSheetDecorations[5] = {{67, 14, 500, 621},
                                              {67, 14, 590, 621},
                                              {20, 24, 670, 621},
                                              {21, 24, 710, 621},
                                              {81, 24, 740, 621}};

// Every cell of the generated sheet is one colour with a one-pixel magenta border, so a pixel
// of a composed avatar tells which cell it came from.
COLORREF PartColour(int position, int style) {
    return RGB(static_cast<std::uint8_t>(position * 7), static_cast<std::uint8_t>(style * 5), 77);
}
COLORREF DecorationColour(int n) {
    return RGB(250, static_cast<std::uint8_t>(n * 40), 100);
}

std::unique_ptr<CImage> MakeSheet() {
    auto sheet = std::make_unique<CImage>(1305, 900);
    sheet->Fill(CLR_SKIN_KEY);
    for (const SheetPart& p : kSheetParts) {
        for (int s = 1; s <= p.styles; ++s) {
            const int k = s - 1;
            sheet->FillRect(p.x + k % 5 * p.w + 1, p.y + k / 5 * p.h + 1, p.w - 2, p.h - 2,
                            PartColour(p.position, s));
        }
    }
    for (int d = 0; d < 5; ++d) {
        const SheetDecoration& c = kSheetDecorations[d];
        sheet->FillRect(c.x + 1, c.y + 1, c.w - 2, c.h - 2, DecorationColour(d + 1));
    }
    return sheet;
}

const std::string kSolid = "A123456000000"; // a solid background of 12 34 56
constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
const std::string kNoParts = "000000000000000000000"; // seven absent groups
const std::string kNoDecorations = "V0V0V0V0V0";      // five absent decorations

// A code of the background and the seven groups with some replaced.
std::string Code(const std::string& background, const std::string& groups = kNoParts) {
    return background + groups;
}

std::string WithGroup(std::string groups, int position, const std::string& group) {
    groups.replace(static_cast<std::size_t>(position - 13), group.size(), group);
    return groups;
}

class AvatarComposer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(face.SetSheet(MakeSheet().get())); }

    std::unique_ptr<CImage> Compose(const std::string& code) {
        return std::unique_ptr<CImage>(face.ComposeCode(code));
    }

    CFaceDIY face;
};

} // namespace

TEST(AvatarAlphabet, SymbolsKeepTheStoredAlphabet) {
    EXPECT_EQ(AvatarAlphabet, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrxtuvwxyz");
    struct Case {
        char ch;
        int value;
    };
    for (const Case c :
         {Case{'0', 0}, Case{'A', 10}, Case{'K', 20}, Case{'T', 29}, Case{'U', 30}, Case{'V', 31},
          Case{'a', 36}, Case{'r', 53}, Case{'x', 54}, Case{'t', 55}, Case{'w', 58}, Case{'z', 61},
          Case{'s', -1}, Case{'!', -1}, Case{'\0', -1}}) {
        EXPECT_EQ(CFaceDIY::IndexOf(c.ch), c.value) << c.ch;
    }
    EXPECT_EQ(CFaceDIY::SymbolAt(54), 'x');
    EXPECT_EQ(CFaceDIY::SymbolAt(59), 'x');
    EXPECT_EQ(CFaceDIY::SymbolAt(61), 'z');
    EXPECT_EQ(CFaceDIY::SymbolAt(62), '0');
    EXPECT_EQ(CFaceDIY::SymbolAt(-1), '0');
}

TEST_F(AvatarComposer, OnlyCodesOf34Or44CharactersCompose) {
    const std::string code = Code(kSolid);
    ASSERT_EQ(code.size(), 34u);
    EXPECT_NE(Compose(code), nullptr);
    EXPECT_NE(Compose(code + kNoDecorations), nullptr);
    for (std::size_t n : {0u, 13u, 33u, 35u, 43u, 45u}) {
        EXPECT_EQ(Compose(std::string(n, '0')), nullptr) << n;
    }
    CFaceDIY noSheet;
    EXPECT_EQ(noSheet.ComposeCode(code), nullptr);
}

TEST_F(AvatarComposer, BackgroundKinds) {
    auto bare = Compose("BFBCE8BF9AE1A" + kNoParts);
    ASSERT_TRUE(bare && bare->IsValid());
    ASSERT_EQ(bare->GetWidth(), 100);
    CImage gradient(100, 100);
    gradient.GradientFill(0, 0, 100, 100, GRADIENT_VERTICAL, RGB(0xFB, 0xCE, 0x8B),
                          RGB(0xF9, 0xAE, 0x1A));
    for (int y = 0; y < 100; y += 7) {
        for (int x = 0; x < 100; x += 9)
            ASSERT_EQ(bare->GetPixel(x, y), gradient.GetPixel(x, y));
    }
    EXPECT_EQ(bare->GetPixel(0, 0), RGB(0xFB, 0xCE, 0x8B));

    auto horizontal = Compose("cff0000" + std::string("0000ff") + kNoParts);
    EXPECT_EQ(horizontal->GetPixel(0, 50), RGB(255, 0, 0));
    EXPECT_EQ(horizontal->GetPixel(50, 0), RGB(127, 0, 127));

    auto solid = Compose(Code(kSolid));
    EXPECT_EQ(solid->GetPixel(0, 0), kBackground);
    EXPECT_EQ(solid->GetPixel(99, 99), kBackground);

    // Colour texts that are no hexadecimal digits go through the colour conversion as they
    // are: "ZZZZZZ" gives EF EF EF.
    auto odd = Compose("AZZZZZZ000000" + kNoParts);
    EXPECT_EQ(odd->GetPixel(5, 5), RGB(0xEF, 0xEF, 0xEF));
}

// Every letter of the background kind: both cases of B and C, anything else solid.
TEST_F(AvatarComposer, BackgroundKindOfEitherCase) {
    const COLORREF one = RGB(255, 0, 0), two = RGB(0, 0, 255);
    const struct {
        char kind;
        int gradient; // -1: solid colour 1
    } cases[] = {{'B', GRADIENT_VERTICAL},
                 {'b', GRADIENT_VERTICAL},
                 {'C', GRADIENT_HORIZONTAL},
                 {'c', GRADIENT_HORIZONTAL},
                 {'A', -1},
                 {'d', -1}};
    for (const auto& c : cases) {
        auto avatar = Compose(std::string(1, c.kind) + "ff0000" + "0000ff" + kNoParts);
        ASSERT_TRUE(avatar);
        CImage expected(100, 100);
        if (c.gradient < 0) {
            expected.FillRect(0, 0, 100, 100, one);
        } else {
            expected.GradientFill(0, 0, 100, 100, c.gradient, one, two);
        }
        EXPECT_TRUE(fixtures::Bytes(*avatar) == fixtures::Bytes(expected)) << c.kind;
    }
}

// A decoration's x that is no symbol reads -1: the decoration is drawn, one pixel left of
// where x = 0 puts it (only x = 31, "V", is absent).
TEST_F(AvatarComposer, DecorationWithANonSymbolXIsShiftedLeft) {
    const struct {
        std::string decorations;
        CPoint probe; // the first coloured pixel at x = 0, one right of the shifted one
        int decoration;
    } cases[] = {{"s0VVV0V0V0", CPoint(19, 50), 1},
                 {"VVs0V0V0V0", CPoint(19, 50), 2},
                 {"V0V0s0V0V0", CPoint(58, 61), 3},
                 {"V0V0V0s0V0", CPoint(28, 60), 4},
                 {"V0V0V0V0s0", CPoint(11, 4), 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoration);
        auto shifted = Compose(Code(kSolid) + c.decorations);
        std::string atZero = c.decorations;
        atZero[atZero.find('s')] = '0';
        auto unshifted = Compose(Code(kSolid) + atZero);
        ASSERT_TRUE(shifted && unshifted);
        EXPECT_EQ(unshifted->GetPixel(c.probe.x - 1, c.probe.y), kBackground);
        EXPECT_EQ(unshifted->GetPixel(c.probe.x, c.probe.y), DecorationColour(c.decoration));
        EXPECT_EQ(shifted->GetPixel(c.probe.x - 1, c.probe.y), DecorationColour(c.decoration));
    }
}

TEST_F(AvatarComposer, PartsComeFromTheirCellsAndMoveByTheirOffsets) {
    struct Case {
        const char* name;
        int position;
        std::string group;
        COLORREF colour;      // of the cell, or the background when absent
        int probeX, probeY;   // a pixel just inside the cell's border
        int borderX, borderY; // a pixel of the cell's magenta border: shows the background
    };
    const Case cases[] = {
        // Face 1UU: cell (500, 0) drawn at (1, 0).
        {"face 1", 13, "1UU", PartColour(13, 1), 2, 1, 1, 0},
        // Face 6UU: the cell below the first, drawn at the same place.
        {"face 6", 13, "6UU", PartColour(13, 6), 2, 1, 1, 0},
        // T moves by -1, V by +1.
        {"face shifted", 13, "1TV", PartColour(13, 1), 1, 2, 0, 1},
        {"eye 7", 16, "7UU", PartColour(16, 7), 22, 45, 21, 44},
        {"eyebrow 30", 19, "UUU", PartColour(19, 30), 21, 31, 20, 30},
        {"nose 26", 22, "QUU", PartColour(22, 26), 27, 49, 26, 48},
        {"mouth 22", 25, "MUU", PartColour(25, 22), 27, 69, 26, 68},
        {"hair tail 8", 28, "8UU", PartColour(28, 8), 2, 1, 1, 0},
        {"hair 44", 31, "iUU", PartColour(31, 44), 2, 1, 1, 0},
        // Styles past the part's last cell, and characters that are no symbol, are absent.
        {"face 21", 13, "LUU", kBackground, 2, 1, 1, 0},
        {"hair tail 9", 28, "9UU", kBackground, 2, 1, 1, 0},
        {"style s", 13, "sUU", kBackground, 2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        auto avatar = Compose(Code(kSolid, WithGroup(kNoParts, c.position, c.group)));
        ASSERT_TRUE(avatar) << c.name;
        EXPECT_EQ(avatar->GetPixel(c.probeX, c.probeY), c.colour) << c.name;
        EXPECT_EQ(avatar->GetPixel(c.borderX, c.borderY), kBackground) << c.name;
    }
    // An offset that is no symbol moves the part by -31: the face's left columns fall off.
    auto shifted = Compose(Code(kSolid, WithGroup(kNoParts, 13, "1sU")));
    EXPECT_EQ(shifted->GetPixel(0, 50), PartColour(13, 1)); // cell column 30 of 98
    EXPECT_EQ(shifted->GetPixel(67, 50), kBackground);      // past the cell's right border
}

TEST_F(AvatarComposer, LayersGoInTheirOrder) {
    // Face and hair cover the same square: the hair is on top.
    std::string groups = WithGroup(kNoParts, 13, "1UU");
    groups = WithGroup(groups, 31, "1UU");
    auto both = Compose(Code(kSolid, groups));
    EXPECT_EQ(both->GetPixel(50, 50), PartColour(31, 1));

    // Decoration 4 moved under the eye: the eye is drawn after it.
    std::string decorated = Code(kSolid, WithGroup(kNoParts, 16, "1UU")) + "V0V0V000V0";
    ASSERT_EQ(decorated.size(), 44u);
    auto eyeOver = Compose(decorated);
    EXPECT_EQ(eyeOver->GetPixel(35, 65), PartColour(16, 1));
    EXPECT_EQ(eyeOver->GetPixel(35, 75), DecorationColour(4)); // below the eye

    // The nose is drawn over decoration 1.
    std::string noseOver = Code(kSolid, WithGroup(kNoParts, 22, "1UU")) + "UUV0V0V0V0";
    auto nose = Compose(noseOver);
    EXPECT_EQ(nose->GetPixel(50, 80), PartColour(22, 1));
    EXPECT_EQ(nose->GetPixel(90, 85), DecorationColour(1));
}

TEST_F(AvatarComposer, DecorationTwoOnlyWithoutDecorationOne) {
    const std::string base = Code(kSolid);
    // Field 34 absent (VV), field 36 at UU: decoration 2 at (30 + 18, 30 + 49).
    auto two = Compose(base + "VVUUV0V0V0");
    EXPECT_EQ(two->GetPixel(49, 80), DecorationColour(2));
    EXPECT_EQ(two->GetPixel(48, 79), kBackground);
    // Field 34 present: decoration 1 there, field 36 ignored.
    auto one = Compose(base + "UUUUV0V0V0");
    EXPECT_EQ(one->GetPixel(49, 80), DecorationColour(1));
    auto neither = Compose(base + "VVVVV0V0V0");
    EXPECT_EQ(neither->GetPixel(49, 80), kBackground);
    // Decorations 3, 4 and 5, unbiased offsets 0.
    auto rest = Compose(base + "V0V000000" + "0");
    EXPECT_EQ(rest->GetPixel(58, 61), DecorationColour(3));
    EXPECT_EQ(rest->GetPixel(28, 60), DecorationColour(4));
    EXPECT_EQ(rest->GetPixel(11, 4), DecorationColour(5));
    // The 34-character form has no decorations at all.
    auto shortForm = Compose(base);
    EXPECT_EQ(shortForm->GetPixel(58, 61), kBackground);
}

TEST_F(AvatarComposer, AdjustPartStepsAndWraps) {
    struct Case {
        const char* name;
        int position;
        std::string before;
        int dStyle, dX, dY;
        std::string after;
    };
    const Case cases[] = {
        {"face past its last style", 13, "KUU", 1, 0, 0, "0UU"},
        {"face below absent", 13, "0UU", -1, 0, 0, "KUU"},
        {"hair tail past 8", 28, "8UU", 1, 0, 0, "0UU"},
        {"hair below absent", 31, "0UU", -1, 0, 0, "iUU"},
        {"x from w", 16, "1wU", 0, 1, 0, "1xU"},
        {"x from x reads 54", 16, "1xU", 0, 1, 0, "1tU"},
        {"x below 0", 16, "10U", 0, -1, 0, "10U"},
        {"y past z", 16, "1Uz", 0, 0, 1, "1U0"},
        {"non-symbol style", 19, "sUU", 0, 0, 0, "UUU"},
    };
    for (const Case& c : cases) {
        const std::string code = Code(kSolid, WithGroup(kNoParts, c.position, c.before));
        face.SetCode(code);
        face.AdjustPart(c.position, c.dStyle, c.dX, c.dY);
        EXPECT_EQ(face.GetCode(), Code(kSolid, WithGroup(kNoParts, c.position, c.after))) << c.name;
    }
    // Positions that start no group, and codes of other lengths, are left alone.
    const std::string code = Code(kSolid, WithGroup(kNoParts, 13, "5UU"));
    for (int position : {12, 14, 34, -1}) {
        face.SetCode(code);
        face.AdjustPart(position, 1, 1, 1);
        EXPECT_EQ(face.GetCode(), code) << position;
    }
    face.SetCode(code + "0");
    face.AdjustPart(13, 1, 0, 0);
    EXPECT_EQ(face.GetCode(), code + "0");
}

// The long form edits the same groups and leaves its decorations alone.
TEST_F(AvatarComposer, AdjustPartOnTheLongForm) {
    const std::string decorations = "UUs0V0AB12";
    const struct {
        int position;
        std::string before;
        int dStyle, dX, dY;
        std::string after;
    } cases[] = {
        {13, "5UU", 1, 1, -1, "6VT"}, {31, "iUU", 1, 0, 0, "0UU"}, {28, "0zz", -1, 1, 0, "80z"}};
    for (const auto& c : cases) {
        face.SetCode(Code(kSolid, WithGroup(kNoParts, c.position, c.before)) + decorations);
        ASSERT_EQ(face.GetCode().size(), 44u);
        face.AdjustPart(c.position, c.dStyle, c.dX, c.dY);
        EXPECT_EQ(face.GetCode(),
                  Code(kSolid, WithGroup(kNoParts, c.position, c.after)) + decorations)
            << c.position;
    }
}

// A random code draws its styles from the generator seeded with the tick count, in code order,
// one number per part but the hair tail.
TEST_F(AvatarComposer, RandomCodesDrawTheirStylesInCodeOrder) {
    const int styles[7] = {20, 30, 30, 26, 22, 0, 44}; // Face .. Hair; 0: no draw
    const std::uint32_t before = platform::GetTickCount();
    const std::string code = face.MakeRandomCode();
    const std::uint32_t after = platform::GetTickCount();
    bool matched = false;
    for (std::uint32_t tick = before; tick <= after && !matched; ++tick) {
        std::srand(tick);
        std::string expected = "BFBCE8BF9AE1A";
        for (const int n : styles) {
            expected += CFaceDIY::SymbolAt(n ? std::rand() % n + 1 : 0);
            expected += "TT";
        }
        matched = expected == code;
    }
    EXPECT_TRUE(matched) << code;
}

TEST_F(AvatarComposer, RandomCodesAreWellFormed) {
    for (int i = 0; i < 20; ++i) {
        const std::string code = face.MakeRandomCode();
        ASSERT_EQ(code.size(), 34u);
        EXPECT_EQ(code.substr(0, 13), "BFBCE8BF9AE1A");
        EXPECT_EQ(code.substr(28, 3), "0TT"); // no hair tail
        for (const SheetPart& p : kSheetParts) {
            if (p.position == 28) continue;
            const int style = CFaceDIY::IndexOf(code[static_cast<std::size_t>(p.position)]);
            EXPECT_GE(style, 1) << code;
            EXPECT_LE(style, p.styles) << code;
            EXPECT_EQ(code.substr(static_cast<std::size_t>(p.position) + 1, 2), "TT");
        }
        std::unique_ptr<CImage> avatar(face.ComposeCode(code));
        EXPECT_NE(avatar, nullptr);
    }
}

TEST_F(AvatarComposer, ComposeUsesTheCurrentCode) {
    face.SetCode(Code(kSolid, WithGroup(kNoParts, 13, "1UU")));
    std::unique_ptr<CImage> avatar(face.Compose());
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->GetPixel(2, 1), PartColour(13, 1));
    face.SetCode("short");
    EXPECT_EQ(face.Compose(), nullptr);
}

// A sheet whose every pixel tells where it lies, and none is the transparent key.
COLORREF Texel(int x, int y) {
    return RGB(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
               static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4)));
}

TEST(AvatarSheetPlacement, EveryPixelOfAPartComesFromItsPlaceOnTheSheet) {
    CImage sheet(1305, 900);
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1305; ++x)
            sheet.SetPixel(x, y, Texel(x, y));
    CFaceDIY face;
    ASSERT_TRUE(face.SetSheet(&sheet));
    struct Case {
        const char* name;
        int position;      // of the group or decoration field in the code
        const char* field; // what stands there
        int cellX, cellY, w, h;
        int destX, destY; // where the cell's top-left pixel lands
    };
    const Case cases[] = {
        {"face 1", 13, "1UU", 500, 0, 98, 100, 1, 0},
        {"face 7 moved left and down", 13, "7TV", 598, 100, 98, 100, 0, 1},
        {"face off the top left", 13, "10A", 500, 0, 98, 100, -29, -20},
        {"eye 12", 16, "CUU", 1061, 512, 61, 26, 21, 44},
        {"eyebrow 1 moved right", 19, "1aU", 1000, 0, 61, 33, 26, 30},
        {"nose 26", 22, "QUU", 1000, 419, 53, 36, 26, 48},
        {"mouth 5", 25, "5UU", 1204, 620, 51, 26, 26, 68},
        {"hair tail 8", 28, "8UU", 696, 500, 98, 100, 1, 0},
        {"hair 44", 31, "iUU", 294, 800, 98, 100, 1, 0},
        {"hair off the bottom right", 31, "1zz", 0, 0, 98, 100, 32, 31},
        {"decoration 1", 34, "A5", 500, 621, 67, 14, 28, 54},
        {"decoration 2", 36, "23", 590, 621, 67, 14, 20, 52},
        {"decoration 3", 38, "00", 670, 621, 20, 24, 57, 60},
        {"decoration 4", 40, "11", 710, 621, 21, 24, 28, 60},
        {"decoration 5 off the bottom", 42, "1z", 740, 621, 81, 24, 11, 64},
    };
    for (const Case& c : cases) {
        std::string code = Code(kSolid) + kNoDecorations;
        code.replace(static_cast<std::size_t>(c.position), std::string(c.field).size(), c.field);
        std::unique_ptr<CImage> avatar(face.ComposeCode(code));
        ASSERT_TRUE(avatar) << c.name;
        int wrong = 0;
        for (int y = 0; y < 100 && wrong == 0; ++y) {
            for (int x = 0; x < 100; ++x) {
                const int u = x - c.destX, v = y - c.destY;
                const bool inside = u >= 0 && u < c.w && v >= 0 && v < c.h;
                const COLORREF expected = inside ? Texel(c.cellX + u, c.cellY + v) : kBackground;
                if (avatar->GetPixel(x, y) == expected) continue;
                ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ")";
                ++wrong;
                break;
            }
        }
    }
}

namespace {

// Bytes the C library's allocator has handed out and not taken back.
long long HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

} // namespace

// The sheet file is only checked when it is named; its 3.5 MB of pixels come in with the first
// avatar, and a file that is no bitmap is refused at once.
TEST(AvatarSheet, TheSheetIsReadAtTheFirstAvatar) {
    testsupport::TempDir dir;
    auto sheet = MakeSheet();
    ASSERT_GT(sheet->SaveBmp(dir.File("FaceDIY.bmp")), 0);
    const long long sheetBytes = sheet->GetImageSize();
    sheet.reset();
    testsupport::WriteFile(dir.File("text.bmp"), std::string(100, 'x'));

    CFaceDIY face;
    EXPECT_FALSE(face.LoadSheet(dir.File("text.bmp")));
    EXPECT_FALSE(face.HasSheet());
    const long long before = HeapInUse();
    ASSERT_TRUE(face.LoadSheet(dir.File("FaceDIY.bmp")));
    EXPECT_TRUE(face.HasSheet());
    const long long named = HeapInUse();
    std::unique_ptr<CImage> avatar(face.ComposeCode(Code(kSolid, WithGroup(kNoParts, 31, "iUU"))));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->GetPixel(2, 1), PartColour(31, 44));
    const long long composed = HeapInUse();
    // The sanitizers' allocator keeps its own books; the C library's then count nothing.
    if (composed == before) GTEST_SKIP() << "the heap is not the C library's";
    EXPECT_LT(named - before, sheetBytes / 10);
    EXPECT_GE(composed - before, sheetBytes);
}

TEST(AvatarSheet, LoadsFromABitmapFileAndToleratesASmallOne) {
    testsupport::TempDir dir;
    auto sheet = MakeSheet();
    ASSERT_GT(sheet->SaveBmp(dir.File("FaceDIY.bmp")), 0);
    CFaceDIY face;
    EXPECT_FALSE(face.LoadSheet(dir.File("missing.bmp")));
    EXPECT_FALSE(face.HasSheet());
    ASSERT_TRUE(face.LoadSheet(dir.File("FaceDIY.bmp")));
    std::unique_ptr<CImage> avatar(face.ComposeCode(Code(kSolid, WithGroup(kNoParts, 31, "iUU"))));
    EXPECT_EQ(avatar->GetPixel(2, 1), PartColour(31, 44));

    // A sheet smaller than the layout: cells beyond it draw what the sheet has, nothing more.
    std::unique_ptr<CImage> small(sheet->Crop(0, 0, 520, 120));
    ASSERT_TRUE(face.SetSheet(small.get()));
    std::string groups = WithGroup(kNoParts, 13, "2UU"); // cell at (598, 0): outside
    groups = WithGroup(groups, 31, "iUU");               // cell at (392, 800): outside
    groups = WithGroup(groups, 16, "UUU");               // cell at (1244, 590): outside
    std::unique_ptr<CImage> clipped(face.ComposeCode(Code(kSolid, groups) + "0000000000"));
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->GetPixel(50, 50), kBackground);
}
