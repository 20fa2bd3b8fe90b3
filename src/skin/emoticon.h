// CEmoticon: the process-wide emoticon table, codes (short Big5 byte strings players type)
// mapped to pictures of the program's icon list. There is one, g_Emoticons, filled once at
// start-up from the program-data store and only read afterwards (main thread only).
//
// Codes and picture indices need not be unique: every lookup takes the first entry in the
// order the entries were added.
#pragma once

#include "media/dib.h"
#include "skin/image_list.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCryptIniFile;

struct EmoticonEntry {
    int index = 0;    // the picture's place in the icon list
    std::string code; // 1 to 31 bytes
};

// A place in the table for GetNext: 0 is past the last entry.
using EmoticonPosition = std::size_t;

class CEmoticon {
public:
    // The program's icon list: 16 x 16 pictures, the emoticons from index 36 on.
    static constexpr std::size_t kMaxCodeBytes = 31;
    // The program's icon list holds 73 pictures: an index above this shows nothing.
    static constexpr int kMaxPictureIndex = 72;
    // The store's key k names the code of picture k + 35.
    static constexpr int kFirstKeyPicture = 36;
    // The most keys read from the store: a damaged Count cannot make start-up loop for long.
    static constexpr int kMaxStoredCodes = 1000;

    CEmoticon() = default;
    virtual ~CEmoticon();
    CEmoticon(const CEmoticon&) = delete;
    CEmoticon& operator=(const CEmoticon&) = delete;

    // The pictures (not owned; may be null).
    void SetImageList(const CImageList* list) { imageList_ = list; }
    const CImageList* GetImageList() const { return imageList_; }

    // Appends an entry. False, and nothing added, for an empty code (it would match everywhere
    // without consuming a byte) or one longer than 31 bytes.
    bool Add(int index, std::string_view code);
    // The code of the first entry with that picture index; empty when none.
    std::string GetCode(int index) const;
    // The picture index of the first entry with exactly that code; -1 when none.
    int FindCode(std::string_view code) const;

    EmoticonPosition GetHeadPosition() const { return entries_.empty() ? 0 : 1; }
    // The entry at the position; the position moves on (0 after the last entry).
    const EmoticonEntry& GetNext(EmoticonPosition& position) const;
    const std::vector<EmoticonEntry>& Entries() const { return entries_; }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    void RemoveAll() { entries_.clear(); }

    // A new picture of the list's cell size with that index drawn over the background colour (below
    // CLR_NO_COLOR; otherwise the background is black). Null without an icon list or when the
    // list has no such picture.
    std::unique_ptr<CImage> GetBitmap(int index, COLORREF background) const;

    // Replaces the entries with the store's [Emoticons]: "Count", then key k ("%d") for k = 1
    // to Count, each non-empty value added with picture index k + 35.
    void LoadCodes(const CCryptIniFile& store);

private:
    const CImageList* imageList_ = nullptr;
    std::vector<EmoticonEntry> entries_;
};

extern CEmoticon g_Emoticons;
