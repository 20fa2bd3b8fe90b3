/*
 * Checks how a skin definition is read from an INI file and how a creation failure is worded and
 * reported. The definition tests write a file, have CSkinFile and ReadSkinDefinition turn it into
 * a SkinDefinition, and compare the fields or the error returned. The failure tests need no
 * window: they compare the formatted text and catch the warning through a replaced message box.
 */
#include "foundation/app_globals.h"
#include "skin/skin_failure.h"
#include "skin/skin_file.h"

#include "skin_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using skintest::DefineText;

struct SkinFileTest : ::testing::Test {
    testsupport::TempDir dir;

    // Writes dlg.ini anew on each call, so several texts can be tried in one test. Pass a fresh
    // definition each time if values from an earlier call must not show through.
    SkinDefinitionError Read(const std::string& text, SkinDefinition& d) {
        testsupport::WriteFile(dir.File("dlg.ini"), text);
        return ReadSkinDefinition(CSkinFile(dir.File("dlg.ini")), d);
    }
};

// Rectangles are kept as the four numbers in the file and not turned into edges: the client area
// stays 6,16,12,32 until a window size is known. Array index i belongs to the key numbered i + 1.
TEST_F(SkinFileTest, EveryDefineKeyIsRead) {
    SkinDefinition d;
    ASSERT_EQ(Read(DefineText({{"MaxHeight", "900"},
                               {"MaxWidth", "700"},
                               {"CenterParent", "0"},
                               {"ResizeArea7", "4,8,0,0"}}),
                   d),
              SkinDefinitionError::None);
    EXPECT_EQ(d.minWidth, 100);
    EXPECT_EQ(d.minHeight, 80);
    // The crossed keys: "MaxHeight" limits the width, "MaxWidth" the height.
    EXPECT_EQ(d.maxWidth, 900);
    EXPECT_EQ(d.maxHeight, 700);
    EXPECT_EQ(d.defaultWidth, 200);
    EXPECT_EQ(d.defaultHeight, 120);
    EXPECT_EQ(d.transparent, RGB(255, 0, 255));
    EXPECT_EQ(d.clientColor, RGB(0xF0, 0xE0, 0xD0));
    EXPECT_EQ(d.skinType, 1);
    EXPECT_EQ(d.centerParent, 0);
    EXPECT_EQ(d.doubleClickArea, CRect(0, 0, 4000, 16));
    EXPECT_EQ(d.clientArea, CRect(6, 16, 12, 32));
    EXPECT_EQ(d.resizeAreas[1], CRect(8, 0, 8, 8));
    // The file says 4,8,0,0 for this area; the zero width and height are filled in as 4 and 8.
    EXPECT_EQ(d.resizeAreas[6], CRect(4, 8, 4, 8));
    EXPECT_EQ(d.resizeAreas[0], CRect());
    EXPECT_EQ(d.pieceNames[0], "p1.bmp");
    EXPECT_EQ(d.pieceNames[7], "p8.bmp");
}

TEST_F(SkinFileTest, DefaultsOfAMissingKey) {
    SkinDefinition d;
    ASSERT_EQ(Read(DefineText({{"MinWidth", ""},
                               {"MinHeight", ""},
                               {"DefaultWidth", ""},
                               {"DefaultHeight", ""},
                               {"Transparent", ""},
                               {"ClientColor", ""},
                               {"SkinType", ""}}),
                   d),
              SkinDefinitionError::None);
    EXPECT_EQ(d.minWidth, 320);
    EXPECT_EQ(d.minHeight, 240);
    EXPECT_EQ(d.maxWidth, -1);
    EXPECT_EQ(d.maxHeight, -1);
    // The reader leaves the default size at -1 even though the minimum is 320 by 240; it does not
    // raise one to the other.
    EXPECT_EQ(d.defaultWidth, -1);
    EXPECT_EQ(d.defaultHeight, -1);
    EXPECT_EQ(d.transparent, RGB(255, 0, 255));
    EXPECT_EQ(d.clientColor, RGB(255, 255, 255));
    EXPECT_EQ(d.skinType, 1);
    EXPECT_EQ(d.centerParent, 1);
}

// The default is the same magenta that several cases spell out, so 00FF00 is the case that proves
// a six-digit value is really taken. F0F is too short and falls back to the default.
TEST_F(SkinFileTest, ColourValuesOfTheWrongLengthGiveTheDefault) {
    const std::pair<std::string, COLORREF> cases[] = {{"ff00ff", RGB(255, 0, 255)},
                                                      {"FF00FF", RGB(255, 0, 255)},
                                                      {"F0F", RGB(255, 0, 255)},
                                                      {"00FF00", RGB(0, 255, 0)},
                                                      {"ZZ00FF", RGB(255, 0, 255)}};
    for (const auto& c : cases) {
        SkinDefinition d;
        ASSERT_EQ(Read(DefineText({{"Transparent", c.first}}), d), SkinDefinitionError::None);
        EXPECT_EQ(d.transparent, c.second) << c.first;
    }
}

