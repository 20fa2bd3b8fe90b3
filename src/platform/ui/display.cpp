#include "platform/ui/display.h"

#include "platform/gfx/gdi.h"
#include "platform/ui/toolkit_translations.h"
#include "platform/ui/window.h"
#include "texts/texts.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleFactory>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

CSize g_screenOverride;

bool IsFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

void PrepareDisplayEnvironment(const std::string& fontConfigFile) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "offscreen") != 0) setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    setenv("QT_FONT_DPI", "96", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    unsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    // Window contents go to the X server through the socket, not a shared memory segment: with
    // shared memory Qt must wait for the server (a round trip, waking two threads) before it
    // paints again where it has just sent pixels, which the marquee does on every step, 71
    // times a second. The marquee's column costs a few bytes on the socket; a whole window a
    // few milliseconds once.
    setenv("QT_XCB_NO_MITSHM", "1", 1);
    // A FONTCONFIG_FILE that cannot be read leaves fontconfig without any font at all.
    if (IsFile(fontConfigFile)) setenv("FONTCONFIG_FILE", fontConfigFile.c_str(), 1);
}

void ConfigureApplication() {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QFont font(QString::fromStdString(MapFontFace(texts::kFontNewMingLiU)));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    InstallToolkitTranslations();
    UseToolkitLocale();
}

CSize GetScreenSize() {
    if (g_screenOverride != CSize()) return g_screenOverride;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return CSize();
    const QSize size = screen->geometry().size();
    return CSize(size.width(), size.height());
}

void OverrideScreenSize(CSize size) {
    g_screenOverride = size;
}

CSize GetDragThreshold() {
    const int distance = std::max(QApplication::startDragDistance(), 1);
    return CSize(distance, distance);
}

bool IsDisplayAttended() {
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void SetBusyCursor(bool on) {
    static int busyCursors = 0; // calls nest
    if (on) {
        if (busyCursors++ == 0) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    if (busyCursors == 0) return;
    if (--busyCursors == 0) QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
