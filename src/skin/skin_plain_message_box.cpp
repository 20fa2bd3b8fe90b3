#include "skin/skin_plain_message_box.h"

#include "media/dc.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/display.h"
#include "platform/ui/window.h"

namespace {

constexpr int kBoxWidth = 360;
constexpr int kBoxHeight = 130;
constexpr CRect kOkButton(140, 92, 220, 118);
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kFrame = RGB(100, 100, 100);
constexpr std::uint32_t kUnattendedTimer = 1;
constexpr unsigned kUnattendedMs = 500;

class PlainMessageBoxWindow : public platform::Window {
public:
    explicit PlainMessageBoxWindow(const std::string& text) : text_(text) {}

protected:
    void OnPaint(const platform::PixelView& surface, const CRect&) override {
        CDC dc(surface);
        dc.FillSolidRect(CRect(0, 0, surface.width, surface.height), kFace);
        Frame(dc, CRect(0, 0, surface.width, surface.height));
        CRect textRect(16, 16, surface.width - 16, kOkButton.top - 8);
        platform::DrawText(surface, font_, text_, textRect,
                           platform::DT_CENTER | platform::DT_WORDBREAK | platform::DT_NOPREFIX,
                           kText);
        Frame(dc, kOkButton);
        CRect label = kOkButton;
        platform::DrawText(surface, font_, "OK", label,
                           platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                           kText);
    }

    void OnTimer(std::uint32_t id) override {
        if (id == kUnattendedTimer) OnOK();
    }

    void OnMouse(const platform::MouseEvent& event) override {
        if (event.action == platform::MouseAction::Up && kOkButton.PtInRect(event.point)) OnOK();
    }

private:
    static void Frame(CDC& dc, const CRect& r) {
        dc.FillSolidRect(CRect(r.left, r.top, r.right, r.top + 1), kFrame);
        dc.FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), kFrame);
        dc.FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom), kFrame);
        dc.FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), kFrame);
    }

    std::string text_;
    platform::Font font_;
};

} // namespace

void ShowPlainMessageBox(const std::string& text) {
    const CSize screen = platform::GetScreenSize();
    const int left = (screen.cx - kBoxWidth) / 2, top = (screen.cy - kBoxHeight) / 2;
    PlainMessageBoxWindow box(text);
    if (!box.CreateTopLevel(CRect(left, top, left + kBoxWidth, top + kBoxHeight), nullptr,
                            platform::kWindowDialog | platform::kWindowTopMost))
        return;
    // Nobody could ever close it on an unattended display: there it closes itself.
    if (!platform::IsDisplayAttended()) box.SetTimer(kUnattendedTimer, kUnattendedMs);
    platform::RunModal(box);
    box.Destroy();
}
