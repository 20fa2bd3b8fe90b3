// CMD5Checksum: the MD5 message digest of RFC 1321 over a file or a memory buffer, as text:
// 32 lower-case hexadecimal characters, two per digest byte in digest order.
//
// The file forms report a file that cannot be opened or read by throwing std::system_error
// (with the errno of the failure); nothing is caught inside the class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class CMD5Checksum {
public:
    // Reads the file in blocks of 1024 bytes to its end.
    static std::string GetMD5(const std::string& path);
    // The same over a file the caller has opened, from its current position to its end.
    static std::string GetMD5(std::FILE* file);
    static std::string GetMD5(const void* buffer, std::size_t length);

    CMD5Checksum();
    virtual ~CMD5Checksum() = default;

    // Feeds bytes into the digest.
    void Update(const void* bytes, std::size_t count);
    // Pads the message, appends its bit length and returns the digest text; the object then
    // starts over with an empty message.
    std::string Final();

private:
    // Runs the compression over `count` whole 64-byte blocks, one after the other.
    void Transform(const std::uint8_t* blocks, std::size_t count);
    void Reset();

    std::uint8_t buffer_[64];
    std::uint64_t bitCount_;
    std::uint32_t state_[4];
};
