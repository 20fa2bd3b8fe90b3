// Fixtures of the chat log tests: an icon strip whose cells are told apart by colour, and the
// process-wide emoticon table filled for one test and emptied after it.
#pragma once

#include "skin/emoticon.h"
#include "skin/image_list.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace chattest {

constexpr int kCell = 16;

// Cell i of the test strip: one solid colour with a key pixel at its top-left corner.
inline COLORREF CellColour(int i) {
    return RGB(static_cast<std::uint8_t>(40 + i * 2), static_cast<std::uint8_t>(180 - i),
               static_cast<std::uint8_t>(90 + (i % 7) * 20));
}

inline std::unique_ptr<CImage> TestStrip(int cells = 80) {
    auto strip = std::make_unique<CImage>(cells * kCell, kCell);
    for (int i = 0; i < cells; ++i) {
        strip->FillRect(i * kCell, 0, kCell, kCell, CellColour(i));
        strip->SetPixel(i * kCell, 0, CLR_SKIN_KEY);
    }
    return strip;
}

// g_Emoticons with these (index, code) entries and a list of `cells` test pictures (none
// when 0), for the life of the object.
class ScopedEmoticons {
public:
    explicit ScopedEmoticons(const std::vector<std::pair<int, std::string>>& entries,
                             int cells = 80) {
        if (cells > 0) list_.Create(*TestStrip(cells));
        g_Emoticons.RemoveAll();
        g_Emoticons.SetImageList(&list_);
        for (const auto& [index, code] : entries)
            g_Emoticons.Add(index, code);
    }
    ~ScopedEmoticons() {
        g_Emoticons.RemoveAll();
        g_Emoticons.SetImageList(nullptr);
    }
    ScopedEmoticons(const ScopedEmoticons&) = delete;
    ScopedEmoticons& operator=(const ScopedEmoticons&) = delete;

private:
    CImageList list_;
};

} // namespace chattest
