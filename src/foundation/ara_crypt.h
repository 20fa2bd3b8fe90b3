// The program's keyed byte-stream cipher, shared by the settings stores and the packet bodies.
//
// Three shift registers loaded from a 12-byte key make a keystream that is XORed onto the data.
// A transform restarts the keystream from the key, so the same call enciphers and deciphers.
// Zero bytes pass unchanged without using a keystream byte, and a byte equal to its keystream
// byte is left as it is, so no byte ever becomes zero: a zero-terminated text stays one.
// This is obfuscation, not protection: stored files and peers depend on exactly these bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CARACrypt {
public:
    // Sets the key, then transforms the bytes in place, in order.
    void Transform(const std::string& key, void* buffer, std::size_t length);
    void TransformText(const std::string& key, std::string& text);

    // Stores the key and loads the registers from it. An empty key stands for a built-in
    // 12-byte key; a shorter one is repeated to 12 bytes, a longer one used up to 12.
    void SetKey(const std::string& key);
    const std::string& GetKey() const { return key_; }

    // Transforms one byte with the next keystream byte (zero bytes included: Transform is
    // what skips them).
    void TransformByte(unsigned char& byte);

private:
    std::string key_;
    std::uint32_t r1_ = 0x13579BDF;
    std::uint32_t r2_ = 0x2468ACE0;
    std::uint32_t r3_ = 0xFDB97531;
};
