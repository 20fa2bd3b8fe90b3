/*
 * Measures the blocks of a GIF one after another, without decompressing pictures, to find where
 * each frame begins and ends. The constructor checks the header and sets headerSize_, which
 * doubles as the validity flag. NextFrame asks TypeAt what stands at its position and BlockLength
 * how far it reaches; FrameGif then copies the span it is given and leaves the walk where it is.
 * The caller's bytes are not copied, so they must outlive the walker.
 */
#include "media/gif_block_walker.h"

#include "platform/core/files.h"

#include <cstring>
#include <string>

namespace {

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Bit 7 says a table is present and the low three bits give its size, at three bytes a colour:
// 0x80 gives 3 << 1 = 6 bytes, 0xF7 gives 3 << 8 = 768.
std::size_t ColourTableSize(std::uint8_t packed) {
    return packed & 0x80 ? 3u << ((packed & 7) + 1) : 0;
}

} // namespace

bool IsGifData(const std::uint8_t* data, std::size_t size) {
    return data && size >= 6 &&
           (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

bool IsGifFile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !platform::ReadWholeFile(path, bytes)) return false;
    return IsGifData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

GifBlockWalker::GifBlockWalker(const std::uint8_t* data, std::size_t size)
    : data_(data), size_(size) {
    // The 13-byte minimum must hold before data[10] is read. An early return leaves headerSize_ at
    // 0.
    if (!IsGifData(data, size) || size < 13) return;
    const std::size_t header = 13 + ColourTableSize(data[10]);
    if (header > size) return;
    headerSize_ = header;
    pos_ = header;
}

int GifBlockWalker::ScreenWidth() const {
    return IsValid() ? Le16(data_ + 6) : 0;
}

int GifBlockWalker::ScreenHeight() const {
    return IsValid() ? Le16(data_ + 8) : 0;
}

GifBlockWalker::Block GifBlockWalker::TypeAt(std::size_t pos) const {
    if (pos >= size_) return Block::Unknown;
    switch (data_[pos]) {
    case 0x2C:
        return Block::Image;
    case 0x3B:
        return Block::Trailer;
    case 0x21:
        // The second byte tells extensions apart, so a lone 0x21 at the end is unknown.
        if (pos + 1 >= size_) return Block::Unknown;
        switch (data_[pos + 1]) {
        case 0xFF:
            return Block::Application;
        case 0xFE:
            return Block::Comment;
        case 0xF9:
            return Block::GraphicControl;
        case 0x01:
            return Block::PlainText;
        }
        return Block::Unknown;
    }
    return Block::Unknown;
}

// The length of a run of sub-blocks up to and including its zero terminator.
bool GifBlockWalker::SubBlocks(std::size_t pos, std::size_t& length) const {
    std::size_t p = pos;
    for (;;) {
        if (p >= size_) return false;
        const std::size_t n = data_[p];
        // Steps over the count byte and the n bytes it announces: for 02 AA BB 00, p moves by 3,
        // then by 1, and the length is 4.
        p += n + 1;
        if (n == 0) break;
    }
    if (p > size_) return false;
    length = p - pos;
    return true;
}

bool GifBlockWalker::BlockLength(std::size_t pos, std::size_t& length) const {
    std::size_t run = 0;
    switch (TypeAt(pos)) {
    case Block::Application:
    case Block::Comment:
    case Block::PlainText:
        // The extension's fixed part is a sub-block of its own, so every extension is its
        // two-byte introducer followed by sub-blocks.
        if (!SubBlocks(pos + 2, run)) return false;
        length = 2 + run;
        return true;
    case Block::GraphicControl:
        // The bound is tested first, so the reads of the size byte and the terminator stay inside
        // the data.
        if (pos + 8 > size_ || data_[pos + 2] != 4 || data_[pos + 7] != 0) return false;
        length = 8;
        return true;
    case Block::Image: {
        if (pos + 10 > size_) return false;
        const std::size_t table = ColourTableSize(data_[pos + 9]);
        // The ten-byte descriptor is followed by the local colour table, one code-size byte and
        // the sub-blocks: without a table, a run of 20 gives 10 + 0 + 1 + 20 = 31.
        const std::size_t codeSize = pos + 10 + table;
        if (codeSize >= size_) return false;
        if (!SubBlocks(codeSize + 1, run)) return false;
        length = 10 + table + 1 + run;
        return true;
    }
    case Block::Trailer:
        length = 1;
        return true;
    case Block::Unknown:
        break;
    }
    return false;
}

bool GifBlockWalker::NextFrame(Frame& frame) {
    if (!IsValid()) return false;
    // The walk uses a local position; pos_ moves only when a frame is complete, so a failed call
    // leaves it in place.
    std::size_t pos = pos_;
    frame = Frame();
    bool started = false;
    for (;;) {
        const Block type = TypeAt(pos);
        std::size_t length = 0;
        if (type == Block::Trailer || !BlockLength(pos, length)) return false;
        if (type == Block::GraphicControl) {
            // If several graphic control extensions precede a picture, the span starts at the
            // first, but delay and disposal come from the last.
            if (!started) frame.start = pos;
            started = true;
            frame.disposal = (data_[pos + 3] >> 2) & 7;
            frame.delay = Le16(data_ + pos + 4);
        } else if (type == Block::Image || type == Block::PlainText) {
            if (!started) frame.start = pos;
            frame.isImage = type == Block::Image;
            // A plain-text frame takes the geometry of its text grid.
            const std::size_t geometry = type == Block::Image ? pos + 1 : pos + 3;
            // An image has passed this bound in BlockLength, but a plain-text extension may have a
            // shorter first sub-block; its geometry then stays 0 at the end of the data.
            if (geometry + 8 <= size_) {
                frame.left = Le16(data_ + geometry);
                frame.top = Le16(data_ + geometry + 2);
                frame.width = Le16(data_ + geometry + 4);
                frame.height = Le16(data_ + geometry + 6);
            }
            frame.end = pos + length;
            pos_ = frame.end;
            return true;
        }
        // Application and comment extensions before a frame are skipped; after its graphic
        // control extension they belong to the frame's span.
        pos += length;
    }
}

std::vector<std::uint8_t> GifBlockWalker::FrameGif(const Frame& frame) const {
    std::vector<std::uint8_t> gif;
    // A default Frame is refused too, since its start of 0 lies inside the header.
    if (!IsValid() || frame.start < headerSize_ || frame.end > size_ || frame.start >= frame.end)
        return gif;
    gif.reserve(headerSize_ + (frame.end - frame.start) + 1);
    gif.insert(gif.end(), data_, data_ + headerSize_);
    gif.insert(gif.end(), data_ + frame.start, data_ + frame.end);
    gif.push_back(0x3B);
    return gif;
}

int GifBlockWalker::CountFrames() {
    Rewind();
    int count = 0;
    Frame frame;
    // Plain-text frames count as well, so the result can exceed the number of images.
    while (NextFrame(frame))
        ++count;
    Rewind();
    return count;
}
