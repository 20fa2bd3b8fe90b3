// CSelectIconDlg: the stock icon picker (template 144, modeless). A strip shows seven stock
// icons at a time, scrolled by a slider, with a frame around the one under the mouse; a click
// on one selects it and shows it at full size. OK hands the selection to the main dialog,
// which makes it the player's picture and announces it; neither OK nor Close ends the dialog:
// both report (144, 1 or 2) to the main dialog, which destroys it. Skin section "SelectIcon".
#pragma once

#include "media/dib.h"
#include "media/picture_window.h"
#include "skin/bitmap_slider.h"
#include "skin/child_dialog.h"
#include "skin/skin_button.h"

#include <cstdint>

class CSelectIconDlg : public CChildDialog {
public:
    static constexpr int kTemplateId = 144;
    static constexpr int kSliderId = 1036;
    static constexpr int kStripId = 1026;
    static constexpr int kPreviewId = 1500;
    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1, kFailOk = 0x2, kFailClose = 0x4,
                                   kFailStrip = 0x8, kFailPreview = 0x10,
                                   kFailSliderChannel = 0x4000, kFailSliderThumb = 0x8000;

    explicit CSelectIconDlg(platform::Window* parent);
    ~CSelectIconDlg() override;

    // The opener's icon type becomes the selection.
    void SetStart(const ChildDialogStart& start) override;
    ChildDialogResult GetResult() const override;

    int GetSelection() const { return m_nSelection; }
    int GetStripOffset() const { return m_nStripOffset; }
    int GetHover() const { return m_nHover; }
    const CRect& GetStripArea() const { return m_rcStrip; }
    std::uint32_t GetFailureMask() const { return m_failures; }
    CBitmapSlider& GetSlider() { return m_slider; }
    CShowImage& GetStripView() { return m_stripView; }
    CShowImage& GetPreview() { return m_preview; }
    CSkinButton& GetOkButton() { return m_ok; }
    CSkinButton& GetCloseButton() { return m_close; }

    // Redraws the strip view from the strip offset and the hover index.
    void DrawStrip();
    // Shows the selected stock icon in the preview; nothing for another selection.
    void ShowSelected();

    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();
    std::uint32_t CreateSlider();
    void CreateStripView();
    void CreatePreview(const CRect& place);
    void OnStripMessage(const platform::Message& message);
    void OnLButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnSliderMoved(std::uintptr_t sliderId, std::intptr_t position);

    CBitmapSlider m_slider;
    CSkinButton m_ok, m_close;
    CShowImage m_preview;
    CShowImage m_stripView;
    int m_nSelection = -1;
    int m_nStripOffset = 0;
    int m_nHover = -1;
    CRect m_rcStrip;
    std::uint32_t m_failures = 0;
};
