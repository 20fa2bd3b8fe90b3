// CCodeConvert: converts double-byte texts through two code tables loaded from files. A
// table holds one two-byte entry per 16-bit code (first byte * 256 + second byte); each pair
// of bytes of a text is replaced by its entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCodeConvert {
public:
    static constexpr std::size_t kTableSize = 131072;  // 65 536 entries of two bytes
    static constexpr std::size_t kOutputSize = 262144; // the conversion buffer, terminator included
    // The longest text whose conversion and terminator fit the buffer.
    static constexpr std::size_t kMaxTextLength = kOutputSize - 2;

    CCodeConvert();
    virtual ~CCodeConvert() = default;

    // Reads the first 131 072 bytes of the file into the table. False, with the table as it
    // was, when the file cannot be opened or is shorter.
    bool LoadTableA(const std::string& path);
    bool LoadTableB(const std::string& path);

    // The converted text, terminated, in the object's own buffer (overwritten by the next
    // conversion). A text of odd length takes a zero as the second byte of its last pair.
    // Null when the table is not loaded or the text is longer than kMaxTextLength.
    const char* ConvertA(const std::string& text);
    const char* ConvertB(const std::string& text);

private:
    static bool LoadTable(const std::string& path, std::vector<std::uint8_t>& table);
    const char* Convert(const std::vector<std::uint8_t>& table, const std::string& text);

    std::vector<std::uint8_t> tableA_;
    std::vector<std::uint8_t> tableB_;
    std::vector<char> output_;
    bool loadedA_ = false;
    bool loadedB_ = false;
};
