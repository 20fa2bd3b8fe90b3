// The block walker that counts a GIF's frames and cuts each out as a GIF of its own, on files
// written by giflib and on damaged ones.
#include "media/gif_block_walker.h"

#include "gif_test_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// The pointer borrows the string's buffer, so the string must outlive every walker built on it and
// must not be changed meanwhile.
const std::uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Reds step by 40, so four entries give 0, 40, 80 and 120. The tests ask for 4 because a GIF
// colour table holds a power of two entries.
std::vector<giftest::Colour> Palette(int n) {
    std::vector<giftest::Colour> p;
    for (int i = 0; i < n; ++i)
        p.push_back({std::uint8_t(i * 40), std::uint8_t(i * 3), 9});
    return p;
}

// The six indexes fill the 3 x 2 picture and stay below 4, the size of the palette used with it. A
// delay of -1 makes the writer leave out the control extension, and then the disposal of 2 isn't
// written either.
giftest::Frame Frame(int delay, const std::string& comment = {}) {
    giftest::Frame f;
    f.left = 1, f.top = 2, f.width = 3, f.height = 2, f.delay = delay, f.disposal = 2;
    f.indexes = {0, 1, 2, 3, 0, 1};
    f.comment = comment;
    return f;
}

TEST(GifBlockWalker, RecognisesGifData) {
    struct Case {
        std::string bytes;
        bool gif;
    };
    // Six signature bytes are enough and may be followed by anything, while a five-byte prefix is
    // too short to match.
    const Case cases[] = {{"GIF89a", true}, {"GIF87a...", true}, {"GIF88a", false},
                          {"GIF89", false}, {"", false},         {"\xFF\xD8\xFF", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsGifData(Bytes(c.bytes), c.bytes.size()), c.gif) << c.bytes;
    // A null pointer must be refused even when the length claims a full signature.
    EXPECT_FALSE(IsGifData(nullptr, 6));
    EXPECT_FALSE(IsGifFile(""));
    EXPECT_FALSE(IsGifFile("/nonexistent/picture.gif"));
}

TEST(GifBlockWalker, CountsFramesAndReadsTheirControls) {
    const std::string gif = giftest::Write(8, 8, Palette(4), {Frame(7), Frame(0), Frame(-1)});
    GifBlockWalker walker(Bytes(gif), gif.size());
    ASSERT_TRUE(walker.IsValid());
    // The signature and screen descriptor take 6 + 7 = 13 bytes, and the global table takes 4
    // colours of 3 bytes.
    EXPECT_EQ(walker.HeaderSize(), 13u + 12u);
    EXPECT_EQ(walker.ScreenWidth(), 8);
    // Counting must not use up the walk: the NextFrame call that follows still has to return the
    // first frame.
    EXPECT_EQ(walker.CountFrames(), 3);
    GifBlockWalker::Frame f;
    ASSERT_TRUE(walker.NextFrame(f));
    EXPECT_EQ(f.delay, 7);
    EXPECT_EQ(f.disposal, 2);
    EXPECT_EQ(f.left, 1);
    EXPECT_EQ(f.top, 2);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 2);
    EXPECT_TRUE(f.isImage);
    ASSERT_TRUE(walker.NextFrame(f));
    EXPECT_EQ(f.delay, 0);
    ASSERT_TRUE(walker.NextFrame(f));
    // The same f is passed each time, so a frame without a control extension must reset the delay
    // and disposal that the frame before left in it.
    EXPECT_EQ(f.delay, -1);
    EXPECT_EQ(f.disposal, 0);
    EXPECT_FALSE(walker.NextFrame(f)); // the trailer
}

TEST(GifBlockWalker, FrameGifCarriesTheCommentBetweenControlAndImage) {
    const std::string gif = giftest::Write(8, 8, Palette(4), {Frame(5, "between"), Frame(5)});
    GifBlockWalker walker(Bytes(gif), gif.size());
    GifBlockWalker::Frame f;
    ASSERT_TRUE(walker.NextFrame(f));
    const std::vector<std::uint8_t> frame = walker.FrameGif(f);
    // A cut-out frame is the original header, the bytes from start up to but not including end,
    // and one trailer byte.
    ASSERT_EQ(frame.size(), walker.HeaderSize() + (f.end - f.start) + 1);
    EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + walker.HeaderSize(), Bytes(gif)));
    EXPECT_EQ(frame[walker.HeaderSize()], 0x21); // the graphic control extension comes first
    EXPECT_EQ(frame[walker.HeaderSize() + 1], 0xF9);
    const std::string body(frame.begin(), frame.end());
    EXPECT_NE(body.find("between"), std::string::npos);
    EXPECT_EQ(frame[frame.size() - 2], 0x00); // the image's terminator
    EXPECT_EQ(frame.back(), 0x3B);
    // The comment lies in the first frame's range, so the second frame's GIF must not inherit it.
    ASSERT_TRUE(walker.NextFrame(f));
    const std::vector<std::uint8_t> next = walker.FrameGif(f);
    EXPECT_EQ(std::string(next.begin(), next.end()).find("between"), std::string::npos);
}

