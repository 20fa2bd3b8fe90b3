// Opening the emoticon menu: 60 icon buttons in columns of six beside the side bar, built,
// laid out and painted into its window, and the window made and destroyed. The reference is
// Qt's own QMenu with 60 icon actions, laid out and painted into a picture of its size.
#include "skin/menu_xp.h"
#include "skin/menu_xp_popup.h"

#include "offscreen_main.h"

#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEmoticons = 60;

std::shared_ptr<const MenuPicture> Emoticon(int n) {
    auto icon = std::make_shared<MenuPicture>();
    icon->width = icon->height = 16;
    icon->pixels.resize(256);
    for (int i = 0; i < 256; ++i)
        icon->pixels[static_cast<std::size_t>(i)] =
            (i % 16 + i / 16) % 5 == 0 ? CLR_SKIN_KEY
                                       : RGB(0xE0, static_cast<std::uint8_t>(0x40 + n * 2), 0x20);
    return icon;
}

void BM_OpenEmoticonMenu(benchmark::State& state) {
    std::vector<std::shared_ptr<const MenuPicture>> icons;
    for (int i = 0; i < kEmoticons; ++i)
        icons.push_back(Emoticon(i));
    for (auto _ : state) {
        CMenuXP menu;
        menu.CreatePopupMenu();
        menu.SetMenuStyle(CMenuXP::kStyleFlat);
        menu.AppendSideBar(std::make_unique<CMenuXPSideBar>(18, "Emoticons"));
        for (int i = 0; i < kEmoticons; ++i) {
            menu.AppendODMenu(
                0, std::make_unique<CMenuXPButton>(1 + i, icons[static_cast<std::size_t>(i)]));
            if (i % 6 == 5) menu.Break();
        }
        CMenuXPPopup popup(menu);
        popup.Open(TPM_BOTTOMALIGN, CPoint(400, 500), nullptr);
        popup.Invalidate();
        popup.UpdateWindow();
        benchmark::DoNotOptimize(popup.Grab().pixels.data());
    }
}
BENCHMARK(BM_OpenEmoticonMenu)->Unit(benchmark::kMicrosecond);

void BM_QMenuReference(benchmark::State& state) {
    std::vector<QIcon> icons;
    for (int i = 0; i < kEmoticons; ++i) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(0xE0, 0x40 + i * 2, 0x20));
        icons.emplace_back(QPixmap::fromImage(image));
    }
    for (auto _ : state) {
        QMenu menu;
        menu.setTitle("Emoticons");
        for (int i = 0; i < kEmoticons; ++i)
            menu.addAction(icons[static_cast<std::size_t>(i)], QString());
        menu.adjustSize();
        QImage picture(menu.size(), QImage::Format_RGB32);
        menu.render(&picture);
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(BM_QMenuReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
