/*
 * Turns avatar codes into pictures by reading each symbol as a number that picks or places a cell
 * of the part sheet. LoadSheet only notes a path while SetSheet copies pixels; ComposeCode gets
 * either one through Sheet, paints the background and lays the parts over it in a fixed order. The
 * part table serves composing, random codes and AdjustPart alike, so a changed position or style
 * limit reaches all three. Composing is const but may still read the sheet file and change the
 * mutable sheet members.
 */
#include "media/avatar_composer.h"

#include "foundation/text_utils.h"
#include "platform/core/loop.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

CFaceDIY theFaceDIY;

namespace {

// Subtracted from the x and y symbols of parts, so a code can also move a part left or up: U (30)
// leaves it in place, T (29) moves it by -1.
constexpr int kBias = 30;
// The file header and the bitmap info header of a .bmp file.
constexpr std::size_t kBitmapHeadersSize = 14 + 40;
constexpr int kAbsentDecoration = 31; // the symbol V
// Thirteen characters, the kind and two colours, so the first part group appended after it lands
// at position 13.
const char* const kRandomBackground = "BFBCE8BF9AE1A";

struct AvatarPart {
    // Index of the style symbol in the code; the x and y symbols follow at position + 1 and
    // position + 2.
    int position;
    // The highest style drawn, which is also the range of random styles and the wrap point in
    // AdjustPart.
    int maxStyle;
    int width, height; // of one cell
    int baseX, baseY;  // of the first cell in the sheet
    int offsetX, offsetY;
};

// Cells lie five to a row from the base: style s uses cell s - 1.
const AvatarPart kFace{13, 20, 98, 100, 500, 0, 1, 0};
const AvatarPart kEye{16, 30, 61, 26, 1000, 460, 21, 44};
const AvatarPart kEyeBrow{19, 30, 61, 33, 1000, 0, 20, 30};
const AvatarPart kNose{22, 26, 53, 36, 1000, 239, 26, 48};
const AvatarPart kMouth{25, 22, 51, 26, 1000, 620, 26, 68};
const AvatarPart kHairTail{28, 8, 98, 100, 500, 400, 1, 0};
const AvatarPart kHair{31, 44, 98, 100, 0, 0, 1, 0};
// In ascending code position, 13 to 31 in steps of three. MakeRandomCode appends its groups in
// this order, so reordering the table would put styles under the wrong parts.
const AvatarPart* const kParts[] = {&kFace, &kEye, &kEyeBrow, &kNose, &kMouth, &kHairTail, &kHair};

// Unlike a part, a decoration has no style symbol: each entry owns a single cell of the sheet, and
// its code group holds just x and y.
struct Decoration {
    int position;
    int width, height;
    int cellX, cellY;
    int offsetX, offsetY;
};

const Decoration kDecorations[5] = {
    {34, 67, 14, 500, 621, 18, 49}, {36, 67, 14, 590, 621, 18, 49}, {38, 20, 24, 670, 621, 57, 60},
    {40, 21, 24, 710, 621, 27, 59}, {42, 81, 24, 740, 621, 10, 3},
};

// A file that starts as a Windows bitmap does, with room for its headers.
bool IsBitmapFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[kBitmapHeadersSize] = {};
    // A file shorter than the 54 header bytes fails the read and is refused as well.
    return file.read(head, sizeof head) && head[0] == 'B' && head[1] == 'M';
}

// 13 background characters and 7 groups of 3 make 34; 5 decorations of 2 make 44. Code that
// indexes up to 33 or 43 relies on this check having passed.
bool IsCodeLength(std::size_t length) {
    return length == 34 || length == 44;
}

const AvatarPart* PartAt(int position) {
    for (const AvatarPart* part : kParts) {
        if (part->position == position) return part;
    }
    return nullptr;
}

} // namespace

CFaceDIY::CFaceDIY() = default;

CFaceDIY::~CFaceDIY() = default;

bool CFaceDIY::LoadSheet(const std::string& path) {
    // The old sheet goes before the new file is checked, so a refused file leaves the composer
    // without a sheet.
    sheet_.Free();
    sheetPath_.clear();
    if (!IsBitmapFile(path)) return false;
    sheetPath_ = path;
    return true;
}

bool CFaceDIY::SetSheet(const CDib* sheet) {
    sheet_.Free();
    // A path left here would make Sheet read that file over the copied picture at the next avatar.
    sheetPath_.clear();
    return sheet_.CreateFromBitmap(sheet);
}

const CImage* CFaceDIY::Sheet() const {
    if (!sheetPath_.empty()) {
        // Read once: a file that has gone bad since leaves no sheet rather than being tried
        // again at every avatar.
        sheet_.LoadBmp(sheetPath_);
        // If the read gave no valid picture, HasSheet changes from true to false here.
        sheetPath_.clear();
    }
    return sheet_.IsValid() ? &sheet_ : nullptr;
}