TEST(GifBlockWalker, DamageEndsTheWalkAfterTheGoodFrames) {
    const std::string gif = giftest::Write(8, 8, Palette(4), {Frame(5), Frame(5), Frame(5)});
    GifBlockWalker probe(Bytes(gif), gif.size());
    GifBlockWalker::Frame first, second;
    ASSERT_TRUE(probe.NextFrame(first));
    ASSERT_TRUE(probe.NextFrame(second));
    // The end of one frame is the start of the next, so this is the offset of the third frame's
    // control extension: introducer at +0, label at +1, block size at +2.
    const std::size_t third = second.end;

    std::string badControl = gif;
    badControl[third + 2] = 5; // a graphic control extension of 5 bytes
    std::string unknownBlock = gif;
    unknownBlock[third] = 0x42;
    std::string unknownExtension = gif;
    unknownExtension[third + 1] = '\x99';
    // The comment's sub-block announces 0xF0 = 240 bytes, but the length of 7 keeps three bytes of
    // block header and four of text.
    std::string longSubBlock = gif.substr(0, third) + std::string("\x21\xFE\xF0hello", 7);

    struct Case {
        const char* name;
        std::string bytes;
        int frames;
        bool valid;
    };
    // Validity depends on the first 25 bytes alone, 13 of header and 12 of colour table. Cuts at
    // 20 and 12 fall inside them, whereas later damage just lowers the count to the two whole
    // frames before it.
    const Case cases[] = {
        {"whole", gif, 3, true},
        {"no trailer", gif.substr(0, gif.size() - 1), 3, true},
        {"cut inside the third frame", gif.substr(0, gif.size() - 6), 2, true},
        {"control extension of the wrong size", badControl, 2, true},
        {"unknown block", unknownBlock, 2, true},
        {"unknown extension", unknownExtension, 2, true},
        {"sub-block reaching past the end", longSubBlock, 2, true},
        {"cut inside the colour table", gif.substr(0, 20), 0, false},
        {"twelve bytes", gif.substr(0, 12), 0, false},
        {"header and trailer only", gif.substr(0, 25) + ";", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifBlockWalker walker(Bytes(c.bytes), c.bytes.size());
        EXPECT_EQ(walker.IsValid(), c.valid);
        EXPECT_EQ(walker.CountFrames(), c.frames);
    }
}

TEST(GifBlockWalker, PlainTextFrameTakesItsTextGrid) {
    // With no frames the writer gives header, table and trailer; keeping 25 bytes drops the
    // trailer so that a block can be appended.
    const std::string head = giftest::Write(8, 8, Palette(4), {}).substr(0, 25);
    // The explicit lengths keep the zero bytes, which would otherwise end the literals. After the
    // size byte 0x0C come left 2, top 3, width 4 and height 5 as little-endian 16-bit values, then
    // the cell size and colours; the second literal is the text sub-block with its terminator.
    const std::string plain =
        std::string("\x21\x01\x0C\x02\0\x03\0\x04\0\x05\0\x08\x08\x01\x00", 15) +
        std::string("\x02hi\0", 4);
    const std::string gif = head + plain + ";";
    GifBlockWalker walker(Bytes(gif), gif.size());
    GifBlockWalker::Frame f;
    ASSERT_TRUE(walker.NextFrame(f));
    EXPECT_FALSE(f.isImage);
    EXPECT_EQ(f.left, 2);
    EXPECT_EQ(f.top, 3);
    EXPECT_EQ(f.width, 4);
    EXPECT_EQ(f.height, 5);
    // The range stops just before the trailer, since end is exclusive.
    EXPECT_EQ(f.end, gif.size() - 1);
}

} // namespace
