/*
 * Checks which voice packages open and which wave files an open pack hands out. Each test writes a
 * small package into a temporary directory, opens it and asks for voices by number. An answer is a
 * file path, empty when there is no such voice, so tests read the file back. The package maker
 * writes each member's own name into it, so the text read proves which member was chosen.
 */
#include "table/voice_pack.h"
#include "voice_package.h"

#include <gtest/gtest.h>

using namespace tabletest;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// Two voice names with different numbers for each, so a lookup under the wrong name finds nothing
// instead of passing by luck.
const std::vector<std::string> kVoices = {"Computerc17.wav", "Computere3.wav", "Robotc44.wav",
                                          "Robote11.wav"};

TEST(VoicePack, UsedOnlyWhenItsCopyrightIsExactlyOurs) {
    struct Case {
        const char* ini;
        bool opens;
    };
    // The near misses differ in case, in a longer value, in an empty value, in a missing key and
    // in the section.
    const Case cases[] = {
        {"[Header]\r\nCopyright=Holmark\r\n", true},
        {"[Header]\r\nCopyright=holmark\r\n", false},
        {"[Header]\r\nCopyright=Holmark Ltd\r\n", false},
        {"[Header]\r\nCopyright=\r\n", false},
        {"[Header]\r\nName=Robot\r\n", false},
        {"[Other]\r\nCopyright=Holmark\r\n", false},
        {"", false}, // no Voice.ini at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        TempDir dir;
        CVoicePack pack;
        EXPECT_EQ(pack.Open(MakeVoicePackage(dir, c.ini, kVoices)), c.opens);
        EXPECT_EQ(pack.IsOpen(), c.opens);
        // A pack not ours says nothing, even where it holds the member.
        EXPECT_EQ(pack.TileVoice(17).empty(), !c.opens);
    }
}

TEST(VoicePack, MissingOrDamagedPackageStaysClosed) {
    TempDir dir;
    CVoicePack pack;
    EXPECT_FALSE(pack.Open(dir.File("absent.voc")));
    testsupport::WriteFile(dir.File("junk.voc"), "not a package at all");
    EXPECT_FALSE(pack.Open(dir.File("junk.voc")));
    EXPECT_FALSE(pack.IsOpen());
    EXPECT_EQ(pack.TileVoice(17), "");
    EXPECT_EQ(pack.ActionVoice(3), "");
    // A failed open does not keep the next one out.
    EXPECT_TRUE(pack.Open(MakeVoicePackage(dir, "[Header]\r\nCopyright=Holmark\r\n", kVoices)));
    EXPECT_EQ(ReadFile(pack.TileVoice(17)), "RIFF voice of Computerc17.wav");
}

// A tile voice is the name, "c" and the number; an action voice uses "e" instead. With no Name in
// the ini the name is "Computer", so tile 17 gives Computerc17.wav.
TEST(VoicePack, MembersAreNamedAfterTheVoiceName) {
    TempDir dir;
    CVoicePack pack;
    ASSERT_TRUE(pack.Open(MakeVoicePackage(dir, "[Header]\r\nCopyright=Holmark\r\n", kVoices)));
    EXPECT_EQ(pack.Name(), "Computer");
    EXPECT_EQ(ReadFile(pack.TileVoice(17)), "RIFF voice of Computerc17.wav");
    EXPECT_EQ(ReadFile(pack.ActionVoice(3)), "RIFF voice of Computere3.wav");
    // A voice the package does not hold is no file at all, not a bare name.
    EXPECT_EQ(pack.TileVoice(18), "");
    EXPECT_EQ(pack.ActionVoice(4), "");
    EXPECT_EQ(pack.TileVoice(0), "");
    EXPECT_EQ(pack.ActionVoice(0), "");

    // Opening again without closing replaces the first package: tile 17, found a moment ago, is
    // now sought as Robotc17.wav and is missing.
    ASSERT_TRUE(pack.Open(
        MakeVoicePackage(dir, "[Header]\r\nCopyright=Holmark\r\nName=Robot\r\n", kVoices)));
    EXPECT_EQ(pack.Name(), "Robot");
    EXPECT_EQ(ReadFile(pack.TileVoice(44)), "RIFF voice of Robotc44.wav");
    EXPECT_EQ(ReadFile(pack.ActionVoice(11)), "RIFF voice of Robote11.wav");
    EXPECT_EQ(pack.TileVoice(17), "");

    // Closing forgets the name and silences the pack.
    pack.Close();
    EXPECT_FALSE(pack.IsOpen());
    EXPECT_EQ(pack.Name(), "Computer");
    EXPECT_EQ(pack.TileVoice(44), "");
}

TEST(VoicePack, ANameCannotReachOutsideThePackage) {
    TempDir dir;
    testsupport::WriteFile(dir.File("c17.wav"), "a loose file beside the package");
    CVoicePack pack;
    ASSERT_TRUE(pack.Open(MakeVoicePackage(
        dir, "[Header]\r\nCopyright=Holmark\r\nName=" + dir.Path() + "\r\n", kVoices)));
    // The odd name does not stop the package from opening, but no member bears it, so the answer
    // is empty although c17.wav lies in the directory.
    EXPECT_EQ(pack.TileVoice(17), "");
}

} // namespace
