// A whole file read into one block of its own size that is not cleared first: a large picture
// file goes to memory once, by the read itself, instead of being zeroed and then overwritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class WholeFile {
public:
    // Reads the file; IsRead tells whether that worked (an empty file reads as zero bytes).
    explicit WholeFile(const std::string& path);

    bool IsRead() const { return read_; }
    // Null and 0 when the file could not be read.
    const std::uint8_t* Data() const { return bytes_.get(); }
    std::size_t Size() const { return size_; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
    bool read_ = false;
};

} // namespace platform
