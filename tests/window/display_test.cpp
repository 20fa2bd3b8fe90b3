/*
 * Checks the display set-up at three levels: the font substitutions of the shipped fontconfig
 * file, the environment variables, and the style, font and translations of the application. The
 * font cases ask a separate fc-match process, while the environment cases change this process's
 * own variables and restore them through a guard object. The application cases leave their changes
 * in place, so order matters: the one that expects an English button text must run before those
 * that call ConfigureApplication.
 */
#include "platform/ui/display.h"
#include "platform/ui/toolkit_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Without QINVAR_SOURCE_DIR the path is relative, so the tests then have to be started from the
// source root.
std::string FontConfigFile() {
    const char* source = std::getenv("QINVAR_SOURCE_DIR");
    return std::string(source ? source : ".") + "/res/fontconfig/fonts.conf";
}

struct FaceCase {
    const char* face; // UTF-8, as fontconfig takes it
    const char* family;
};

// GoogleTest finds this by argument-dependent lookup and names the face in its output; otherwise
// it would dump the struct's raw bytes.
void PrintTo(const FaceCase& c, std::ostream* os) {
    *os << c.face;
}

class ShippedFontConfig : public ::testing::TestWithParam<FaceCase> {};

// fontconfig reads FONTCONFIG_FILE once per process, so the file is checked through fc-match.
TEST_P(ShippedFontConfig, WindowsFaceResolvesToItsDebianFont) {
    const QString fcMatch = QStandardPaths::findExecutable(QStringLiteral("fc-match"));
    if (fcMatch.isEmpty()) GTEST_SKIP() << "fc-match is not installed";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the child process gets this value; the test program's own fontconfig settings stay as
    // they were.
    env.insert(QStringLiteral("FONTCONFIG_FILE"), QString::fromStdString(FontConfigFile()));
    process.setProcessEnvironment(env);
    // In a fontconfig pattern '-' starts the size: escape it.
    QString face = QString::fromUtf8(GetParam().face);
    // DFKai-SB goes out as DFKai\-SB; unescaped, the family name would end at DFKai.
    face.replace(QLatin1Char('-'), QLatin1String("\\-"));
    // The format prints the first family name alone, with no newline, so the output can be
    // compared whole. No shell is involved, so spaces and the backslash arrive unchanged.
    process.start(fcMatch, {QStringLiteral("--format=%{family[0]}"), face});
    // False after 30 seconds, and also when the program could not be started.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, ShippedFontConfig,
    ::testing::Values(FaceCase{"\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94",
                               "AR PL UMing TW"}, // 新細明體
                      FaceCase{"\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", "AR PL UMing TW"}, // 細明體
                      FaceCase{"PMingLiU", "AR PL UMing TW"}, FaceCase{"MingLiU", "AR PL UMing TW"},
                      FaceCase{"\xE6\xA8\x99\xE6\xA5\xB7\xE9\xAB\x94", "AR PL UKai TW"}, // 標楷體
                      FaceCase{"DFKai-SB", "AR PL UKai TW"}, FaceCase{"Arial", "Liberation Sans"},
                      FaceCase{"Times New Roman", "Liberation Serif"},
                      FaceCase{"Courier New", "Liberation Mono"}));

// Takes a copy on construction and puts it back on destruction, even when a fatal assertion leaves
// the test early. Declare it before the first setenv or unsetenv.
struct SavedEnvironment {
    // A variable that a test or the code under test changes must be listed here, or its new value
    // leaks into later tests.
    static constexpr const char* kNames[] = {
        "QT_QPA_PLATFORM",         "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR", "QT_FONT_DPI",
        "QT_SCREEN_SCALE_FACTORS", "FONTCONFIG_FILE",           "QT_XCB_NO_MITSHM"};
    SavedEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // nullopt keeps "unset" apart from "set but empty". The value is copied because a
            // later setenv may invalidate the pointer getenv returned.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~SavedEnvironment() {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// Gives unset variables a visible text, since building a std::string from a null pointer is
// undefined.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

TEST(DisplayEnvironment, PinsScalingAndPlatform) {
    SavedEnvironment saved;
    // Both start with values the call has to get rid of: the platform is replaced, the per-screen
    // factors are removed.
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    setenv("QT_SCREEN_SCALE_FACTORS", "1.5", 1);
    platform::PrepareDisplayEnvironment(FontConfigFile());
    EXPECT_EQ(Env("QT_QPA_PLATFORM"), "xcb");
    EXPECT_EQ(Env("QT_ENABLE_HIGHDPI_SCALING"), "0");
    EXPECT_EQ(Env("QT_SCALE_FACTOR"), "1");
    EXPECT_EQ(Env("QT_FONT_DPI"), "96");
    EXPECT_EQ(Env("QT_SCREEN_SCALE_FACTORS"), "(unset)");
    EXPECT_EQ(Env("FONTCONFIG_FILE"), FontConfigFile());
    // Shared memory would cost a round trip to the X server on every marquee step.
    EXPECT_EQ(Env("QT_XCB_NO_MITSHM"), "1");

    // Unlike wayland above, offscreen has to survive the call, so a run without an X server stays
    // possible.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::PrepareDisplayEnvironment(FontConfigFile());
    EXPECT_EQ(Env("QT_QPA_PLATFORM"), "offscreen");
}

TEST(DisplayEnvironment, MissingFontConfigFileIsNotNamed) {
    SavedEnvironment saved;
    // Cleared first, so that an inherited value cannot be mistaken for one the call has set.
    unsetenv("FONTCONFIG_FILE");
    platform::PrepareDisplayEnvironment("/nonexistent/fonts.conf");
    EXPECT_EQ(Env("FONTCONFIG_FILE"), "(unset)");
}

// Runs before the set-up below, which installs the toolkit's translations for the rest of the
// process.
TEST(DisplayApplication, MissingToolkitTranslationsLeaveTheEnglishTexts) {
    EXPECT_FALSE(platform::InstallToolkitTranslations(QStringLiteral("/nonexistent")));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

TEST(DisplayApplication, OneStyleAndTheProgramsDefaultFont) {
    platform::ConfigureApplication();
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    // QFontInfo reports the font really matched, not the one requested, so this also needs the
    // font to be installed.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("AR PL UMing TW"));
    EXPECT_EQ(QApplication::font().pixelSize(), 12);
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

TEST(DisplayApplication, ToolkitTextsAreTraditionalChineseAfterSetUp) {
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_TW.qm");
    if (!QFileInfo::exists(catalogue))
        GTEST_SKIP() << catalogue.toStdString()
                     << " is not installed (Debian package qt6-translations-l10n)";
    // Repeated here so that the test also holds when it is run alone.
    platform::ConfigureApplication();
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(),
              QString::fromUtf8("\xE5\x8F\x96\xE6\xB6\x88")); // 取消
    // The file chooser's own labels.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // translate() hands back the source text when it finds no translation, so any difference
    // proves a catalogue entry without fixing its wording.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"),
              QStringLiteral("File &name:"));
}

} // namespace
