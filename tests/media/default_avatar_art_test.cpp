// The default skin's avatar part sheet and stock-icon strip as the program gets them from the
// built package: every style of every part shows where the composer puts it, random avatars
// have a face with eyes, brows, nose and mouth that no hair hides, and the strip holds stock
// portraits and drawn placeholders in the cells the program counts.
#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "media/avatar_composer.h"
#include "media/picture_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

// A solid grey background and seven absent part groups.
const std::string kGrey = "AC8C8C8000000";
constexpr COLORREF kGreyColour = RGB(0xC8, 0xC8, 0xC8);
const std::string kNoParts = "000000000000000000000";

struct Part {
    const char* name;
    int position, styles;
    int minPixels;  // the least a style of it shows on its own
    int x, y, w, h; // where its cell falls on the avatar at the usual offsets
};
const Part kParts[] = {
    {"face", 13, 20, 3000, 0, -1, 98, 100}, {"eyes", 16, 30, 20, 20, 43, 61, 26},
    {"brows", 19, 30, 20, 19, 29, 61, 33},  {"nose", 22, 26, 6, 25, 47, 53, 36},
    {"mouth", 25, 22, 15, 25, 67, 51, 26},  {"hair tail", 28, 8, 150, 0, -1, 98, 100},
    {"hair", 31, 44, 800, 0, -1, 98, 100},
};
const Part& PartNamed(int position) {
    for (const Part& part : kParts) {
        if (part.position == position) return part;
    }
    return kParts[0];
}

// The groups with one part at its usual place (offset -1, -1).
std::string WithPart(std::string groups, int position, int style) {
    groups.replace(static_cast<std::size_t>(position - 13), 3,
                   std::string(1, CFaceDIY::SymbolAt(style)) + "TT");
    return groups;
}

// The number of pixels where the two pictures differ.
int Differing(const CImage& a, const CImage& b) {
    int n = 0;
    for (int y = 0; y < kAvatarSize; ++y) {
        for (int x = 0; x < kAvatarSize; ++x)
            n += a.GetPixel(x, y) != b.GetPixel(x, y);
    }
    return n;
}

class DefaultAvatarArt : public ::testing::Test {
protected:
    void SetUp() override {
        pack.SetTempFolder("QinvarAvatarArtTest");
        ASSERT_TRUE(pack.Open(ProgramFolder() + "Qinvar16.pkg", "")) << ProgramFolder();
        skin.SetFileName(pack.GetFile("Qinvar16.ini"));
        sheetName = skin.GetString("System", "FaceDIYBmp", "");
        stripName = skin.GetString("System", "IconBmp", "");
        ASSERT_FALSE(sheetName.empty());
        ASSERT_FALSE(stripName.empty());
        ASSERT_TRUE(face.LoadSheet(pack.GetFile(sheetName)));
    }
    void TearDown() override { pack.Close(); }

    std::unique_ptr<CImage> Compose(const std::string& code) {
        std::unique_ptr<CImage> picture(face.ComposeCode(code));
        EXPECT_TRUE(picture && picture->IsValid()) << code;
        if (!picture) picture = std::make_unique<CImage>(kAvatarSize, kAvatarSize);
        return picture;
    }

    // How many pixels the part adds to the code's avatar.
    int Shown(const std::string& code, int position) {
        std::string without = code;
        without[static_cast<std::size_t>(position)] = '0';
        return Differing(*Compose(code), *Compose(without));
    }

    CPackEx pack;
    CIniFile skin;
    std::string sheetName, stripName;
    CFaceDIY face;
};

} // namespace

TEST_F(DefaultAvatarArt, TheSkinNamesBothPicturesAndThePackageHoldsThem) {
    EXPECT_FALSE(pack.GetFile(sheetName).empty());
    CDib strip;
    ASSERT_TRUE(LoadPictureFile(pack.GetFile(stripName), strip));
    EXPECT_EQ(strip.GetHeight(), 100);
    EXPECT_EQ(strip.GetWidth() % 100, 0);
    // The program's count of stock icons.
    EXPECT_GT(strip.GetWidth() / 100 - 9, 0);
}

