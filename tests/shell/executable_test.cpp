// The client executable as the user starts it, on a copy of the built program folder with a
// private registry and lock folder: the whole start up to the welcome screen, the moments of the
// start the readiness probe reports, a second start while the first runs, and a start without
// the package.
#include "shell/startup_texts.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string BuiltProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

class ExecutableTest : public ::testing::Test {
protected:
    void CopyProgramFolder(bool withPackage = true) {
        for (const char* name :
             {"Qinvar16", "Qinvar16.pkg", "Qinvar16.sys", "Qinvar16.ini", "fonts.conf"}) {
            if (!withPackage && std::string(name) == "Qinvar16.pkg") continue;
            std::filesystem::copy_file(BuiltProgramFolder() + name, dir_.File(name));
        }
    }

    // Started in the copy, on the offscreen display, with everything per-user kept in the
    // test's folder.
    void Start(QProcess& process, const char* probe) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("SDL_AUDIODRIVER", "dummy");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir_.File("config")));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.File("run")));
        std::filesystem::create_directories(dir_.File("run"));
        if (probe) environment.insert("QINVAR_READY_PROBE", probe);
        process.setProcessEnvironment(environment);
        process.setProgram(QString::fromStdString(dir_.File("Qinvar16")));
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Reads standard output until the probe's line; its number (the peak resident set, kB).
    static long WaitReady(QProcess& process) {
        QByteArray out;
        while (!out.contains('\n') && process.waitForReadyRead(30000))
            out += process.readAll();
        if (!out.startsWith("ready ")) return -1;
        return std::strtol(out.constData() + 6, nullptr, 10);
    }

    // Every line of standard output until the program ends.
    static std::vector<std::string> OutputLines(QProcess& process) {
        process.waitForFinished(30000);
        std::vector<std::string> lines;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) lines.push_back(line.toStdString());
        }
        return lines;
    }

    std::string ErrorLog() const {
        return testsupport::FileExists(dir_.File("Error.log"))
                   ? testsupport::ReadFile(dir_.File("Error.log"))
                   : std::string();
    }

    testsupport::TempDir dir_;
};

TEST_F(ExecutableTest, StartsUpToTheWelcomeScreen) {
    CopyProgramFolder();
    QProcess client;
    Start(client, "1");
    const long peakKb = WaitReady(client);
    EXPECT_GT(peakKb, 0);
    ASSERT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    for (const char* folder : {"Temp", "Voice", "Wallpaper"}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir_.File(folder))) << folder;
    }
    EXPECT_TRUE(testsupport::FileExists(dir_.File("config/qinvar16/registry.txt")));
}

// The splash on the screen, then the main window, and only then the welcome screen counts as
// ready; the ready line gives the peak and the present resident set. (The X run of the program's
// screenshot test checks the same order where the main window's first paint can come well
// after it is made visible.)
TEST_F(ExecutableTest, ReportsTheMomentsOfTheStartInOrder) {
    CopyProgramFolder();
    QProcess client;
    Start(client, "milestones");
    const std::vector<std::string> lines = OutputLines(client);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "splash");
    EXPECT_EQ(lines[1], "painted");
    long peakKb = 0, residentKb = 0;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "ready %ld %ld", &peakKb, &residentKb), 2) << lines[2];
    EXPECT_GT(residentKb, 0);
    EXPECT_LE(residentKb, peakKb);
    EXPECT_EQ(client.exitCode(), 0);
}

TEST_F(ExecutableTest, ASecondStartEndsWhileTheFirstGoesOn) {
    CopyProgramFolder();
    QProcess first;
    Start(first, "stay");
    ASSERT_GT(WaitReady(first), 0);

    QProcess second;
    Start(second, nullptr);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_NE(ErrorLog().find(startup_text::kDuplicateRun), std::string::npos);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
}

TEST_F(ExecutableTest, WithoutItsPackageTheProgramSaysSoAndEnds) {
    CopyProgramFolder(false);
    QProcess client;
    Start(client, "1");
    ASSERT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_TRUE(client.readAllStandardOutput().isEmpty());
    EXPECT_NE(ErrorLog().find(startup_text::kNoPackage), std::string::npos);
}

} // namespace
