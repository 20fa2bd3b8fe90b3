// The pictures of the chow and kong choosers and the plain push buttons that show them: tiles
// cut from the face-down-view tile sheet (30 by 44 cells), one 90-pixel-wide slice of the
// picture per choice, drawn centred on a push-button face with a focus rectangle.
#pragma once

#include "media/dib.h"
#include "platform/ui/window.h"
#include "table/tile_code.h"

namespace tile_choice {

constexpr int kTileWidth = 30;
constexpr int kTileHeight = 44;
constexpr int kSliceWidth = 90;

// The sheet cell (column, row) of a tile code; false for a code that names no tile.
bool SheetCell(TileCode tile, int& column, int& row);
// Copies the tile's cell of the sheet to (x, y) of the picture; nothing for a code that names
// no tile or a sheet too small for its cell.
void PasteTile(CImage& picture, const CImage& sheet, TileCode tile, int x, int y);
// Every pure magenta pixel of the picture becomes black.
void BlackenKeyColour(CImage& picture);

} // namespace tile_choice

class CTileChoiceButton : public platform::Window {
public:
    CTileChoiceButton();
    ~CTileChoiceButton() override;

    bool Create(platform::Window& parent, const CRect& rect, int controlId);
    // Shows slice `index` of the picture (not owned; null for none), `sliceHeight` high.
    void SetSlice(const CImage* picture, int index, int sliceHeight);

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnMouse(const platform::MouseEvent& event) override;

private:
    const CImage* picture_ = nullptr;
    int index_ = 0;
    int sliceHeight_ = 0;
    bool pressed_ = false;
};
