/*
 * Replaces each byte pair of a text by the entry of a table read whole from a file. Both tables
 * share the loader, the converter and one output buffer, so a result from either lasts only until
 * the next conversion. The loaded flags are set after a complete read and stay set if a later load
 * fails, as the old table is still in place.
 */
#include "foundation/code_convert.h"

#include <cstdio>
#include <memory>

CCodeConvert::CCodeConvert() : tableA_(kTableSize), tableB_(kTableSize), output_(kOutputSize) {}

bool CCodeConvert::LoadTableA(const std::string& path) {
    if (!LoadTable(path, tableA_)) return false;
    loadedA_ = true;
    return true;
}

bool CCodeConvert::LoadTableB(const std::string& path) {
    if (!LoadTable(path, tableB_)) return false;
    loadedB_ = true;
    return true;
}

const char* CCodeConvert::ConvertA(const std::string& text) {
    return loadedA_ ? Convert(tableA_, text) : nullptr;
}

const char* CCodeConvert::ConvertB(const std::string& text) {
    return loadedB_ ? Convert(tableB_, text) : nullptr;
}

// Read-only access is all a table needs, so a table on a read-only medium loads too. The
// table is replaced only by a complete read.
bool CCodeConvert::LoadTable(const std::string& path, std::vector<std::uint8_t>& table) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) return false;
    std::vector<std::uint8_t> read(kTableSize);
    if (std::fread(read.data(), 1, read.size(), file.get()) != read.size()) return false;
    table.swap(read);
    return true;
}

const char* CCodeConvert::Convert(const std::vector<std::uint8_t>& table, const std::string& text) {
    if (text.size() > kMaxTextLength) return nullptr;
    std::size_t i = 0;
    for (; i < text.size(); i += 2) {
        const unsigned first = static_cast<unsigned char>(text[i]);
        const unsigned second = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // The bytes 0xA4 0x40 give code 42048, so their entry starts at byte 84096.
        const std::size_t entry = 2 * (first * 256 + second);
        output_[i] = static_cast<char>(table[entry]);
        output_[i + 1] = static_cast<char>(table[entry + 1]);
    }
    // An odd length is rounded up here: three input bytes leave i at 4.
    output_[i] = '\0';
    return output_.data();
}
