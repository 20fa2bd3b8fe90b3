// The per-dialog skin file: an ini file with a section "Define" that says how a window's
// image is composed from up to eight bitmap pieces, how large the window may be and where its
// borders can be dragged, and a section "Control" that places each control with an anchor.
//
// Values are read as the private-profile reader gives them through a 128-byte buffer, so a
// value is cut to 127 bytes. Integers take their default as decimal text; a colour of any
// length but six gives the default.
#pragma once

#include "platform/core/wintypes.h"

#include <string>

class CSkinFile {
public:
    CSkinFile() = default;
    explicit CSkinFile(const std::string& path) : path_(path) {}
    void SetPath(const std::string& path) { path_ = path; }
    const std::string& GetPath() const { return path_; }

    int ReadInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string ReadString(const std::string& section, const std::string& key) const;
    CRect ReadRect(const std::string& section, const std::string& key) const;
    COLORREF ReadColor(const std::string& section, const std::string& key,
                       COLORREF defaultColour) const;

private:
    std::string path_;
};

// What the section "Define" holds. Note the crossed keys: "MaxHeight" limits the WIDTH and
// "MaxWidth" the HEIGHT; skin files rely on it.
struct SkinDefinition {
    int minWidth = 320;
    int minHeight = 240;
    int maxWidth = -1;  // key "MaxHeight"; -1 none
    int maxHeight = -1; // key "MaxWidth"; -1 none
    int defaultWidth = -1;
    int defaultHeight = -1;
    COLORREF transparent = RGB(255, 0, 255);
    COLORREF clientColor = RGB(255, 255, 255);
    int skinType = 1;
    int centerParent = 1;
    CRect doubleClickArea;
    CRect clientArea; // four margins: left, top, right, bottom in left, top, right - left, ...
    CRect resizeAreas[8];
    std::string pieceNames[8];

    // How many pieces and drag areas the skin type uses (8 and 8, or 3 and 2).
    int PieceCount() const { return skinType == 2 || skinType == 3 ? 3 : 8; }
    int ResizeAreaCount() const { return skinType == 2 || skinType == 3 ? 2 : 8; }
};

// Why a definition cannot be used.
enum class SkinDefinitionError { None, Limits, SkinType, MissingPiece };

// Reads "Define" in the loader's order: the limits, the colours, the type, the areas and the
// piece names. The maxima are the file's (before SkinType 2 and 3 replace them by the piece
// sizes). Returns what makes the skin unusable: limits that leave no size (a minimum not
// below its maximum, the maximum being given), a type other than 1, 2 or 3, or an empty piece
// name.
SkinDefinitionError ReadSkinDefinition(const CSkinFile& file, SkinDefinition& definition);
