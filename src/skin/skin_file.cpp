/*
 * Reads typed values from one ini file and fills a window's skin definition from them. Each typed
 * read fetches text through the profile reader and hands it to the parsers of skin_values, which
 * decide what malformed text becomes. ReadSkinDefinition builds on those reads and stops at the
 * first thing that makes the skin unusable, so the definition is complete only when it returns
 * None.
 */
#include "skin/skin_file.h"

#include "platform/core/profile.h"
#include "skin/skin_values.h"

namespace {

constexpr std::size_t kSkinValueBuffer = 128;
const char kDefine[] = "Define";

} // namespace

// The default travels as text through the same parser as a stored value. It serves for a missing
// key only: a stored "abc" has no digits and gives 0, not the default.
int CSkinFile::ReadInt(const std::string& section, const std::string& key, int defaultValue) const {
    return SkinTextToInt(platform::GetProfileString(
        path_, section, key, std::to_string(defaultValue), kSkinValueBuffer));
}

std::string CSkinFile::ReadString(const std::string& section, const std::string& key) const {
    return platform::GetProfileString(path_, section, key, "", kSkinValueBuffer);
}

// A missing key reads as empty text and so gives the all-zero rectangle.
CRect CSkinFile::ReadRect(const std::string& section, const std::string& key) const {
    return ParseSkinRect(ReadString(section, key));
}

COLORREF CSkinFile::ReadColor(const std::string& section, const std::string& key,
                              COLORREF defaultColour) const {
    return ParseSkinColor(ReadString(section, key), defaultColour);
}

SkinDefinitionError ReadSkinDefinition(const CSkinFile& file, SkinDefinition& d) {
    // Clears what an earlier read left, since an early return below skips the areas and piece
    // names.
    d = SkinDefinition();
    d.minWidth = file.ReadInt(kDefine, "MinWidth", 320);
    d.minHeight = file.ReadInt(kDefine, "MinHeight", 240);
    d.maxWidth = file.ReadInt(kDefine, "MaxHeight", -1);
    d.maxHeight = file.ReadInt(kDefine, "MaxWidth", -1);
    d.defaultWidth = file.ReadInt(kDefine, "DefaultWidth", -1);
    d.defaultHeight = file.ReadInt(kDefine, "DefaultHeight", -1);
    d.transparent = file.ReadColor(kDefine, "Transparent", RGB(255, 0, 255));
    d.clientColor = file.ReadColor(kDefine, "ClientColor", RGB(255, 255, 255));
    d.skinType = file.ReadInt(kDefine, "SkinType", 1);
    d.centerParent = file.ReadInt(kDefine, "CenterParent", 1);

    // The comparison is strict: a minimum of 240 with a maximum of 240 is refused, while a maximum
    // of -1 passes with any minimum.
    const bool heightFits = d.minHeight < d.maxHeight || d.maxHeight == -1;
    const bool widthFits = d.minWidth < d.maxWidth || d.maxWidth == -1;
    if (!heightFits || !widthFits) return SkinDefinitionError::Limits;
    // Any other type would compose an image that is all transparent: a window nobody sees.
    if (d.skinType < kSkinEightPiece || d.skinType > kSkinHorizontal)
        return SkinDefinitionError::SkinType;

    d.doubleClickArea = file.ReadRect(kDefine, "DoubleClickArea");
    d.clientArea = file.ReadRect(kDefine, "ClientArea");
    // Keys count from 1 and the array from 0. The count depends on skinType, which must be read
    // and checked first: types 2 and 3 read two areas here and three names below.
    for (int i = 0; i < d.ResizeAreaCount(); ++i)
        d.resizeAreas[i] = file.ReadRect(kDefine, "ResizeArea" + std::to_string(i + 1));
    for (int i = 0; i < d.PieceCount(); ++i) {
        d.pieceNames[i] = file.ReadString(kDefine, "SkinBitmap" + std::to_string(i + 1));
        if (d.pieceNames[i].empty()) return SkinDefinitionError::MissingPiece;
    }
    return SkinDefinitionError::None;
}
