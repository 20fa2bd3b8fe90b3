// The block walker of the animated-picture control: steps through the blocks of GIF data,
// counts its frames, and cuts each frame out as a GIF of its own (the header and global colour
// table, the frame's blocks from its graphic control extension through its image, and the
// trailer), which is then decoded alone.
//
// Every read is bounded by the data: a block that would reach past the end, a graphic control
// extension that is not 4 bytes long, or an unknown block ends the walk, and the frames before
// it stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// True when the bytes begin with "GIF87a" or "GIF89a".
bool IsGifData(const std::uint8_t* data, std::size_t size);
// Reads the file whole and applies IsGifData; false for an empty path or an unreadable file.
bool IsGifFile(const std::string& path);

class GifBlockWalker {
public:
    enum class Block { Application, Comment, GraphicControl, PlainText, Image, Trailer, Unknown };

    struct Frame {
        std::size_t start = 0; // the frame's first block: its graphic control extension or image
        std::size_t end = 0;   // just past its image (or plain-text extension)
        int delay = -1;        // hundredths of a second; -1 without a graphic control extension
        int disposal = 0;
        int left = 0, top = 0, width = 0, height = 0;
        bool isImage = false; // false for a plain-text frame
    };

    // The walk starts behind the global colour table. IsValid is false for data that is not
    // a GIF or too short to hold its logical screen descriptor and global colour table.
    GifBlockWalker(const std::uint8_t* data, std::size_t size);

    bool IsValid() const { return headerSize_ != 0; }
    int ScreenWidth() const;
    int ScreenHeight() const;
    // 13 + the global colour table.
    std::size_t HeaderSize() const { return headerSize_; }

    Block TypeAt(std::size_t pos) const;
    // The length of the block at pos; false when it is unknown or reaches past the data.
    bool BlockLength(std::size_t pos, std::size_t& length) const;

    // The next frame, and the walk moved behind it; false at the trailer or on damage.
    bool NextFrame(Frame& frame);
    // The frame as a GIF of its own: HeaderSize() bytes, the frame's span, and 0x3B.
    std::vector<std::uint8_t> FrameGif(const Frame& frame) const;
    // Counts the frames from the start, leaving the walk at the start again.
    int CountFrames();
    void Rewind() { pos_ = headerSize_; }

private:
    bool SubBlocks(std::size_t pos, std::size_t& length) const;

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t headerSize_ = 0;
    std::size_t pos_ = 0;
};
