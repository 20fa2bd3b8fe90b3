// CFaceDIY: avatars built from parts. An avatar travels everywhere as a short text, the avatar
// code (stored for the account, sent to the server, delivered to the other players with the
// seat records); the composer turns a code into a 100 by 100 picture drawn from pieces of one
// part sheet, makes random codes and edits the code of the player's own avatar.
//
// Code layout (ASCII, 34 or 44 characters; any other length is no avatar code):
//   0       background kind: B/b vertical gradient, C/c horizontal, anything else solid
//   1..6    colour 1, RRGGBB;  7..12 colour 2 (gradients only)
//   13..33  seven part groups of three symbols (style, x, y): Face, Eye, EyeBrow, Nose, Mouth,
//           HairTail, Hair. Style 0 or out of range: absent. x and y move the part by
//           (value - 30) pixels.
//   34..43  (44-character form) five decorations of two symbols (x, y), unbiased; x = 'V'
//           (31) means absent.
// A symbol's value is its first position in AvatarAlphabet. The alphabet has "x" where "s"
// belongs (so "s" is no symbol and "x" reads 54); codes made with it are stored on the server
// and read by every client, so it stays exactly as it is.
#pragma once

#include "media/dib.h"

#include <string>
#include <string_view>

inline constexpr std::string_view AvatarAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrxtuvwxyz";

// The sheet's transparent key.
constexpr COLORREF kAvatarKey = CLR_SKIN_KEY;
// An avatar picture is kAvatarSize by kAvatarSize pixels.
constexpr int kAvatarSize = 100;

class CFaceDIY {
public:
    CFaceDIY();
    virtual ~CFaceDIY();
    CFaceDIY(const CFaceDIY&) = delete;
    CFaceDIY& operator=(const CFaceDIY&) = delete;

    // The part sheet from a .bmp file; false when the file cannot be read or is no bitmap.
    // The sheet is a large picture that only avatars need, and the program starts on a screen
    // without any: its pixels are read at the first avatar composed, not here.
    bool LoadSheet(const std::string& path);
    // The part sheet copied from a picture.
    bool SetSheet(const CDib* sheet);
    bool HasSheet() const { return sheet_.IsValid() || !sheetPath_.empty(); }

    // A new avatar picture (the caller deletes it); null for a code that is not 34 or 44
    // characters long or without a sheet.
    CImage* ComposeCode(const std::string& code) const;
    // ComposeCode of the current code.
    CImage* Compose() const;
    // A new random 34-character code (not stored); seeds rand() from the tick count.
    std::string MakeRandomCode() const;
    // Changes the part group at `position` (13, 16, ..., 31) of the current code: the style
    // steps by dStyle, wrapping through 0 (absent); x and y move by dX and dY, a value
    // outside the alphabet written as the symbol 0.
    void AdjustPart(int position, int dStyle, int dX, int dY);

    const std::string& GetCode() const { return code_; }
    void SetCode(const std::string& code) { code_ = code; }

    // The first position of the character in the alphabet, -1 when it is not in it.
    static int IndexOf(char ch);
    // alphabet[v] for 0 <= v <= 61, the symbol 0 for any other value.
    static char SymbolAt(int v);

private:
    // The sheet, read from its file now if it is still to be read; null without one.
    const CImage* Sheet() const;

    mutable CImage sheet_;
    // The file of a sheet not read yet; empty once it has been (or when there is none).
    mutable std::string sheetPath_;
    std::string code_;
};

// The program's one composer: the shell loads its sheet at start-up, the avatar editor edits
// its code, the screens compose other players' avatars with it.
extern CFaceDIY theFaceDIY;
