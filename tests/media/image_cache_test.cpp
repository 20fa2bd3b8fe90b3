/*
 * Checks how pictures are loaded by name and kept, and how wallpapers are composed from listed
 * files. Pictures are written to a temporary folder, a CImageReader reads them back through its
 * resolver or by plain path, and the result is compared by pixel or by whole bytes. A wallpaper
 * request needs ListWallpapers to have run first; without usable pictures the picture styles fall
 * back to a gradient. The reader remembers its last wallpaper between calls, so the order of
 * requests matters where the choice of picture is tested.
 */
#include "media/image_cache.h"

#include "media/image_resample.h"
#include "picture_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using fixtures::Bytes;
using fixtures::Count;
using fixtures::Pattern;
using fixtures::Solid;

namespace {

// Also the fill behind a picture that does not cover the window. Counting this colour finds the
// uncovered area, which works only while the picture itself has no pixel of exactly this value.
constexpr COLORREF kColour1 = RGB(10, 120, 30);
constexpr COLORREF kColour2 = RGB(200, 40, 160);

// True when the picture is exactly one of the four gradients from colour 1 to colour 2.
bool IsOneOfTheGradients(const CDib& picture) {
    for (int type = 0; type < 4; ++type) {
        // Compared at the picture's own size, because the gradient bytes depend on width and
        // height. The match is exact, so one differing byte rules a type out.
        CImage gradient(picture.GetWidth(), picture.GetHeight());
        gradient.FillGradient(type, kColour1, kColour2);
        if (Bytes(gradient) == Bytes(picture)) return true;
    }
    return false;
}

// Takes ownership of the raw pointer from MakeWallpaper. The result may be null, as a zero width
// shows, so a caller that dereferences it relies on the size being possible.
std::unique_ptr<CImage> Wallpaper(CImageReader& reader, int style, bool keepLast = false) {
    return std::unique_ptr<CImage>(
        reader.MakeWallpaper(640, 480, style, kColour1, kColour2, keepLast));
}

} // namespace

TEST(ImageCache, NamesIgnoreAsciiCaseAndLoadOnce) {
    testsupport::TempDir dir;
    ASSERT_GT(Pattern(6, 4)->SaveBmp(dir.File("Tile.BMP")), 0);
    CImageReader reader;
    std::vector<std::string> asked;
    reader.SetFileResolver([&](const std::string& name) {
        asked.push_back(name);
        // Accepts the lower-case spelling too, so a reader that passed on a folded name would
        // still load the picture. The check of the recorded names below is what catches that.
        return dir.File(name == "tile.bmp" ? "Tile.BMP" : name);
    });
    CImage* first = reader.GetImage("Tile.BMP");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 6);
    // Equal pointers, not just equal pictures: the spelling variants must lead to the same cached
    // object.
    EXPECT_EQ(reader.GetImage("tile.bmp"), first);
    EXPECT_EQ(reader.GetImage("TILE.bmp"), first);
    // The file is asked for once, by the name as it was given.
    EXPECT_EQ(asked, std::vector<std::string>{"Tile.BMP"});
}

// A failed load leaves no entry behind. Two requests for a missing file therefore cost two
// resolver calls, and a file that appears later is picked up by the third.
TEST(ImageCache, MissingPicturesAreAskedForAgain) {
    testsupport::TempDir dir;
    CImageReader reader;
    int calls = 0;
    reader.SetFileResolver([&](const std::string& name) {
        ++calls;
        return dir.File(name);
    });
    EXPECT_EQ(reader.GetImage("gone.bmp"), nullptr);
    EXPECT_EQ(reader.GetImage("gone.bmp"), nullptr);
    EXPECT_EQ(calls, 2);
    // Once the file is there, the next request finds it.
    ASSERT_GT(Pattern(3, 3)->SaveBmp(dir.File("gone.bmp")), 0);
    EXPECT_NE(reader.GetImage("gone.bmp"), nullptr);
    EXPECT_EQ(calls, 3);
}