TEST_F(SkinFileTest, LimitsThatLeaveNoSizeRefuseTheSkin) {
    struct Case {
        std::map<std::string, std::string> keys;
        SkinDefinitionError expected;
    };
    const Case cases[] = {
        // "MaxHeight" is the maximum width: 300 is below MinWidth 400.
        {{{"MinWidth", "400"}, {"MaxHeight", "300"}}, SkinDefinitionError::Limits},
        {{{"MinWidth", "400"}, {"MinHeight", "240"}, {"MaxWidth", "300"}},
         SkinDefinitionError::None},
        // Strictly less: a minimum equal to the maximum fails.
        {{{"MinWidth", "400"}, {"MaxHeight", "400"}}, SkinDefinitionError::Limits},
        {{{"MinHeight", "300"}, {"MaxWidth", "300"}}, SkinDefinitionError::Limits},
        {{{"MinHeight", "300"}, {"MaxWidth", "-1"}}, SkinDefinitionError::None},
        {{{"SkinType", "0"}}, SkinDefinitionError::SkinType},
        {{{"SkinType", "4"}}, SkinDefinitionError::SkinType},
        {{{"SkinBitmap5", ""}}, SkinDefinitionError::MissingPiece},
        // Types 2 and 3 read three pieces only.
        {{{"SkinType", "2"}, {"SkinBitmap5", ""}}, SkinDefinitionError::None},
        {{{"SkinType", "3"}, {"SkinBitmap3", ""}}, SkinDefinitionError::MissingPiece},
    };
    for (const Case& c : cases) {
        SkinDefinition d;
        // EXPECT and not ASSERT, so one wrong case does not hide those after it; the printed
        // definition tells which one failed.
        EXPECT_EQ(Read(DefineText(c.keys), d), c.expected) << DefineText(c.keys);
    }
}

// Three-piece skins stop after two areas and three names, although the text goes on: the eighth
// area stays empty and so does the fourth name.
TEST_F(SkinFileTest, TypesTwoAndThreeReadTwoResizeAreas) {
    SkinDefinition d;
    ASSERT_EQ(Read(DefineText({{"SkinType", "2"}, {"ResizeArea1", "0,0,10,4"}}), d),
              SkinDefinitionError::None);
    EXPECT_EQ(d.resizeAreas[0], CRect(0, 0, 10, 4));
    EXPECT_EQ(d.resizeAreas[1], CRect(8, 0, 8, 8));
    EXPECT_EQ(d.resizeAreas[7], CRect()); // ResizeArea8 is not read
    EXPECT_EQ(d.pieceNames[3], "");
}

// A file that cannot be found reads as one with no keys. The default limits are acceptable and the
// default type is 1, so the first thing found wrong is the missing piece name.
TEST_F(SkinFileTest, AMissingFileHasNoPieces) {
    SkinDefinition d;
    EXPECT_EQ(ReadSkinDefinition(CSkinFile(dir.File("none.ini")), d),
              SkinDefinitionError::MissingPiece);
}

// Of 200 characters the first 127 are kept, and the rest does not disturb the next line, where N
// still reads as 77. Section and key names match without regard to case, and a missing key gives
// the caller's default.
TEST_F(SkinFileTest, ValuesAreCutAt127Bytes) {
    testsupport::WriteFile(dir.File("c.ini"),
                           "[Control]\r\nLong=" + std::string(200, 'a') + "\r\nN=77\r\n");
    const CSkinFile file(dir.File("c.ini"));
    EXPECT_EQ(file.ReadString("Control", "Long"), std::string(127, 'a'));
    EXPECT_EQ(file.ReadInt("control", "n", 5), 77);
    EXPECT_EQ(file.ReadInt("Control", "Missing", -3), -3);
    EXPECT_EQ(file.ReadRect("Control", "Missing"), CRect());
}

TEST(SkinFailure, WarningTextPerWindow) {
    // "警告 : MessageBox 有元件建立錯誤 [4]" in Big5.
    EXPECT_EQ(FormatCreateFailure("MessageBox", 4),
              "\xC4\xB5\xA7\x69 : MessageBox \xA6\xB3\xA4\xB8\xA5\xF3\xAB\xD8\xA5\xDF\xBF\xF9"
              "\xBB\x7E [4]");
    for (const char* name : {"SystemMessage", "MessageBox", "About", "Wait", "Splash"}) {
        // The mask is printed in decimal: 0x41 is 64 + 1 = 65. The spaces searched for around the
        // name make sure that it appears whole.
        const std::string text = FormatCreateFailure(name, 0x41);
        EXPECT_NE(text.find(std::string(" ") + name + " "), std::string::npos) << name;
        EXPECT_EQ(text.substr(text.size() - 5), " [65]") << name;
    }
}

// The return value tells whether there was something to report. A mask of 0 gives false and no
// warning; 5 gives true, one warning and a line in the log.
TEST(SkinFailure, OnlyANonZeroMaskIsReported) {
    testsupport::TempDir dir;
    // Set before the first report, because Error.log is written to this directory and read back
    // from it below.
    g_strProgramDir = dir.Path();
    std::vector<std::string> shown;
    SetPlainMessageBox([&](const std::string& text) { shown.push_back(text); });
    EXPECT_FALSE(ReportCreateFailure("Wait", 0));
    EXPECT_TRUE(ReportCreateFailure("Wait", 5));
    // Removed before the first ASSERT, which can leave the function early: the callback refers to
    // the local vector and must not outlive it.
    SetPlainMessageBox(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], FormatCreateFailure("Wait", 5));
    // The same line went to the error log.
    EXPECT_NE(testsupport::ReadFile(dir.File("Error.log")).find(FormatCreateFailure("Wait", 5)),
              std::string::npos);
    g_strProgramDir.clear();
}

} // namespace