TEST_F(DefaultAvatarArt, EveryStyleOfEveryPartShowsOnItsOwn) {
    for (const Part& part : kParts) {
        for (int style = 1; style <= part.styles; ++style) {
            SCOPED_TRACE(std::string(part.name) + ' ' + std::to_string(style));
            const std::string code = kGrey + WithPart(kNoParts, part.position, style);
            EXPECT_GE(Shown(code, part.position), part.minPixels);
            // The drawing stays inside its cell: the cell's corners are the key, not paint.
            const auto alone = Compose(code);
            EXPECT_EQ(alone->GetPixel(part.x, part.y + 1), kGreyColour);
            EXPECT_EQ(alone->GetPixel(part.x + part.w - 1, part.y + part.h - 1), kGreyColour);
        }
    }
    // The five decorations, each on a bare face at its own place.
    const std::string bareFace = kGrey + WithPart(kNoParts, 13, 1);
    const std::string none = "V0V0V0V0V0";
    const auto plain = Compose(bareFace + none);
    for (int d = 0; d < 5; ++d) {
        std::string decorations = none;
        decorations[static_cast<std::size_t>(d * 2)] = '0';
        EXPECT_GE(Differing(*Compose(bareFace + decorations), *plain), 20) << "decoration " << d;
    }
}

TEST_F(DefaultAvatarArt, NoHairHidesTheEyesOrBrows) {
    const int eyes = Shown(kGrey + WithPart(WithPart(kNoParts, 13, 1), 16, 1), 16);
    const int brows = Shown(kGrey + WithPart(WithPart(kNoParts, 13, 1), 19, 1), 19);
    for (int hair = 1; hair <= PartNamed(31).styles; ++hair) {
        const std::string groups = WithPart(WithPart(kNoParts, 13, 1), 31, hair);
        EXPECT_GE(Shown(kGrey + WithPart(groups, 16, 1), 16), eyes * 9 / 10) << "hair " << hair;
        EXPECT_GE(Shown(kGrey + WithPart(groups, 19, 1), 19), brows * 7 / 10) << "hair " << hair;
    }
}

TEST_F(DefaultAvatarArt, RandomAvatarsHaveEveryPartInPlace) {
    std::vector<std::string> codes = {face.MakeRandomCode()};
    std::mt19937 random(16);
    for (int n = 0; n < 24; ++n) {
        std::string groups = kNoParts;
        for (const Part& part : kParts) {
            const int style = part.position == 28 && n % 3 ? 0 : int(random() % part.styles) + 1;
            groups = WithPart(groups, part.position, style);
        }
        codes.push_back("BFBCE8BF9AE1A" + groups);
    }
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        const auto avatar = Compose(code);
        const auto background = Compose(code.substr(0, 13) + kNoParts);
        // Both cheeks are the face's, not the background.
        EXPECT_NE(avatar->GetPixel(30, 70), background->GetPixel(30, 70));
        EXPECT_NE(avatar->GetPixel(69, 70), background->GetPixel(69, 70));
        for (int position : {16, 19, 22, 25}) {
            EXPECT_GE(Shown(code, position), PartNamed(position).minPixels)
                << PartNamed(position).name;
        }
    }
}

TEST_F(DefaultAvatarArt, StockIconsAndPlaceholdersAreDrawn) {
    CImage strip;
    ASSERT_TRUE(strip.LoadBmp(pack.GetFile(stripName)));
    const int count = strip.GetWidth() / 100 - 9;
    ASSERT_GT(count, 0);
    // A cell is drawn when much of it differs from its own top left corner.
    const auto drawn = [&](int cell) {
        const COLORREF corner = strip.GetPixel(cell * 100, 0);
        int n = 0;
        for (int y = 0; y < 100; y += 2) {
            for (int x = 0; x < 100; x += 2)
                n += strip.GetPixel(cell * 100 + x, y) != corner;
        }
        return n >= 500;
    };
    const auto same = [&](int a, int b) {
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (strip.GetPixel(a * 100 + x, y) != strip.GetPixel(b * 100 + x, y)) return false;
            }
        }
        return true;
    };
    for (int cell = 0; cell < count; ++cell) {
        EXPECT_TRUE(drawn(cell)) << "stock icon " << cell;
        for (int other = 0; other < cell; ++other)
            EXPECT_FALSE(same(cell, other)) << "stock icons " << other << " and " << cell;
    }
    for (int placeholder : {1, 2, 4, 5, 6, 7, 8})
        EXPECT_TRUE(drawn(count + placeholder)) << "placeholder N+" << placeholder;
    for (int a = 5; a <= 8; ++a) {
        for (int b = 5; b < a; ++b)
            EXPECT_FALSE(same(count + a, count + b)) << "computer players " << a << ' ' << b;
    }
}