// Folding byte by byte would turn the trail byte 0x41 into 0x61 and merge two names. The folding
// has to step over a lead byte together with its trail byte.
TEST(ImageCache, Big5NamesKeepTheirTrailBytes) {
    testsupport::TempDir dir;
    // A4 41 and A4 61 are two different characters whose trail bytes look like "A" and "a".
    const std::string upper = "\xA4\x41.bmp", lower = "\xA4\x61.bmp";
    ASSERT_GT(Solid(2, 2, RGB(1, 1, 1))->SaveBmp(dir.File(upper)), 0);
    ASSERT_GT(Solid(3, 3, RGB(2, 2, 2))->SaveBmp(dir.File(lower)), 0);
    CImageReader reader;
    reader.SetFileResolver([&](const std::string& name) { return dir.File(name); });
    CImage* a = reader.GetImage(upper);
    CImage* b = reader.GetImage(lower);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The extension is plain ASCII and still folds, so this finds the picture cached under the
    // lower-case extension.
    EXPECT_EQ(reader.GetImage("\xA4\x41.BMP"), a);
}

TEST(ImageCache, WithoutAResolverTheNameIsThePath) {
    testsupport::TempDir dir;
    ASSERT_GT(Pattern(2, 2)->SaveBmp(dir.File("p.bmp")), 0);
    CImageReader reader;
    EXPECT_NE(reader.GetImage(dir.File("p.bmp")), nullptr);
}

// The four matches are a.bmp, b.JPG, sub/c.Bmp and sub/d.gif. The text inside b.JPG shows that
// listing goes by extension, in either case, and does not decode the file.
TEST(Wallpaper, ListsPicturesBelowTheFolder) {
    testsupport::TempDir dir;
    ASSERT_GT(Solid(2, 2, kColour1)->SaveBmp(dir.File("a.bmp")), 0);
    testsupport::WriteFile(dir.File("b.JPG"), "not really");
    testsupport::WriteFile(dir.File("notes.txt"), "x");
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("sub")));
    ASSERT_GT(Solid(2, 2, kColour1)->SaveBmp(dir.File("sub/c.Bmp")), 0);
    testsupport::WriteFile(dir.File("sub/d.gif"), "GIF89a");
    CImageReader reader;
    EXPECT_EQ(reader.ListWallpapers(dir.Path()), 4);
    EXPECT_EQ(reader.GetWallpapers().size(), 4u);
}

TEST(Wallpaper, WithoutPicturesEveryPictureStyleGivesAGradient) {
    CImageReader reader;
    std::srand(7);
    // Style 0 is repeated to sample several random choices; which gradient appears is left open,
    // so the check accepts any of the four. The negative style takes the same path.
    for (int style : {-3, 0, 1, 2, 3, 0, 0, 0}) {
        auto result = Wallpaper(reader, style);
        ASSERT_TRUE(result && result->IsValid());
        EXPECT_TRUE(IsOneOfTheGradients(*result)) << style;
    }
    auto solid = Wallpaper(reader, WALLPAPER_SOLID);
    EXPECT_EQ(Count(*solid, kColour1), 640 * 480);
    for (int type = 0; type < 4; ++type) {
        auto gradient = Wallpaper(reader, WALLPAPER_GRADIENT + type);
        CImage expected(640, 480);
        expected.FillGradient(type, kColour1, kColour2);
        EXPECT_EQ(Bytes(*gradient), Bytes(expected)) << type;
    }
    // Sizes that cannot be made give null instead of an empty picture. The second would need
    // 100000 * 100000 * 3 bytes, about 30 GB.
    EXPECT_EQ(reader.MakeWallpaper(0, 480, 0, kColour1, kColour2, false), nullptr);
    EXPECT_EQ(reader.MakeWallpaper(100000, 100000, 4, kColour1, kColour2, false), nullptr);
}

