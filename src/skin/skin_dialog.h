// CSkinDialog: the base of every dialog of the program. It adds to a plain dialog window a
// skin, either one colour-keyed bitmap (a single-bitmap skin) or an image composed for every
// size from the pieces a per-dialog skin file names (a composed skin, see skin_file.h); the
// window's shape cut from the skin's transparent colour; dragging by any point that is not a
// border drag area, border resizing through the skin's drag areas with matching cursors; a
// double-click size toggle; size limits; anchored control layout; centring on the parent; and
// a shake effect.
//
// A dialog is an object that outlives its window: Create makes the window (hidden) and runs
// OnInitDialog, where a derived dialog builds its controls and loads its skin in its own
// CreateControls step (skin_failure.h says how it reports what did not load). DoModal makes
// the window when needed and runs a nested loop until OnOK or OnCancel ends it; Enter and
// Escape reach OnOK and OnCancel.
#pragma once

#include "media/dib.h"
#include "platform/gfx/region.h"
#include "platform/ui/window.h"
#include "skin/skin_compositor.h"
#include "skin/skin_file.h"

#include <cstdint>
#include <string>
#include <vector>

class CPackEx;

class CSkinDialog : public platform::Window {
public:
    // The timer that ends a caption drag the window manager never ends.
    static constexpr std::uint32_t kDragWatchTimer = 168;

    CSkinDialog();
    // templateSize: the client size the dialog has before a skin sizes it.
    explicit CSkinDialog(platform::Window* parent, CSize templateSize = CSize(320, 240));
    ~CSkinDialog() override;

    // Makes the window (hidden, centred on the parent or the screen at the template size) and
    // runs OnInitDialog. False when the window exists already.
    bool Create();
    // Sets the modal flag, makes the window when needed, and runs the modal loop; returns
    // IDOK, IDCANCEL (or what EndModal was given), -1 when the loop could not run.
    virtual int DoModal();
    // True while the dialog runs its own modal loop; derived OK and Cancel handlers read it.
    bool IsModalDialog() const { return m_bModal; }

    // ---- Skins ----

    // A composed skin from the per-dialog skin file at `path` (a readable copy, as the
    // package gave it); its pieces are resolved through `pack`. Sizes, places and shapes the
    // window. False (no composed skin active) for a null package, limits that leave no size,
    // a skin type other than 1-3, a piece name that is empty or a piece that does not load.
    bool LoadSkin(const std::string& path, CPackEx* pack);
    // A single-bitmap skin from a picture file (BMP, JPEG, GIF, PNG): the window takes the
    // picture's size and the pixels of the transparent colour fall outside its shape. False,
    // nothing changed, when the file does not load.
    bool SetSkinBitmap(const std::string& file, COLORREF transparent, bool centerParent);
    // The common end of single-bitmap skins, from a bitmap (copied); false for none.
    bool SetSkinBitmapHandle(const CDib* bitmap, COLORREF transparent, bool centerParent);
    // Every pixel of `from` in the window image becomes `to` (both below 0x01000000) from the
    // next composition on; 0xFF000000 for either turns it off.
    void SetColorReplace(COLORREF from, COLORREF to);
    // Clears all skin state: no skin, default limits, no areas, no pieces, no shape.
    void ResetSkin();

    // Readers of the per-dialog skin file of the last LoadSkin.
    int ReadSkinInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string ReadSkinString(const std::string& section, const std::string& key) const;
    CRect ReadSkinRect(const std::string& section, const std::string& key) const;
    COLORREF ReadSkinColor(const std::string& section, const std::string& key,
                           COLORREF defaultColour) const;
    // The text before the first separator; the text loses it and the separator. Without a
    // separator: the whole text, which becomes empty.
    static std::string NextToken(std::string& text, char separator);

    // Builds the window image for a client of cx by cy (nothing for a zero size).
    void ComposeSkin(int cx, int cy);
    // Computes the hit rectangles of the drag areas for a client of cx by cy.
    void LayoutResizeAreas(int cx, int cy);

