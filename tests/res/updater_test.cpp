// The stand-in updater of the default package: copied out and started as the client starts an
// updater, it writes how it was asked beside itself and ends at once.
#include "foundation/pack.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

std::string ProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

TEST(UpdaterStandInTest, RecordsEachStartAndEnds) {
    CPack pack;
    ASSERT_TRUE(pack.Open(ProgramFolder() + "Qinvar16.pkg"));
    const std::string member = pack.GetFile("updater.sh");
    ASSERT_FALSE(member.empty());

    testsupport::TempDir dir;
    const std::string updater = dir.File("Updater.exe");
    testsupport::WriteFile(updater, testsupport::ReadFile(member));
    ASSERT_EQ(::chmod(updater.c_str(), 0755), 0);

    for (const char* size : {"/size:1234", "/size:5"}) {
        QProcess process;
        process.start(QString::fromStdString(updater),
                      {"/url:http://127.0.0.1:7880/files/a b.zip", size});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0);
    }
    EXPECT_EQ(testsupport::ReadFile(dir.File("Updater.log")),
              "/url:http://127.0.0.1:7880/files/a b.zip /size:1234\n"
              "/url:http://127.0.0.1:7880/files/a b.zip /size:5\n");
}

} // namespace
