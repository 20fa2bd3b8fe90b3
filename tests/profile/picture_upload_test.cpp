// The personal picture's rules on real files: which chosen file is kept as it is and which
// becomes a 100x100 still picture, what a stored file must be to survive the dialog's opening,
// the encoding within the size limit, and hostile files (truncated, huge, of another type,
// declaring enormous screens or thousands of frames) refused within bounded memory.
#include "profile/picture_upload.h"

#include "foundation/crypt_ini_file.h"
#include "media/picture_loader.h"
#include "picture_files.h"
#include "platform/core/process_memory.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace picturefiles;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The tables step around this bound by single bytes. A chosen animated GIF has to stay below it
// (10239 is kept, 10240 becomes still), while a stored one may equal it (10240 stays, 10241 goes).
constexpr std::int64_t kLimit = 10240;

// A COLORREF holds red in its lowest byte, so red and blue swap places and green stays where it
// is: RGB(230, 175, 159) is 0x9FAFE6 and comes back as 0xE6AF9F, the order of kRed and the other
// test colours.
std::uint32_t Rgb(const CDib& picture, int x, int y) {
    const COLORREF c = picture.GetPixel(x, y);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// Near a colour, as a resampled or JPEG-decoded pixel is.
bool Near(std::uint32_t rgb, std::uint32_t expected) {
    // Channels are compared one by one, as a difference of the whole numbers would weigh red far
    // above blue. With a tolerance of 40, pure red, green and blue can't pass for each other,
    // since they differ by 255 in two channels.
    for (int shift : {0, 8, 16}) {
        const int a = rgb >> shift & 0xFF, b = expected >> shift & 0xFF;
        if (std::abs(a - b) > 40) return false;
    }
    return true;
}

// Used only in failure messages. The switch has no default, and a value outside the listed kinds
// falls through to the "?".
const char* KindName(ChosenPictureKind kind) {
    switch (kind) {
    case ChosenPictureKind::AnimatedGif:
        return "animated GIF";
    case ChosenPictureKind::Still:
        return "still";
    case ChosenPictureKind::Unreadable:
        return "unreadable";
    case ChosenPictureKind::TooLarge:
        return "too large";
    case ChosenPictureKind::NotPicture:
        return "not a picture";
    }
    return "?";
}

// GoogleTest builds a new fixture for each test, so names such as "at.gif" can be used again in
// another test's own folder. Put returns the full path, which lets a table row write its file and
// name it in one expression.
struct PictureUploadTest : ::testing::Test {
    TempDir dir;
    std::string Put(const std::string& name, const std::string& bytes) {
        WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }
};

TEST_F(PictureUploadTest, ChosenFilesAreKeptOrMadeStillByTheTable) {
    WriteBmp(dir.File("wide.bmp"), 150, 80);
    WriteBmp(dir.File("small.bmp"), 40, 30);
    const std::string jpegText = Jpeg(640, 480);
    struct Case {
        const char* what;
        std::string path;
        ChosenPictureKind kind;
    };
    // The rows separate two failures: a file that opens but holds no picture is NotPicture, even
    // when it is empty, while a missing file or a folder is Unreadable. The files are all written
    // while this array is initialised, before the first one is examined.
    const Case cases[] = {
        {"an animated GIF one byte under the limit is kept",
         Put("under.gif", PadGif(Gif(3), kLimit - 1)), ChosenPictureKind::AnimatedGif},
        {"an animated GIF of exactly the limit becomes still",
         Put("at.gif", PadGif(Gif(3), kLimit)), ChosenPictureKind::Still},
        {"a single-frame GIF becomes still", Put("one.gif", Gif(1)), ChosenPictureKind::Still},
        {"a photograph becomes still", Put("photo.jpg", jpegText), ChosenPictureKind::Still},
        {"a wide bitmap becomes still", dir.File("wide.bmp"), ChosenPictureKind::Still},
        {"a small bitmap becomes still", dir.File("small.bmp"), ChosenPictureKind::Still},
        {"a text file named .jpg", Put("text.jpg", "not a picture at all"),
         ChosenPictureKind::NotPicture},
        {"a truncated JPEG", Put("cut.jpg", jpegText.substr(0, 60)), ChosenPictureKind::NotPicture},
        {"an empty file", Put("empty.bmp", ""), ChosenPictureKind::NotPicture},
        {"a file that is not there", dir.File("missing.jpg"), ChosenPictureKind::Unreadable},
        {"a folder", dir.Path(), ChosenPictureKind::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChosenPicture chosen = ExamineChosenPicture(c.path, kLimit);
        EXPECT_EQ(chosen.kind, c.kind) << KindName(chosen.kind);
        if (chosen.kind == ChosenPictureKind::AnimatedGif) {
            // A kept GIF must come back byte for byte, comment blocks included. The size check
            // below works because just one row expects AnimatedGif; a second such row of another
            // size would need its own expected size.
            EXPECT_EQ(std::string(chosen.bytes.begin(), chosen.bytes.end()), ReadFile(c.path));
            EXPECT_EQ(chosen.fileSize, kLimit - 1);
        }
        if (chosen.kind == ChosenPictureKind::Still) {
            // The assertion guards the dereferences below. The 40x30 bitmap shows that small
            // pictures are enlarged to the square as well, not only large ones reduced.
            ASSERT_TRUE(chosen.still);
            EXPECT_EQ(chosen.still->GetWidth(), kProfilePictureSide);
            EXPECT_EQ(chosen.still->GetHeight(), kProfilePictureSide);
        }
    }
}

TEST_F(PictureUploadTest, EveryPictureIsScaledOnBothAxesToTheWholeSquare) {
    // Wider and lower than the square, narrower and higher, both smaller, both larger: the
    // left half stays red and the right half blue across the whole square.
    const CSize sizes[] = {CSize(150, 80),  CSize(60, 300),  CSize(40, 30),
                           CSize(640, 480), CSize(100, 100), CSize(1, 4000)};
    // For the 1x4000 picture FillHalves computes half = 1 / 2 = 0, so the left part has no width
    // and the single column is all blue.
    for (const CSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        CImage picture(size.cx, size.cy);
        FillHalves(picture, kRed, kBlue);
        CImage scaled(kProfilePictureSide, kProfilePictureSide);
        scaled.Fill(RGB(0, 255, 0)); // what a canvas held before: none of it may remain
        ASSERT_TRUE(ScaleToProfilePicture(picture, scaled));
        ASSERT_EQ(scaled.GetWidth(), kProfilePictureSide);
        ASSERT_EQ(scaled.GetHeight(), kProfilePictureSide);
        // The top, middle and bottom rows are sampled, at columns 5 and 94. Both columns lie far
        // from the seam at 50, where resampling mixes red and blue, yet near enough to the edges
        // to reveal an unfilled margin, which would still be green.
        for (int y : {0, 50, 99}) {
            if (size.cx == 1) {
                EXPECT_TRUE(Near(Rgb(scaled, 50, y), kBlue)) << std::hex << Rgb(scaled, 50, y);
                continue;
            }
            EXPECT_TRUE(Near(Rgb(scaled, 5, y), kRed)) << std::hex << Rgb(scaled, 5, y);
            EXPECT_TRUE(Near(Rgb(scaled, 94, y), kBlue)) << std::hex << Rgb(scaled, 94, y);
        }
    }
    // A picture that was never given a size can't be scaled, and the failure is reported by the
    // return value.
    CImage empty;
    CImage out;
    EXPECT_FALSE(ScaleToProfilePicture(empty, out));
}

TEST_F(PictureUploadTest, StoredFilesStayOrGoByTheTable) {
    struct Case {
        const char* what;
        std::string path;
        StoredPictureKind kind;
    };
    // An empty path means that no picture is set and gives None, unlike a path whose file is
    // missing, which gives Remove. A still must already measure 100x100, because a stored file is
    // not rescaled: 120x100 goes. The .img names say nothing of the type, so a JPEG and a GIF both
    // pass under them.
    const Case cases[] = {
        {"no path", "", StoredPictureKind::None},
        {"an animated GIF of exactly the limit stays", Put("at.gif", PadGif(Gif(2), kLimit)),
         StoredPictureKind::AnimatedGif},
        {"an animated GIF one byte over goes", Put("over.gif", PadGif(Gif(2), kLimit + 1)),
         StoredPictureKind::Remove},
        {"a 100x100 JPEG stays", Put("square.img", Jpeg(100, 100)), StoredPictureKind::Still},
        {"a 120x100 JPEG goes", Put("wide.img", Jpeg(120, 100)), StoredPictureKind::Remove},
        {"a 100x100 single-frame GIF stays", Put("one.img", Gif(1, 100, 100)),
         StoredPictureKind::Still},
        {"a damaged file goes", Put("junk.img", "GIF89a junk"), StoredPictureKind::Remove},
        {"a file that is not there goes", dir.File("missing.img"), StoredPictureKind::Remove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredPicture stored = ExamineStoredPicture(c.path, kLimit);
        // Compared as numbers because KindName covers only the kinds of chosen files.
        EXPECT_EQ(static_cast<int>(stored.kind), static_cast<int>(c.kind));
        if (stored.kind == StoredPictureKind::AnimatedGif) {
            EXPECT_EQ(std::string(stored.bytes.begin(), stored.bytes.end()), ReadFile(c.path));
        }
        if (stored.kind == StoredPictureKind::Still) {
            ASSERT_TRUE(stored.still);
            EXPECT_EQ(stored.still->GetWidth(), kProfilePictureSide);
        }
    }
}

TEST_F(PictureUploadTest, EncodedPictureDecodesAndFitsTheLimitItWillBeCheckedAgainst) {
    CImage noise(kProfilePictureSide, kProfilePictureSide);
    FillNoise(noise);
    struct Case {
        int quality;
        std::int64_t limit;
        bool fits; // false: no quality makes it small enough
    };
    // Qualities outside 1 to 100 (0, -7, 1000) must still give a usable stream. The row with a
    // limit of 100 bytes can't be met by noise at any quality, and the encoder answers with an
    // empty vector instead of an oversized picture.
    const Case cases[] = {{0, kLimit, true},  {100, kLimit, true}, {100, 65535, true},
                          {-7, kLimit, true}, {50, 100, false},    {1000, kLimit, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality) + " limit " + std::to_string(c.limit));
        const std::vector<std::uint8_t> jpeg = EncodeProfilePicture(noise, c.quality, c.limit);
        if (!c.fits) {
            EXPECT_TRUE(jpeg.empty());
            continue;
        }
        ASSERT_FALSE(jpeg.empty());
        EXPECT_LE(static_cast<std::int64_t>(jpeg.size()), c.limit);
        CImage decoded;
        // Fitting the limit isn't enough: the stream must also load through the general picture
        // loader and keep its full size.
        ASSERT_TRUE(LoadPictureMemory(jpeg.data(), jpeg.size(), decoded));
        EXPECT_EQ(decoded.GetWidth(), kProfilePictureSide);
        EXPECT_EQ(decoded.GetHeight(), kProfilePictureSide);
    }
    // At quality 100 the noise alone is larger than the default limit: the limit is what made
    // it fit, and quality 0 is taken as 1 (the smallest stream).
    int length = 0;
    float ratio = 0;
    // Only the length is wanted here, so the returned stream is dropped. The second call
    // overwrites the same length with that of quality 1, which the last check compares.
    CJpeg().Encode(noise.GetBits(), noise.GetImageSize(), 100, 100, 100, &length, &ratio);
    EXPECT_GT(length, kLimit);
    CJpeg().Encode(noise.GetBits(), noise.GetImageSize(), 100, 100, 1, &length, &ratio);
    EXPECT_EQ(EncodeProfilePicture(noise, 0, kLimit).size(), static_cast<std::size_t>(length));
}

// A face-like picture: a soft background gradient, a skin-coloured disc, dark eyes and a mouth.
void DrawFace(CDib& face) {
    const int side = face.GetWidth();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Offsets from the centre, (50, 50) on a 100-pixel side. The eyes then cover x 32 to
            // 40 and 60 to 68 at y 37 to 43, and the mouth x 37 to 63 at y 65 to 68. Later tests
            // sample fixed pixels of this layout, so moving a feature means moving those samples
            // too.
            const int dx = x - side / 2, dy = y - side / 2;
            // Each channel stays within 0..255 on the profile picture's side.
            COLORREF c =
                RGB(static_cast<std::uint8_t>(60 + x), static_cast<std::uint8_t>(90 + y / 2), 160);
            if (dx * dx + dy * dy < 38 * 38)
                c = RGB(230, static_cast<std::uint8_t>(190 - y / 4), 160);
            const bool eye =
                (std::abs(dx - 14) < 5 || std::abs(dx + 14) < 5) && std::abs(dy + 10) < 4;
            const bool mouth = std::abs(dx) < 14 && dy > 14 && dy < 19;
            if (eye || mouth) c = RGB(40, 20, 20);
            face.SetPixel(x, y, c);
        }
}

// The mean difference of the two pictures' channels, 0..255.
double MeanDifference(const CDib& a, const CDib& b) {
    // The loops run over the size of a, so b must be at least as large. The channels are made int
    // before subtracting, since Rgb returns an unsigned value and a negative difference would wrap
    // round.
    long total = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            for (int shift : {0, 8, 16})
                total +=
                    std::abs(int(Rgb(a, x, y) >> shift & 0xFF) - int(Rgb(b, x, y) >> shift & 0xFF));
    return double(total) / (3.0 * a.GetWidth() * a.GetHeight());
}

TEST_F(PictureUploadTest, QualityBelowOneInTheStoreMeansTheDefault) {
    // The fresh folder holds no such file, so the first reading below finds no stored quality.
    ASSERT_EQ(g_ConfigStore.Load("sys", dir.File("Qinvar16.sys")), 2);
    EXPECT_EQ(ReadPictureUploadSettings().quality, kDefaultPictureQuality) << "missing";
    EXPECT_GE(kDefaultPictureQuality, 75);
    EXPECT_LE(kDefaultPictureQuality, 85);
    // The values around the boundary: 0 and -5 give the default, while 1, the lowest real quality,
    // is taken as stored.
    const struct {
        int stored, read;
    } cases[] = {
        {0, kDefaultPictureQuality}, {-5, kDefaultPictureQuality}, {1, 1}, {60, 60}, {100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        g_ConfigStore.WriteInt("System", "PictureQuality", c.stored);
        EXPECT_EQ(ReadPictureUploadSettings().quality, c.read);
    }
    // The store is a global that outlives this test, so the test ends by loading a name that no
    // quality was written to.
    g_ConfigStore.Load("sys", dir.File("other.sys"));
}

TEST_F(PictureUploadTest, FaceAtTheStoresQualityDecodesCloseToTheSource) {
    ASSERT_EQ(g_ConfigStore.Load("sys", dir.File("Qinvar16.sys")), 2);
    g_ConfigStore.WriteInt("System", "PictureQuality", 0);
    // The settings are copied into a local before the store loads another file, so the encoding
    // below still uses what was read here.
    const PictureUploadSettings settings = ReadPictureUploadSettings();
    g_ConfigStore.Load("sys", dir.File("other.sys"));

    CImage face(kProfilePictureSide, kProfilePictureSide);
    DrawFace(face);
    const std::vector<std::uint8_t> jpeg =
        EncodeProfilePicture(face, settings.quality, PictureFileLimit(settings.maxPicture));
    ASSERT_FALSE(jpeg.empty());
    CImage decoded;
    ASSERT_TRUE(LoadPictureMemory(jpeg.data(), jpeg.size(), decoded));
    ASSERT_EQ(decoded.GetWidth(), kProfilePictureSide);
    ASSERT_EQ(decoded.GetHeight(), kProfilePictureSide);
    // The mean alone would not notice lost eyes. They cover 2 x 9 x 7 = 126 of 10000 pixels and
    // differ from the skin by about 163 a channel, which adds only about 2 to the mean. The two
    // pixel checks below close that gap.
    EXPECT_LT(MeanDifference(face, decoded), 4.0);
    // The eyes stay dark on the skin.
    EXPECT_TRUE(Near(Rgb(decoded, 36, 40), 0x281414));
    // This point lies on the skin between eyes and mouth, where DrawFace gives green 190 - 60 / 4
    // = 175, or 0xAF.
    EXPECT_TRUE(Near(Rgb(decoded, 50, 60), 0xE6AF9F));
}

TEST_F(PictureUploadTest, LimitsAreWhatTheWireCanCarry) {
    // The limit is clamped to 0 to 65535, the range of an unsigned 16-bit length: 65536 comes down
    // to 65535 and a negative setting becomes 0.
    EXPECT_EQ(PictureFileLimit(10240), 10240);
    EXPECT_EQ(PictureFileLimit(65535), 65535);
    EXPECT_EQ(PictureFileLimit(65536), 65535);
    EXPECT_EQ(PictureFileLimit(-1), 0);
    // A GIF the 16-bit length could not carry is not kept, whatever the setting says.
    const std::string big = Put("big.gif", PadGif(Gif(2), 70000));
    // The setting of 1 << 20 is 1048576 bytes, yet the 70000-byte GIF is judged against 65535. A
    // chosen file can still be turned into a small still; a stored one has to go.
    EXPECT_EQ(ExamineChosenPicture(big, 1 << 20).kind, ChosenPictureKind::Still);
    EXPECT_EQ(ExamineStoredPicture(big, 1 << 20).kind, StoredPictureKind::Remove);
    EXPECT_EQ(ProfilePictureFile("/opt/q/", "alice"), "/opt/q/alice.img");
}

TEST_F(PictureUploadTest, HostileFilesAreRefusedInBoundedMemoryAndTime) {
    // A sparse file far larger than any picture: refused from its size, never read.
    const std::string huge = dir.File("huge.jpg");
    {
        const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Extending by ftruncate sets the length without writing data. The shift is done in 64
        // bits because 4 << 30 doesn't fit a 32-bit int; the resulting 2^32 would also read as 0
        // in a 32-bit size.
        ASSERT_EQ(::ftruncate(fd, std::int64_t(4) << 30), 0);
        ::close(fd);
    }
    // With at least 10 bytes of image descriptor a frame, 5000 frames take over 50000 bytes and
    // 3000 over 30000. Both files are thus above kLimit and expected as stills, despite being
    // animated.
    std::string thousands = Gif(5000, 1, 1);
    std::string thousandsLarge = Gif(3000, 64, 64);
    struct Case {
        const char* what;
        std::string path;
        ChosenPictureKind kind;
    };
    // TooLarge is for the size of the file itself. The two GIFs with enormous screens are tiny
    // files with 8x8 frames, so they are refused as NotPicture instead.
    const Case cases[] = {
        {"a 4 GiB file", huge, ChosenPictureKind::TooLarge},
        {"an animated GIF declaring a 65535x65535 screen",
         Put("screen.gif", WithScreen(Gif(2), 65535, 65535)), ChosenPictureKind::NotPicture},
        {"a still GIF declaring a 65535x65535 screen",
         Put("screen1.gif", WithScreen(Gif(1), 65535, 65535)), ChosenPictureKind::NotPicture},
        {"5000 frames: only the first is looked at", Put("frames.gif", thousands),
         ChosenPictureKind::Still},
        {"3000 frames of 64x64", Put("frames64.gif", thousandsLarge), ChosenPictureKind::Still},
    };
    // Read after the files are built, so that the memory spent on making them isn't counted
    // against the examinations.
    const long before = platform::GetPeakResidentKb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const ChosenPicture chosen = ExamineChosenPicture(c.path, kLimit);
        EXPECT_EQ(chosen.kind, c.kind) << KindName(chosen.kind);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
    const long grown = platform::GetPeakResidentKb() - before;
    // The figures are in kB, so the bound is 200 MB. A 65535x65535 canvas would need about 4.3 GB
    // even at one byte a pixel, so allocating and filling one would go far past it.
    EXPECT_LT(grown, 200 * 1024) << "peak memory grew by " << grown << " kB";
}

} // namespace