TEST(Wallpaper, PlacementFollowsThePictureSize) {
    struct Case {
        const char* name;
        int w, h;
    };
    testsupport::TempDir dir;
    // The window is 640 x 480. Each case picks a different branch of automatic placement: larger
    // on both sides, slightly smaller, much smaller, and equal.
    for (const Case c : {Case{"shrunk", 1280, 960}, Case{"centred", 600, 400},
                         Case{"tiled", 300, 200}, Case{"exact", 640, 480}}) {
        auto picture = Pattern(c.w, c.h, 0x11);
        const std::string path = dir.File(std::string(c.name) + ".bmp");
        ASSERT_GT(picture->SaveBmp(path), 0);
        CImageReader reader;
        // With no resolver the listed paths are opened as they stand.
        reader.SetFileResolver(nullptr);
        ASSERT_EQ(reader.ListWallpapers(dir.Path()), 1);
        auto result = Wallpaper(reader, WALLPAPER_AUTO);
        ASSERT_TRUE(result) << c.name;
        const std::string name = c.name;
        if (name == "shrunk") {
            std::unique_ptr<CImage> expected(CreateResized(*picture, 640, 480));
            EXPECT_EQ(Bytes(*result), Bytes(*expected));
        } else if (name == "centred") {
            // The offset is half the spare room: (640 - 600) / 2 = 20 and (480 - 400) / 2 = 40.
            // The last picture pixel then lands on 20 + 599 = 619 and 40 + 399 = 439.
            EXPECT_EQ(result->GetPixel(20, 40), picture->GetPixel(0, 0));
            EXPECT_EQ(result->GetPixel(619, 439), picture->GetPixel(599, 399));
            // What the picture leaves uncovered shows colour 1.
            EXPECT_EQ(result->GetPixel(19, 40), kColour1);
            EXPECT_EQ(result->GetPixel(20, 439 + 1), kColour1);
            EXPECT_EQ(Count(*result, kColour1), 640 * 480 - 600 * 400);
        } else if (name == "tiled") {
            EXPECT_EQ(result->GetPixel(0, 0), picture->GetPixel(0, 0));
            EXPECT_EQ(result->GetPixel(300, 200), picture->GetPixel(0, 0));
            // 639 = 2 * 300 + 39 and 479 = 2 * 200 + 79, so the window's last pixel falls in the
            // third tile each way.
            EXPECT_EQ(result->GetPixel(639, 479), picture->GetPixel(39, 79));
        } else {
            EXPECT_EQ(Bytes(*result), Bytes(*picture));
        }
        // The next case lists the same folder and expects exactly one picture, so this one has to
        // go first.
        std::remove(path.c_str());
    }
}

// Automatic placement at its edges: a picture tiles unless both sides are more than 0.8 of the
// window's, and a centred picture larger on one side shows its middle on that side.
TEST(Wallpaper, AutomaticPlacementAtTheEdges) {
    // The limits are 0.8 * 640 = 512 and 0.8 * 480 = 384, and a side equal to its limit still
    // counts as small. 400 x 700 tiles although it is taller than the window, because its width is
    // below 512.
    const struct {
        int w, h;
        bool tiled;
    } cases[] = {{512, 384, true}, {513, 385, false}, {512, 385, true},
                 {513, 384, true}, {700, 400, false}, {400, 700, true}};
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto picture = Pattern(c.w, c.h, 0x33);
        const std::string path = dir.File("p.bmp");
        ASSERT_GT(picture->SaveBmp(path), 0);
        CImageReader reader;
        reader.SetFileResolver(nullptr);
        ASSERT_EQ(reader.ListWallpapers(dir.Path()), 1);
        auto result = Wallpaper(reader, WALLPAPER_AUTO);
        ASSERT_TRUE(result);
        // Centred: the picture's middle over the window's, colour 1 where it does not reach.
        const int dx = std::max(0, (640 - c.w) / 2), sx = std::max(0, (c.w - 640) / 2);
        const int dy = std::max(0, (480 - c.h) / 2), sy = std::max(0, (c.h - 480) / 2);
        CImage expected(640, 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                COLORREF v = kColour1;
                if (c.tiled) {
                    v = picture->GetPixel(x % c.w, y % c.h);
                } else if (x >= dx && x - dx + sx < c.w && y >= dy && y - dy + sy < c.h) {
                    v = picture->GetPixel(x - dx + sx, y - dy + sy);
                }
                expected.SetPixel(x, y, v);
            }
        }
        EXPECT_TRUE(Bytes(*result) == Bytes(expected));
        std::remove(path.c_str());
    }
}

