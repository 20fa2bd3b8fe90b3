// Speed of a skinned dialog at 800x600, from the default skin's composed system message frame:
// composing the window image from its eight pieces against filling the same image (the floor
// of any composition) and the fill against memset of the same bytes (its own floor), cutting
// the shape from the transparent key, a full repaint of the dialog with its controls against a
// plain window that fills its surface, and a whole size change (compose, shape, re-layout,
// repaint). Needs the program folder the build makes.
#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "skin/shell_services.h"
#include "skin/skin_compositor.h"
#include "skin/skin_failure.h"
#include "skin/system_message_dlg.h"

#include "offscreen_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::string ProgramFolder() {
    char exe[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + "../Qinvar16/";
}

// The default skin as start-up leaves it: the package, the skin description, no warning box.
bool OpenDefaultSkin() {
    static const bool opened = [] {
        if (!g_Pack.Open(ProgramFolder() + "Qinvar16.pkg", "")) return false;
        const std::string description = g_Pack.GetFile("Qinvar16.ini");
        if (description.empty()) return false;
        g_SkinIni.SetFileName(description);
        SetPlainMessageBox([](const std::string&) {});
        return true;
    }();
    return opened;
}

// The system message frame's pieces and layout, read the way the dialog reads them.
struct Frame {
    SkinLayout layout;
    SkinPiece pieces[8];

    bool Load() {
        const CSkinFile file(
            g_Pack.GetFile(g_SkinIni.GetString("SystemMessage", "SystemMessageIni", "")));
        SkinDefinition def;
        if (ReadSkinDefinition(file, def) != SkinDefinitionError::None) return false;
        layout.skinType = def.skinType;
        layout.transparent = def.transparent;
        layout.clientColor = def.clientColor;
        layout.clientArea = def.clientArea;
        for (int i = 0; i < def.PieceCount(); ++i) {
            if (!pieces[i].bitmap.LoadBmp(g_Pack.GetFile(def.pieceNames[i]))) return false;
            pieces[i].width = pieces[i].bitmap.GetWidth();
            pieces[i].height = pieces[i].bitmap.GetHeight();
        }
        return true;
    }
};

void BM_ComposeSkin(benchmark::State& state) {
    Frame frame;
    if (!OpenDefaultSkin() || !frame.Load()) {
        state.SkipWithError("no program folder: build the program_folder target");
        return;
    }
    CImage image;
    for (auto _ : state) {
        ComposeSkinImage(frame.layout, frame.pieces, kWidth, kHeight, 0, 0, image);
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ComposeSkin)->Unit(benchmark::kMicrosecond);

void BM_FillImage(benchmark::State& state) {
    CImage image(kWidth, kHeight);
    for (auto _ : state) {
        image.Fill(RGB(0xF4, 0xE9, 0xCC));
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillImage)->Unit(benchmark::kMicrosecond);

void BM_MemsetImage(benchmark::State& state) {
    CImage image(kWidth, kHeight);
    const std::size_t bytes = static_cast<std::size_t>(image.GetImageSize());
    for (auto _ : state) {
        std::memset(image.GetBits(), 0xCC, bytes);
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_MemsetImage)->Unit(benchmark::kMicrosecond);

void BM_SkinRegion(benchmark::State& state) {
    Frame frame;
    CImage image;
    if (!OpenDefaultSkin() || !frame.Load() ||
        !ComposeSkinImage(frame.layout, frame.pieces, kWidth, kHeight, 0, 0, image)) {
        state.SkipWithError("no program folder: build the program_folder target");
        return;
    }
    std::size_t rects = 0;
    for (auto _ : state) {
        const platform::Region region = SkinRegion(image, frame.layout.transparent);
        rects = region.Rects().size();
        benchmark::DoNotOptimize(rects);
    }
    state.counters["rects"] = static_cast<double>(rects);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_SkinRegion)->Unit(benchmark::kMicrosecond);

// The system message dialog at 800x600 with a text body, shown.
std::unique_ptr<CSystemMessageDlg> ShownDialog() {
    if (!OpenDefaultSkin()) return nullptr;
    auto dialog = std::make_unique<CSystemMessageDlg>(CSystemMessageDlg::kTextMode);
    // "系統公告" and a line of text.
    dialog->m_strTitle = "\xA8\x74\xB2\xCE\xA4\xBD\xA7\x69";
    dialog->m_strMessage = "\xA5\xBB\xA4\xE9\xA6\xF8\xAA\x41\xBE\xB9\xBA\xFB\xC5\x40";
    if (!dialog->Create() || dialog->GetFailureMask() != 0) return nullptr;
    dialog->Move(CRect(0, 0, kWidth, kHeight));
    dialog->Show(true);
    QApplication::processEvents();
    return dialog;
}

// Counts the paint events Qt delivers, so a repaint benchmark shows what it really painted.
class PaintCounter : public QObject {
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
    long paints = 0;
};

// The whole dialog painted again: the frame and each of its own painted controls (a parent's
// invalidation leaves its children alone, as the controls are opaque).
void BM_RepaintSkinnedDialog(benchmark::State& state) {
    std::unique_ptr<CSystemMessageDlg> dialog = ShownDialog();
    if (!dialog) {
        state.SkipWithError("the system message dialog did not build from the default skin");
        return;
    }
    PaintCounter counter;
    for (auto _ : state) {
        dialog->Invalidate();
        dialog->GetCloseButton().Invalidate();
        dialog->GetTitleLabel().Invalidate();
        dialog->GetTextBody().Invalidate();
        dialog->UpdateWindow();
    }
    state.counters["paints_per_repaint"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RepaintSkinnedDialog)->Unit(benchmark::kMicrosecond);

// A window of the same size that only fills its surface: the platform's own cost of a repaint.
class PlainWindow : public platform::Window {
protected:
    void OnPaint(const platform::PixelView& surface, const CRect&) override {
        for (int y = 0; y < surface.height; ++y)
            std::memset(surface.At(0, y), 0xCC, static_cast<std::size_t>(surface.width) * 3);
    }
};

void BM_RepaintPlainWindow(benchmark::State& state) {
    PlainWindow window;
    if (!window.CreateTopLevel(CRect(0, 0, kWidth, kHeight))) {
        state.SkipWithError("no window");
        return;
    }
    window.Show(true);
    QApplication::processEvents();
    for (auto _ : state) {
        window.Invalidate();
        window.UpdateWindow();
    }
}
BENCHMARK(BM_RepaintPlainWindow)->Unit(benchmark::kMicrosecond);

void BM_ResizeSkinnedDialog(benchmark::State& state) {
    std::unique_ptr<CSystemMessageDlg> dialog = ShownDialog();
    if (!dialog) {
        state.SkipWithError("the system message dialog did not build from the default skin");
        return;
    }
    int width = kWidth;
    for (auto _ : state) {
        width = width == kWidth ? kWidth + 1 : kWidth;
        dialog->Move(CRect(0, 0, width, kHeight));
    }
}
BENCHMARK(BM_ResizeSkinnedDialog)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
