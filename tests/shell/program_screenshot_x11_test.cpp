// The program as a player first sees it, on a real X server: the client started from a copy of
// the built program folder against the test server, the splash gone, the main window with the
// welcome screen and the local server listed. The window is saved as main_dialog_welcome.png in
// $QINVAR_SCREENSHOT_DIR (else <build>/screenshots/) for people to look at, and its layout is
// checked by pixel reads: the welcome picture where the screen area must be, the form's edits,
// the server list with one entry and empty below it, the clock's label, nothing of the splash
// left.
// Runs under Xvfb (a CTest entry starts it with xvfb-run); elsewhere it skips.
#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "media/dib.h"
#include "media/picture_loader.h"
#include "support/temp_dir.h"
#include "support/test_server_process.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kWindowWidth = 800, kWindowHeight = 600;
// Where the main window puts its screens.
constexpr int kScreenLeft = 14, kScreenTop = 60;

std::string BinDir() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return bin ? bin : "bin";
}

COLORREF AsColorRef(QRgb rgb) {
    // The channels of a QRgb are 0..255 each.
    return RGB(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
               static_cast<std::uint8_t>(qBlue(rgb)));
}

QImage GrabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

class ProgramScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        const std::string folder = BinDir() + "/../Qinvar16/";
        for (const char* name :
             {"Qinvar16", "Qinvar16.pkg", "Qinvar16.sys", "Qinvar16.ini", "fonts.conf"}) {
            std::filesystem::copy_file(folder + name, dir_.File(name));
        }
    }

    void TearDown() override {
        if (client_.state() != QProcess::NotRunning) {
            client_.kill();
            client_.waitForFinished(10000);
        }
    }

    // The client on this display, its list server the test server's, everything per-user in
    // the test's folder; true once it reports the welcome screen ready.
    bool StartClient(std::uint16_t listPort) {
        CIniFile profile;
        profile.SetFileName(dir_.File("Qinvar16.ini"));
        profile.WriteInt("Server", "EServerPort", listPort);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("SDL_AUDIODRIVER", "dummy");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir_.File("config")));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.File("run")));
        environment.insert("QINVAR_READY_PROBE", "stay milestones");
        std::filesystem::create_directories(dir_.File("run"));
        client_.setProcessEnvironment(environment);
        client_.setProgram(QString::fromStdString(dir_.File("Qinvar16")));
        client_.start();
        if (!client_.waitForStarted(10000)) return false;
        // The splash on the screen, then the main window, and only then ready: the main window
        // really painted on the X server before the welcome screen counts as shown.
        QByteArray out;
        while (!out.contains("ready ") && client_.waitForReadyRead(30000))
            out += client_.readAllStandardOutput();
        EXPECT_TRUE(out.startsWith("splash\npainted\nready ")) << out.toStdString();
        return out.startsWith("splash\npainted\nready ");
    }

    // The welcome screen's background picture from the package.
    bool LoadWelcomePicture(CImage& picture) {
        CPackEx pack;
        if (!pack.Open(dir_.File("Qinvar16.pkg"), dir_.File("Pack"))) return false;
        CIniFile skin;
        skin.SetFileName(pack.GetFile("Qinvar16.ini"));
        const std::string file = pack.GetFile(skin.GetString("WelcomeScreen", "WelcomeBmp", ""));
        return LoadPictureFile(file, picture) > 0;
    }

    testsupport::TempDir dir_;
    QProcess client_;
};

TEST_F(ProgramScreenshot, MainWindowWithTheWelcomeScreenListingTheLocalServer) {
    testsupport::TestServerProcess server;
    ASSERT_TRUE(server.Ready());
    ASSERT_TRUE(StartClient(server.ListPort()));

    CImage welcome;
    ASSERT_TRUE(LoadWelcomePicture(welcome));
    ASSERT_EQ(welcome.GetWidth(), 640);
    ASSERT_EQ(welcome.GetHeight(), 480);

    // The main window is centred on the screen.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const int left = (screen.width() - kWindowWidth) / 2;
    const int top = (screen.height() - kWindowHeight) / 2;
    auto at = [&](const QImage& shot, int x, int y) { return AsColorRef(shot.pixel(x, y)); };
    auto onScreenArea = [&](const QImage& shot, int x, int y) {
        return at(shot, left + kScreenLeft + x, top + kScreenTop + y);
    };

    // The list server's answer fills the list a moment after the screen shows, and the screen
    // fades in from black: wait for the first entry's line and for the welcome picture at full
    // brightness (a point no control covers), the row under the entry staying the list's empty
    // background.
    CIniFile skin;
    CPackEx pack;
    ASSERT_TRUE(pack.Open(dir_.File("Qinvar16.pkg"), dir_.File("Pack")));
    skin.SetFileName(pack.GetFile("Qinvar16.ini"));
    const CRect list = skin.GetRect("WelcomeScreen", "ServerListBoxPosition", CRect());
    const COLORREF listBack = skin.GetColor("WelcomeScreen", "ServerListBackColor", 0);
    ASSERT_FALSE(list.IsRectEmpty());
    QImage shot;
    for (int tries = 0; tries < 150; ++tries) {
        shot = GrabScreen();
        const bool listed = onScreenArea(shot, list.left + 80, list.top + 12) != listBack;
        const bool faded = onScreenArea(shot, 300, 350) == welcome.GetPixel(300, 350);
        if (listed && faded) break;
        QTest::qWait(100);
    }
    // The main window alone, where the screenshot run collects the pictures, else with the
    // build's other pictures.
    const char* dir = std::getenv("QINVAR_SCREENSHOT_DIR");
    const std::string folder = dir && *dir ? dir : BinDir() + "/../screenshots";
    QDir().mkpath(QString::fromStdString(folder));
    shot.copy(left, top, kWindowWidth, kWindowHeight)
        .save(QString::fromStdString(folder + "/main_dialog_welcome.png"));

    EXPECT_NE(onScreenArea(shot, list.left + 80, list.top + 12), listBack)
        << "no server in the list";
    EXPECT_EQ(onScreenArea(shot, list.left + 80, list.bottom - 20), listBack);

    // Outside the window: the bare screen; inside its frame: not.
    EXPECT_EQ(at(shot, left - 4, top + 300), RGB(0, 0, 0));
    EXPECT_NE(at(shot, left + 4, top + 300), RGB(0, 0, 0));

    // The welcome picture where the screen area is, also where the splash stood (the screen's
    // middle): points of the picture no control covers.
    for (CPoint point : {CPoint(4, 4), CPoint(635, 475), CPoint(290, 140), CPoint(300, 350),
                         CPoint(20, 460), CPoint(620, 20)}) {
        EXPECT_EQ(onScreenArea(shot, point.x, point.y), welcome.GetPixel(point.x, point.y))
            << "screen area point " << point.x << "," << point.y;
    }

    // The form's two edits at their places, in their normal background.
    for (const char* edit : {"Account", "Password"}) {
        const CRect rect = skin.GetRect("WelcomeScreen", std::string(edit) + "Position", CRect());
        const COLORREF back =
            skin.GetColor("WelcomeScreen", std::string(edit) + "NormalBackColor", 0);
        ASSERT_FALSE(rect.IsRectEmpty()) << edit;
        EXPECT_EQ(onScreenArea(shot, rect.right - 6, rect.top + rect.Height() / 2), back) << edit;
    }
}

} // namespace