    // ---- Layout ----

    // Registers an anchored child control (anchor, x, y, w, h) and places it now. Nothing
    // happens unless there are exactly five values, the id is not registered yet and the
    // control is a child of this dialog. redraw 1 or 2 repaints during the move.
    void AddAnchor(int controlId, const std::vector<int>& values, int redraw);
    // Where the five values put a control in the current client; false for a wrong count or
    // an anchor outside 1-14.
    bool GetAnchorRect(CRect& out, const std::vector<int>& values) const;
    // Shakes the window for `durationMs`, `amplitude` pixels at first, pumping messages;
    // stops early when a handler destroys the window meanwhile.
    void Shake(unsigned durationMs, unsigned amplitude);
    // Runs the double-click toggle as a double-click at the centre of DoubleClickArea.
    void ToggleSize();
    void SetDraggable(bool on) { m_bDraggable = on; }
    // Whether a double-click in DoubleClickArea toggles the size (yes after every skin load).
    void SetDoubleClickToggle(bool on) { m_bDoubleClickToggle = on; }
    bool GetDoubleClickToggle() const { return m_bDoubleClickToggle; }

    // ---- State, for derived dialogs and tests ----

    bool HasComposedSkin() const { return m_bSkinComposed; }
    bool HasBitmapSkin() const { return m_bSkinBitmap; }
    const SkinDefinition& GetSkinDefinition() const { return m_def; }
    int GetMaxWidth() const { return m_def.maxWidth; }
    int GetMaxHeight() const { return m_def.maxHeight; }
    const CImage& GetWindowImage() const { return m_windowImage; }
    const platform::Region& GetWindowRegion() const { return m_region; }
    const CRect& GetResizeHitRect(int area) const { return m_hitRects[area - 1]; }
    const SkinPiece& GetSkinPiece(int index) const { return m_pieces[index - 1]; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    // Hooks: after Create made the window (build controls and skin here); after every re-layout
    // on a size change; at the end of every successful skin load.
    virtual bool OnInitDialog();
    virtual void OnSizeChanged(int cx, int cy);
    virtual void OnSkinLoaded();
    // Top-level styles (platform::kWindowTool, kWindowTopMost, ...) Create adds to the
    // dialog's own; set before Create.
    void SetWindowStyle(unsigned style) { m_windowStyle = style; }

    void OnPaint(const platform::PixelView& surface, const CRect&) override;

private:
    struct AnchorItem {
        int controlId;
        int anchor, x, y, w, h;
        int redraw;
    };

    // Sets up the single-bitmap skin over the image's pixels, which it takes (the image is left
    // empty).
    bool UseSkinImage(CImage& image, COLORREF transparent, bool centerParent);
    void OnSize(int cx, int cy);
    void OnLeftButtonDown(CPoint point);
    void OnDoubleClick(CPoint point);
    bool OnSetCursor();
    void OnDragWatch();
    void OnDestroy();
    int HitArea(CPoint point) const;
    void PlaceControl(const AnchorItem& item);
    void ApplyTrackLimits();
    void ApplyShape();
    CRect CenteredRect(int width, int height, bool onParent) const;

    platform::Window* m_pParent = nullptr;
    CSize m_templateSize;
    bool m_bModal = false;
    unsigned m_windowStyle = 0;
    bool m_bDraggable = true;
    bool m_bDoubleClickToggle = true;
    CRect m_restoreRect;
    CPoint m_dragCursor;
    int m_dragStillTicks = 0;

    // Skin state.
    CSkinFile m_skinFile;
    SkinDefinition m_def;
    SkinLayout m_layout;
    bool m_bSkinComposed = false;
    bool m_bSkinBitmap = false;
    CRect m_hitRects[8];
    SkinPiece m_pieces[8];
    CImage m_windowImage;
    platform::Region m_region;
    CPoint m_origin;
    std::vector<AnchorItem> m_anchors;
};
