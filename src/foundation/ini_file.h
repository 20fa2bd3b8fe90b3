// Typed values in a private-profile (.ini) file: texts, numbers, points, rectangles, colours,
// comma-separated lists and a numbered ring of entries.
//
// No cache: every call reads or writes the file, so what one object writes every other object
// on the same file reads at once. A value is at most 511 bytes; a longer one is cut. Texts
// are Big5 byte strings.
//
// Text forms: integers in decimal; floating point "%.8f"; a point "x,y"; a rectangle
// "x,y,width,height" (read as left x, top y, right x + width, bottom y + height); a colour six
// hexadecimal digits RRGGBB; lists as items each followed by ','.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CIniFile {
public:
    CIniFile() = default;
    explicit CIniFile(const std::string& path) : path_(path) {}

    void SetFileName(const std::string& path) { path_ = path; }

    // A missing key gives the default; a key present with an empty value gives "" (and 0 for
    // GetInt, the default for the list, point, rectangle and colour readers).
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    double GetFloat(const std::string& section, const std::string& key, double defaultValue) const;
    CPoint GetPoint(const std::string& section, const std::string& key, CPoint defaultValue) const;
    CSize GetSize(const std::string& section, const std::string& key, CSize defaultValue) const;
    CRect GetRect(const std::string& section, const std::string& key, CRect defaultValue) const;
    // A text that is not exactly six characters reads as 0 (black), not as the default.
    COLORREF GetColor(const std::string& section, const std::string& key,
                      COLORREF defaultValue) const;
    // Replaces the array's content; the list ends at the first empty item ("1,,2" gives 1).
    void GetIntArray(const std::string& section, const std::string& key,
                     std::vector<int>& array) const;
    // Appends to the array; the array is emptied only when the value is missing or empty.
    void GetStringArray(const std::string& section, const std::string& key,
                        std::vector<std::string>& array) const;

    // Each returns false when the file cannot be written.
    bool WriteString(const std::string& section, const std::string& key, const std::string& text);
    bool WriteInt(const std::string& section, const std::string& key, int value);
    bool WriteFloat(const std::string& section, const std::string& key, double value);
    bool WritePoint(const std::string& section, const std::string& key, CPoint value);
    bool WriteSize(const std::string& section, const std::string& key, CSize value);
    bool WriteRect(const std::string& section, const std::string& key, const CRect& value);
    bool WriteColor(const std::string& section, const std::string& key, COLORREF value);
    bool WriteIntArray(const std::string& section, const std::string& key,
                       const std::vector<int>& array);
    bool WriteStringArray(const std::string& section, const std::string& key,
                          const std::vector<std::string>& array);

    // The numbered ring of a section: key "Index" holds the last number used, the entries
    // are keys "1" to the limit (5000 unless set), after which numbering starts at 1 again.
    void SetRingLimit(std::uint32_t limit) { ringLimit_ = limit; }
    // Stores the text under the next number and returns that number.
    std::uint32_t AddIndexed(const std::string& section, const std::string& text);
    // The entry of that number; 0 stands for the last number used.
    std::string GetIndexed(const std::string& section, std::uint32_t number) const;
    std::uint32_t GetIndex(const std::string& section) const;

private:
    std::string path_;
    std::uint32_t ringLimit_ = 5000;
};

// The skin description, pointed at the extracted copy during start-up.
extern CIniFile g_SkinIni;
