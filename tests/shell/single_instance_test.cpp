// Two real processes: this test program starts, then runs itself again as the second start
// of the same program folder. The second writes its error-log line and ends; the first, whose
// main window is minimised, brings it back.
#include "program_folder_fixture.h"

#include "foundation/app_globals.h"
#include "platform/ui/display.h"
#include "platform/ui/foreground.h"
#include "platform/ui/window.h"
#include "shell/qinvar16_app.h"
#include "shell/startup_texts.h"
#include "skin/shell_services.h"
#include "support/pump.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Set for the second run: the program folder the first one uses.
constexpr char kSecondStartFolder[] = "QINVAR_SECOND_START_FOLDER";

CQinvar16App::Options OptionsFor(const std::string& folder) {
    CQinvar16App::Options options;
    options.programPath = folder + "Qinvar16";
    options.instanceFolder = folder + "run/";
    options.showSplash = false;
    options.showMessage = [](const std::string& text) { ADD_FAILURE() << "shown: " << text; };
    options.runMainDialog = [] {
        ADD_FAILURE() << "the main dialog ran";
        return 0;
    };
    return options;
}

// Runs only as the second process.
TEST(SecondStart, HandsOverAndEnds) {
    const char* folder = std::getenv(kSecondStartFolder);
    if (!folder) GTEST_SKIP() << "the second process of the test below";
    CQinvar16App app(OptionsFor(folder));
    EXPECT_FALSE(app.InitInstance({"/ac:second", "/pw:secret"}));
    app.ExitInstance();
}

TEST(SingleInstanceTest, ASecondStartBringsTheFirstForwardAndEnds) {
    if (std::getenv(kSecondStartFolder)) GTEST_SKIP();
    shelltest::ProgramFolderFixture folder;
    folder.WriteStandard();
    platform::OverrideScreenSize(CSize(1024, 768));
    CQinvar16App first(OptionsFor(folder.Folder()));
    ASSERT_TRUE(first.StartUp({}));

    platform::Window mainWindow;
    ASSERT_TRUE(mainWindow.CreateTopLevel(CRect(0, 0, 320, 200)));
    mainWindow.Show(true);
    platform::MinimizeWindow(mainWindow);
    ASSERT_TRUE(platform::IsWindowMinimized(mainWindow));
    g_pMainDlg = &mainWindow;

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kSecondStartFolder, QString::fromStdString(folder.Folder()));
    second.setProcessEnvironment(environment);
    second.setProgram(QCoreApplication::applicationFilePath());
    second.setArguments({"--gtest_filter=SecondStart.*"});
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start();
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    // The first copy was not pumping while the second ran: the hand-over waited for it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !platform::IsWindowMinimized(mainWindow); }));
    EXPECT_TRUE(mainWindow.IsVisible());
    auto texts = folder.ErrorLogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), startup_text::kDuplicateRun), 1);

    g_pMainDlg = nullptr;
    first.ExitInstance();
    platform::OverrideScreenSize(CSize(0, 0));
}

} // namespace