TEST(Wallpaper, ExplicitStylesAndPicturesThatCannotBeUsed) {
    testsupport::TempDir dir;
    auto picture = Pattern(800, 300, 0x22);
    ASSERT_GT(picture->SaveBmp(dir.File("wide.bmp")), 0);
    CImageReader reader;
    reader.ListWallpapers(dir.Path());
    // Resizing would grow the height and shrink the width: nothing is copied.
    auto resized = Wallpaper(reader, WALLPAPER_RESIZE);
    // The target is filled with colour 1 before any copying, so a refused resize leaves the plain
    // fill and not a null result.
    EXPECT_EQ(Count(*resized, kColour1), 640 * 480);
    // Centred: the middle 640 columns, 90 rows down.
    auto centred = Wallpaper(reader, WALLPAPER_CENTRE);
    EXPECT_EQ(centred->GetPixel(0, 90), picture->GetPixel(80, 0));
    EXPECT_EQ(centred->GetPixel(0, 89), kColour1);
    // Tiled: wider than the target, so tiles of 800 x 300 from the top-left corner.
    auto tiled = Wallpaper(reader, WALLPAPER_TILE);
    EXPECT_EQ(tiled->GetPixel(5, 305), picture->GetPixel(5, 5));

    testsupport::TempDir broken;
    // The name passes the listing and the first bytes look like a JPEG, but decoding fails. Each
    // picture style must then end in a gradient, as if nothing had been listed.
    testsupport::WriteFile(broken.File("bad.jpg"), "\xFF\xD8\xFF\xE0 truncated");
    CImageReader fallback;
    fallback.ListWallpapers(broken.Path());
    for (int style : {0, 1, 2, 3}) {
        auto result = Wallpaper(fallback, style);
        EXPECT_TRUE(IsOneOfTheGradients(*result)) << style;
    }
}

TEST(Wallpaper, ChoosesAnotherPictureUnlessAskedToKeepIt) {
    testsupport::TempDir dir;
    // Both pictures have the window's size and one flat colour, so a single pixel tells which one
    // was chosen.
    ASSERT_GT(Solid(640, 480, RGB(255, 0, 0))->SaveBmp(dir.File("red.bmp")), 0);
    ASSERT_GT(Solid(640, 480, RGB(0, 0, 255))->SaveBmp(dir.File("blue.bmp")), 0);
    CImageReader reader;
    ASSERT_EQ(reader.ListWallpapers(dir.Path()), 2);
    std::srand(3);
    COLORREF previous = Wallpaper(reader, 0)->GetPixel(0, 0);
    // With two pictures, never repeating the last one means strict alternation. Fifty rounds make
    // a plain random pick very unlikely to pass.
    for (int i = 0; i < 50; ++i) {
        const COLORREF next = Wallpaper(reader, 0)->GetPixel(0, 0);
        ASSERT_NE(next, previous) << i;
        previous = next;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Wallpaper(reader, 0, true)->GetPixel(0, 0), previous);

    testsupport::TempDir single;
    ASSERT_GT(Solid(640, 480, RGB(0, 255, 0))->SaveBmp(single.File("green.bmp")), 0);
    CImageReader one;
    // With a single picture there is no other to change to, so the same one must come back even
    // though keeping it was not asked for.
    one.ListWallpapers(single.Path());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Wallpaper(one, 0)->GetPixel(3, 3), RGB(0, 255, 0));
}