int CFaceDIY::IndexOf(char ch) {
    const std::size_t at = AvatarAlphabet.find(ch);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

char CFaceDIY::SymbolAt(int v) {
    if (v < 0 || v >= static_cast<int>(AvatarAlphabet.size())) return AvatarAlphabet[0];
    return AvatarAlphabet[static_cast<std::size_t>(v)];
}

CImage* CFaceDIY::ComposeCode(const std::string& code) const {
    if (!IsCodeLength(code.size())) return nullptr;
    const CImage* sheet = Sheet();
    if (!sheet) return nullptr;
    auto picture = std::make_unique<CImage>(kAvatarSize, kAvatarSize);
    if (!picture->IsValid()) return nullptr;

    const COLORREF colour1 = HexToColor(code.substr(1, 6));
    const COLORREF colour2 = HexToColor(code.substr(7, 6));
    switch (code[0]) {
    case 'B':
    case 'b':
        picture->GradientFill(0, 0, kAvatarSize, kAvatarSize, GRADIENT_VERTICAL, colour1, colour2);
        break;
    case 'C':
    case 'c':
        picture->GradientFill(0, 0, kAvatarSize, kAvatarSize, GRADIENT_HORIZONTAL, colour1,
                              colour2);
        break;
    default:
        picture->FillRect(0, 0, kAvatarSize, kAvatarSize, colour1);
        break;
    }

    const auto drawPart = [&](const AvatarPart& part) {
        const int style = IndexOf(code[part.position]);
        // Style 0, a symbol outside the alphabet (-1) and a style above the limit all leave the
        // part out.
        if (style < 1 || style > part.maxStyle) return;
        const int x = IndexOf(code[part.position + 1]) - kBias;
        const int y = IndexOf(code[part.position + 2]) - kBias;
        // Eye style 7 is cell 6, column 1 of row 1, so it is read from (1000 + 61, 460 + 26) =
        // (1061, 486).
        const int cell = style - 1;
        picture->BltTransparent(
            sheet, x + part.offsetX, y + part.offsetY, part.baseX + cell % 5 * part.width,
            part.baseY + cell / 5 * part.height, part.width, part.height, kAvatarKey);
    };
    // True when the decoration was drawn.
    const auto drawDecoration = [&](const Decoration& d) {
        const int x = IndexOf(code[d.position]);
        if (x == kAbsentDecoration) return false;
        const int y = IndexOf(code[d.position + 1]);
        picture->BltTransparent(sheet, x + d.offsetX, y + d.offsetY, d.cellX, d.cellY, d.width,
                                d.height, kAvatarKey);
        return true;
    };

    // Later pieces cover earlier ones, so the order of these calls is part of the picture: these
    // three decorations lie over the face but under the eyes and hair.
    const bool decorated = code.size() == 44;
    drawPart(kFace);
    if (decorated) {
        drawDecoration(kDecorations[2]);
        drawDecoration(kDecorations[3]);
        drawDecoration(kDecorations[4]);
    }
    drawPart(kEye);
    drawPart(kEyeBrow);
    // The first two decorations share size and offset and are alternatives: the second is tried
    // only when the first is marked absent.
    if (decorated && !drawDecoration(kDecorations[0])) drawDecoration(kDecorations[1]);
    drawPart(kNose);
    drawPart(kMouth);
    drawPart(kHairTail);
    drawPart(kHair);
    return picture.release();
}

CImage* CFaceDIY::Compose() const {
    return ComposeCode(code_);
}

std::string CFaceDIY::MakeRandomCode() const {
    // Reseeding restarts the sequence of rand() for the whole program, and two calls within the
    // same tick give the same code.
    std::srand(platform::GetTickCount());
    std::string code = kRandomBackground;
    for (const AvatarPart* part : kParts) {
        // The hair tail is left out of random avatars; no number is drawn for it.
        const int style = part == &kHairTail ? 0 : std::rand() % part->maxStyle + 1;
        char group[4];
        // A nose of style 26 gives "QTT"; both T symbols stand for a shift of -1.
        std::snprintf(group, sizeof group, "%cTT", SymbolAt(style));
        code += group;
    }
    return code;
}

void CFaceDIY::AdjustPart(int position, int dStyle, int dX, int dY) {
    const AvatarPart* part = PartAt(position);
    if (!part || !IsCodeLength(code_.size())) return;
    const std::size_t at = static_cast<std::size_t>(position);
    int style = IndexOf(code_[at]) + dStyle;
    // A step past either end lands on the other end, whatever its size: for the mouth (limit 22),
    // 22 + 1 gives 0 and 0 - 1 gives 22.
    if (style > part->maxStyle) style = 0;
    if (style < 0) style = part->maxStyle;
    code_[at] = SymbolAt(style);
    // Moving right from z (61) gives 62, which is written as 0, so the part jumps to a shift of
    // -30.
    code_[at + 1] = SymbolAt(IndexOf(code_[at + 1]) + dX);
    code_[at + 2] = SymbolAt(IndexOf(code_[at + 2]) + dY);
}
