/*
 * Holds the emoticon codes in one vector whose order decides which duplicate wins. LoadCodes
 * empties it and refills it through Add, so the length rule holds for stored codes too. GetBitmap
 * is independent of the codes and draws from the borrowed image list, which must outlive its use
 * here.
 */
#include "skin/emoticon.h"

#include "foundation/crypt_ini_file.h"

#include <algorithm>

CEmoticon g_Emoticons;

CEmoticon::~CEmoticon() = default;

bool CEmoticon::Add(int index, std::string_view code) {
    if (code.empty() || code.size() > kMaxCodeBytes) return false;
    entries_.push_back(EmoticonEntry{index, std::string(code)});
    return true;
}

std::string CEmoticon::GetCode(int index) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [index](const EmoticonEntry& e) { return e.index == index; });
    return found == entries_.end() ? std::string() : found->code;
}

int CEmoticon::FindCode(std::string_view code) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [code](const EmoticonEntry& e) { return e.code == code; });
    return found == entries_.end() ? -1 : found->index;
}

const EmoticonEntry& CEmoticon::GetNext(EmoticonPosition& position) const {
    // Positions are one-based. With two entries they run 1, 2, then 0; passing 0 wraps round in
    // the subtraction and makes at() throw.
    const EmoticonEntry& entry = entries_.at(position - 1);
    position = position < entries_.size() ? position + 1 : 0;
    return entry;
}

std::unique_ptr<CImage> CEmoticon::GetBitmap(int index, COLORREF background) const {
    if (!imageList_ || index < 0 || index >= imageList_->GetImageCount()) return nullptr;
    auto picture =
        std::make_unique<CImage>(imageList_->GetIconWidth(), imageList_->GetIconHeight());
    if (!picture->IsValid()) return nullptr;
    picture->Fill(background < CLR_NO_COLOR ? background : RGB(0, 0, 0));
    imageList_->Draw(picture->View(), index, 0, 0);
    return picture;
}

void CEmoticon::LoadCodes(const CCryptIniFile& store) {
    RemoveAll();
    // A negative Count needs no check, as the loop below then does not run.
    const int count = std::min(store.GetInt("Emoticons", "Count", 0), kMaxStoredCodes);
    for (int k = 1; k <= count; ++k) {
        const std::string code = store.GetString("Emoticons", std::to_string(k), "");
        // Key 3 gives picture 38 even when key 2 is empty: a gap does not shift later pictures.
        if (!code.empty()) Add(k + kFirstKeyPicture - 1, code);
    }
}
