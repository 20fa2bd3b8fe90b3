/*
 * Checks a store of tagged text elements kept in an enciphered file, from exact bytes and typed
 * values to damaged files and failed saves. Most tests load a file under a key, change elements by
 * section and key, then decipher the file with their own helpers, so that memory and disk are
 * compared separately. A load must come before any write; it gives 2 for a file it has just
 * created, 1 for one holding the marker, and 0 otherwise. Changes are saved at once unless
 * automatic saving is switched off, which holds them in memory until it is resumed.
 */
#include "foundation/crypt_ini_file.h"

#include "foundation/ara_crypt.h"
#include "support/killed_writer.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testsupport::FileExists;
using testsupport::KillWriterAtRandomMoments;
using testsupport::ReadFile;
using testsupport::RunWithoutPrivileges;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The marker is itself a well-formed element, so a walk over the elements meets it first. Finding
// it in the deciphered text is how a load tells the right key from a wrong one.
const std::string kMarker = "<_crypt_:_header_>_Gorvin_</_crypt_:_header_>";

// Nothing is escaped or lower-cased, so callers pass the tag as the file holds it: Element("a:b",
// "1") gives <a:b>1</a:b>.
std::string Element(const std::string& tag, const std::string& value) {
    return "<" + tag + ">" + value + "</" + tag + ">";
}

// The file bytes of a text: the text and its zero byte, enciphered.
std::string Encipher(const std::string& text, const std::string& key) {
    // The zero byte is added before enciphering, so the file is one byte longer than its text.
    std::string bytes = text + std::string(1, '\0');
    CARACrypt cipher;
    cipher.Transform(key, bytes.data(), bytes.size());
    return bytes;
}

// The same Transform call serves both directions, and a new cipher object for each use starts from
// a fresh state. The text ends at the first zero byte; if there is none, find gives npos and
// substr keeps everything.
std::string Decipher(const std::string& path, const std::string& key) {
    std::string bytes = ReadFile(path);
    CARACrypt cipher;
    cipher.Transform(key, bytes.data(), bytes.size());
    return bytes.substr(0, bytes.find('\0'));
}

// Tells a file that was replaced from one written in place. The result of stat is not checked; a
// missing file gives 0 because the structure starts zeroed.
ino_t Inode(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_ino;
}

class CryptIniFileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir_.File("Qinvar16.sys"); }
    // A store file holding exactly this text under the key.
    void MakeStore(const std::string& text, const std::string& key = "Brambly") {
        WriteFile(Path(), Encipher(text, key));
    }

    // Declared before the store so that it is destroyed after it: a store ending with unsaved
    // changes still writes them, and needs its folder then.
    TempDir dir_;
    CCryptIniFile store_;
};

TEST_F(CryptIniFileTest, MissingFileIsCreatedHoldingTheMarker) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    // The marker's 45 characters and the zero byte make 46 bytes. They are spelled out so that a
    // change in the cipher shows here, which a comparison through Encipher would miss.
    const unsigned char expected[] = {0x6D, 0x27, 0x86, 0x60, 0x42, 0x8C, 0x6A, 0xBC, 0x15, 0xA0,
                                      0xB4, 0xEB, 0xEF, 0x8B, 0xEE, 0x10, 0x7C, 0xFE, 0x93, 0x4F,
                                      0xF4, 0xA9, 0x64, 0x9B, 0x6F, 0x3A, 0xDE, 0xF0, 0xDC, 0x62,
                                      0x7B, 0x86, 0x04, 0x42, 0x49, 0xB5, 0xA9, 0x86, 0x46, 0x9C,
                                      0x98, 0x70, 0x8C, 0xB0, 0xF4, 0x00};
    EXPECT_EQ(ReadFile(Path()), std::string(std::begin(expected), std::end(expected)));
    EXPECT_EQ(store_.GetText(), kMarker);

    CCryptIniFile again;
    // The file now exists and holds the marker, so the same call gives 1 instead of 2.
    EXPECT_EQ(again.Load("Brambly", Path()), 1);
}

TEST_F(CryptIniFileTest, ExactFileBytesAfterWrites) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    EXPECT_EQ(store_.WriteString("Timer", "ConnectServerTimeOut", "10000"), 1);
    // Computed separately from the cipher's definition.
    const unsigned char expected[] = {
        0x6D, 0x27, 0x86, 0x60, 0x42, 0x8C, 0x6A, 0xBC, 0x15, 0xA0, 0xB4, 0xEB, 0xEF, 0x8B,
        0xEE, 0x10, 0x7C, 0xFE, 0x93, 0x4F, 0xF4, 0xA9, 0x64, 0x9B, 0x6F, 0x3A, 0xDE, 0xF0,
        0xDC, 0x62, 0x7B, 0x86, 0x04, 0x42, 0x49, 0xB5, 0xA9, 0x86, 0x46, 0x9C, 0x98, 0x70,
        0x8C, 0xB0, 0xF4, 0x18, 0x8B, 0x74, 0x93, 0x8F, 0x60, 0xFF, 0xEC, 0x4F, 0x87, 0x2B,
        0xAB, 0x85, 0x55, 0x13, 0x1C, 0x72, 0x98, 0x7B, 0x65, 0xB7, 0x6D, 0x73, 0x0F, 0xD7,
        0x72, 0x68, 0xEC, 0x25, 0x0A, 0xF8, 0xD2, 0x43, 0xF7, 0x26, 0x93, 0x1F, 0x55, 0x9D,
        0x9D, 0x1E, 0x84, 0x64, 0x12, 0x66, 0xF8, 0x95, 0x1C, 0x6F, 0xFB, 0x66, 0xB9, 0xC2,
        0x1D, 0x94, 0x78, 0x68, 0xF5, 0x66, 0x6B, 0x90, 0xCD, 0x00};
    EXPECT_EQ(ReadFile(Path()), std::string(std::begin(expected), std::end(expected)));

    // Each of these calls saves by itself. The deleted element leaves no trace, and the number is
    // stored as decimal text under a lower-cased tag.
    store_.WriteInt("System", "Edition", 7);
    store_.DeleteKey("Timer", "ConnectServerTimeOut");
    EXPECT_EQ(ReadFile(Path()), Encipher(kMarker + Element("system:edition", "7"), "Brambly"));
}

TEST_F(CryptIniFileTest, WrongKeyGivesMarkerAloneAndTheNextWriteReplacesTheFile) {
    MakeStore(kMarker + Element("a:b", "kept"));
    const std::string before = ReadFile(Path());

    // Deciphered with another key the text lacks the marker, so the load gives 0 and the store
    // starts again from the marker alone. The old file stays until something is written.
    ASSERT_EQ(store_.Load("Other", Path()), 0);
    EXPECT_EQ(store_.GetText(), kMarker);
    EXPECT_EQ(store_.GetString("a", "b", "none"), "none");
    EXPECT_EQ(ReadFile(Path()), before) << "loading alone writes nothing";

    // The save writes the whole text in memory under the new key, so the element "a:b" is gone
    // from the file for good.
    EXPECT_EQ(store_.WriteString("a", "c", "new"), 1);
    EXPECT_EQ(Decipher(Path(), "Other"), kMarker + Element("a:c", "new"));
}

TEST_F(CryptIniFileTest, ZeroLengthFileGivesMarkerAlone) {
    WriteFile(Path(), "");
    // An empty file counts as existing but unreadable as a store, hence 0 and not the 2 of a newly
    // created one. Like a wrong key, it still allows later writes.
    ASSERT_EQ(store_.Load("Brambly", Path()), 0);
    EXPECT_EQ(store_.GetText(), kMarker);
    EXPECT_EQ(ReadFile(Path()), "");
    store_.WriteString("a", "b", "c");
    EXPECT_EQ(Decipher(Path(), "Brambly"), kMarker + Element("a:b", "c"));
}

TEST_F(CryptIniFileTest, ReadOnlyOrUnreadableFileIsNeverOverwritten) {
    MakeStore(kMarker + Element("a:b", "kept"));
    const std::string original = ReadFile(Path());
    ASSERT_EQ(chmod(dir_.Path().c_str(), 0777), 0); // a save by rename would succeed
    // The modes stand for a file that can be read but not written, written but not read, and
    // neither. In all three the load gives 0 with an empty text, unlike a wrong key, which leaves
    // the marker and lets the next write replace the file.
    for (mode_t mode : {0444, 0222, 0000}) {
        ASSERT_EQ(chmod(Path().c_str(), mode), 0);
        // Root is not held back by permission bits, so the steps must run without privileges. The
        // returned text names the first step that went wrong; empty means none did.
        std::string failure = RunWithoutPrivileges([&] {
            CCryptIniFile store;
            if (store.Load("Brambly", Path()) != 0) return std::string("load did not fail");
            if (!store.GetText().empty()) return std::string("text not empty");
            store.WriteString("a", "b", "lost");
            // Switching automatic saving back on normally writes the file, so this pair is one
            // more way in which it could be overwritten.
            store.SetAutoSave(false);
            store.SetAutoSave(true);
            if (store.Save() != 0) return std::string("save reported success");
            if (store.DeleteKey("a", "b") != 0) return std::string("delete reported success");
            store.Compact();
            return std::string();
        });
        EXPECT_EQ(failure, "") << std::oct << mode;
        EXPECT_EQ(ReadFile(Path()), original) << std::oct << mode;
    }
}

TEST_F(CryptIniFileTest, PathThatCannotBeReadIsNeverReplaced) {
    // A folder standing at the store's path exists but cannot be read as a file. The load must not
    // take it for a missing file, and the write must report 0.
    ASSERT_EQ(mkdir(Path().c_str(), 0755), 0);
    ASSERT_EQ(store_.Load("Brambly", Path()), 0);
    EXPECT_EQ(store_.WriteString("a", "b", "c"), 0);
    struct stat st {};
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(CryptIniFileTest, FileThatCannotBeCreatedGivesZeroButKeepsTheMarker) {
    const std::string path = dir_.File("missing/Qinvar16.dat");
    // The result is 0 because no file could be made, yet the marker stays in memory, so this store
    // can still be saved later without another load.
    ASSERT_EQ(store_.Load("7E7E7E7E7E7E", path), 0);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(store_.GetText(), kMarker);
    // Once the folder exists, a save writes a store that reads back.
    ASSERT_EQ(mkdir(dir_.File("missing").c_str(), 0755), 0);
    EXPECT_EQ(store_.WriteString("a", "b", "c"), 1);
    CCryptIniFile again;
    EXPECT_EQ(again.Load("7E7E7E7E7E7E", path), 1);
    EXPECT_EQ(again.GetString("a", "b", ""), "c");
}

TEST_F(CryptIniFileTest, SaveReplacesTheFileByRenameAndAFailedSaveKeepsIt) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    // The old file still exists while its replacement is written, so the two cannot share an inode
    // number. A different number after the save therefore proves a rename.
    ino_t first = Inode(Path());
    store_.WriteString("a", "b", "1");
    EXPECT_NE(Inode(Path()), first);
    const std::string saved = ReadFile(Path());

    // The file itself may be written by anyone, but its folder takes no new files. Writing in
    // place would succeed here, so an unchanged file shows that the store does not fall back to
    // it.
    ASSERT_EQ(chmod(Path().c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir_.Path().c_str(), 0555), 0);
    std::string failure = RunWithoutPrivileges([&] {
        CCryptIniFile store;
        if (store.Load("Brambly", Path()) != 1) return std::string("load failed");
        if (store.WriteString("a", "b", "2") != 0) return std::string("save in read-only folder");
        // A failed save is not undone in memory: the store reads "2" while the file keeps "1".
        if (store.GetString("a", "b", "") != "2") return std::string("memory lost the change");
        return std::string();
    });
    // Write permission is given back so that the temporary folder can be emptied afterwards.
    chmod(dir_.Path().c_str(), 0700);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFile(Path()), saved);
    EXPECT_EQ(Decipher(Path(), "Brambly"), kMarker + Element("a:b", "1"));
}

// A program killed while it saves leaves the store as it was before or after that save, so
// the next run still finds its marker.
TEST_F(CryptIniFileTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    // Two different lengths and letters make a mixture of the two saves recognisable, and their
    // size makes each save last longer.
    const std::string a(200000, 'a'), b(100000, 'b');
    EXPECT_EQ(KillWriterAtRandomMoments(
                  Path(), [&] { store_.WriteString("chat", "1", a); },
                  [&] { store_.WriteString("chat", "1", b); }),
              "");
    CCryptIniFile again;
    EXPECT_EQ(again.Load("Brambly", Path()), 1);
}

TEST_F(CryptIniFileTest, TagsIgnoreAsciiCaseAndKeepBig5Bytes) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    store_.WriteString("Timer", "ConnectServerTimeOut", "10000");
    EXPECT_EQ(store_.GetInt("timer", "connectservertimeout", 0), 10000);
    EXPECT_EQ(store_.GetInt("TIMER", "CONNECTSERVERTIMEOUT", 0), 10000);

    // The second byte, 0x41, is also the code of ASCII "A". Lower-casing byte by byte would turn
    // it into 0x61 and so into another character; only "Key" may change.
    const std::string big5Key = "\xA4\x41"
                                "Key"; // "乙Key"
    store_.WriteString("User", big5Key, "v");
    EXPECT_EQ(store_.GetString("user", "\xA4\x41key", ""), "v");
    // The pair with 0x61 is a different key and must not find the value.
    EXPECT_EQ(store_.GetString("user", "\xA4\x61key", "none"), "none");
    EXPECT_EQ(Decipher(Path(), "Brambly"), kMarker +
                                               Element("timer:connectservertimeout", "10000") +
                                               Element("user:\xA4\x41key", "v"));
}

TEST_F(CryptIniFileTest, EmptyValueReadsAsDefault) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    // An empty value is stored and the key exists, but every typed read below treats it like a
    // missing one and gives the default.
    store_.WriteString("a", "b", "");
    EXPECT_TRUE(store_.KeyExists("a", "b"));
    EXPECT_EQ(store_.GetString("a", "b", "default"), "default");
    EXPECT_EQ(store_.GetInt("a", "b", 42), 42);
    EXPECT_EQ(store_.GetRect("a", "b", CRect(1, 2, 3, 4)), CRect(1, 2, 3, 4));
    EXPECT_FALSE(store_.KeyExists("a", "c"));
}

TEST_F(CryptIniFileTest, RewriteMovesTheElementToTheEnd) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    store_.WriteString("s", "a", "1");
    store_.WriteString("s", "b", "2");
    // Tags ignore case, so this replaces "s:a". A write removes the old element and appends the
    // new one, which leaves "s:b" in front.
    store_.WriteString("S", "A", "3");
    EXPECT_EQ(Decipher(Path(), "Brambly"), kMarker + Element("s:b", "2") + Element("s:a", "3"));
}

TEST_F(CryptIniFileTest, AutoSaveOffLeavesTheFileAndSwitchingOnWritesIt) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    const std::string before = ReadFile(Path());
    ino_t inode = Inode(Path());
    store_.SetAutoSave(false);
    // With automatic saving off, 1 means only that the change was made in memory.
    EXPECT_EQ(store_.WriteString("s", "a", "1"), 1);
    store_.WriteInt("s", "b", 2);
    store_.DeleteKey("s", "a");
    // Even an explicit save gives 1 without touching the file while automatic saving is off.
    EXPECT_EQ(store_.Save(), 1);
    EXPECT_EQ(ReadFile(Path()), before);
    EXPECT_EQ(Inode(Path()), inode);

    // Switching on saves the text as it now stands, so "s:a", written and deleted in between,
    // never reaches the file.
    store_.SetAutoSave(true);
    EXPECT_NE(Inode(Path()), inode);
    EXPECT_EQ(Decipher(Path(), "Brambly"), kMarker + Element("s:b", "2"));
}

TEST_F(CryptIniFileTest, WritesBeforeLoadDoNothing) {
    // Before a load the store has neither key nor path, so changes are refused with 0 and reads
    // give their default.
    EXPECT_EQ(store_.WriteString("a", "b", "c"), 0);
    EXPECT_EQ(store_.DeleteKey("a", "b"), 0);
    EXPECT_EQ(store_.Save(), 0);
    EXPECT_EQ(store_.GetString("a", "b", "d"), "d");
    EXPECT_FALSE(FileExists(Path()));
}

// Texts as older files hold them: values with markup, read element by element.
TEST_F(CryptIniFileTest, ExistingFilesReadElementByElement) {
    // Reading goes from an opening tag to its own closing tag and treats all between as value. In
    // <a:b><c:d>fake</a:b><c:d>real</c:d> the first <c:d> lies inside the value of "a:b", so "c:d"
    // reads "real". An element that is never closed reads as empty.
    const struct {
        std::string text;
        std::string tag; // section:key
        std::string value;
    } cases[] = {
        {kMarker + Element("n:html", "<b>bold</b> & <i>x</i>"), "n:html", "<b>bold</b> & <i>x</i>"},
        // A value holding another element's closing tag: the later element still reads.
        {kMarker + Element("a:b", "x</c:d>y") + Element("c:d", "real"), "c:d", "real"},
        {kMarker + Element("a:b", "x</c:d>y") + Element("c:d", "real"), "a:b", "x</c:d>y"},
        // A value holding another element's opening tag does not hide the real one.
        {kMarker + Element("a:b", "<c:d>fake") + Element("c:d", "real"), "c:d", "real"},
        // The first of two copies wins.
        {kMarker + Element("a:b", "1") + Element("a:b", "2"), "a:b", "1"},
        // Damage between elements is skipped.
        {kMarker + "junk<x:y>" + Element("a:b", "v"), "a:b", "v"},
        {kMarker + "</a:b>" + Element("a:b", "v"), "a:b", "v"},
        {kMarker + "<a:b>unterminated", "a:b", ""},
    };
    for (const auto& c : cases) {
        MakeStore(c.text);
        // Damage after the marker does not make a load fail. The one store is loaded again for
        // each case, and each load replaces its text.
        ASSERT_EQ(store_.Load("Brambly", Path()), 1) << c.text;
        std::size_t colon = c.tag.find(':');
        EXPECT_EQ(store_.GetString(c.tag.substr(0, colon), c.tag.substr(colon + 1), ""), c.value)
            << c.text;
    }
}

TEST_F(CryptIniFileTest, ValuesCannotInjectOrBreakElements) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    // Chat text holding another element's tags, written before and after that element.
    store_.WriteString("chat", "1", "<timer:x>evil</timer:x>");
    // Searching the bare text for <timer:x> would stop inside the value of "chat:1". The write
    // must pass over that value and append a real element.
    store_.WriteString("timer", "x", "100");
    store_.WriteString("chat", "2", "a</timer:x>b<timer:x>evil");
    // A value holding its own closing tag is cut there, so the rest cannot pose as elements.
    store_.WriteString("chat", "3", "hi</chat:3><timer:y>evil</timer:y><chat:3>there");
    // Rewriting removes the old "timer:x" while two chat values hold its tags. Cutting at the
    // wrong place would damage them, which the reads below would show.
    store_.WriteString("timer", "x", "200");

    // The first pass reads the text in memory; the load at its end makes the second pass read what
    // the file holds.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(store_.GetInt("timer", "x", 0), 200) << pass;
        EXPECT_EQ(store_.GetString("timer", "y", "none"), "none") << pass;
        EXPECT_EQ(store_.GetString("chat", "1", ""), "<timer:x>evil</timer:x>") << pass;
        EXPECT_EQ(store_.GetString("chat", "2", ""), "a</timer:x>b<timer:x>evil") << pass;
        EXPECT_EQ(store_.GetString("chat", "3", ""), "hi") << pass;
        ASSERT_EQ(store_.Load("Brambly", Path()), 1);
    }
    // A zero byte would end the file's text: the value ends there.
    store_.WriteString("chat", "4", std::string("a\0b", 3));
    // Written after the value with the zero byte, so it would be lost on loading if that byte had
    // reached the text.
    store_.WriteString("timer", "z", "1");
    ASSERT_EQ(store_.Load("Brambly", Path()), 1);
    EXPECT_EQ(store_.GetString("chat", "4", ""), "a");
    EXPECT_EQ(store_.GetInt("timer", "z", 0), 1);
}

TEST_F(CryptIniFileTest, TagsThatCannotBeReadBackAreNotWritten) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    const std::string before = ReadFile(Path());
    // Angle brackets would end or start a tag too early, and a leading slash would make the
    // opening tag look like a closing one. Such writes give 0 and leave the file alone.
    EXPECT_EQ(store_.WriteString("a>b", "c", "v"), 0);
    EXPECT_EQ(store_.WriteString("a", "<c", "v"), 0);
    EXPECT_EQ(store_.WriteString("/a", "c", "v"), 0);
    EXPECT_EQ(ReadFile(Path()), before);
}

TEST_F(CryptIniFileTest, DamageBetweenElementsDoesNotJoinWithLaterWrites) {
    // An unterminated "<x:y>" would otherwise take everything up to a later "</x:y>".
    MakeStore(kMarker + "<x:y>junk" + Element("a:b", "v"));
    ASSERT_EQ(store_.Load("Brambly", Path()), 1);
    store_.WriteString("x", "y", "1");
    // Loading again makes the store pair the tags from the file's own bytes, where a leftover
    // <x:y> would meet the new closing tag and swallow "a:b".
    ASSERT_EQ(store_.Load("Brambly", Path()), 1);
    EXPECT_EQ(store_.GetString("a", "b", ""), "v");
    EXPECT_EQ(store_.GetString("x", "y", ""), "1");
}

TEST_F(CryptIniFileTest, TruncatedOrHostileFilesLoadWithoutHarm) {
    const std::string whole = Encipher(kMarker + Element("a:b", "value"), "Brambly");
    std::vector<std::string> files;
    // The whole file is 62 bytes, so the cuts run from 1 to 57 in steps of 7. Those of 50 and 57
    // bytes still hold the full marker, the shorter ones do not, and none has the closing zero
    // byte.
    for (std::size_t size = 1; size < whole.size(); size += 7)
        files.push_back(whole.substr(0, size));
    // Long runs of tags that never pair up: a reader that searched to the end of the text for each
    // one would take time growing with the square of the length.
    std::string opens, closings, mixed;
    for (int i = 0; i < 200000; ++i) {
        opens += "<" + std::to_string(i) + ">";
        closings += "</a" + std::to_string(i % 7);
        mixed += "<a></a";
    }
    for (const std::string& text : {opens, closings, mixed, std::string(300000, '<'),
                                    std::string(300000, '>'), kMarker + opens}) {
        files.push_back(Encipher(text, "Brambly"));
    }
    for (const std::string& bytes : files) {
        WriteFile(Path(), bytes);
        CCryptIniFile store;
        int result = store.Load("Brambly", Path());
        // The file always exists here, so 2 is ruled out. Which of the other two comes back
        // depends on whether the marker survived.
        EXPECT_TRUE(result == 0 || result == 1);
        store.GetString("a", "b", "");
        store.WriteString("c", "d", "e");
        store.Compact();
        // Whatever was loaded, an element written afterwards must read back, even after
        // compacting.
        EXPECT_EQ(store.GetString("c", "d", ""), "e");
    }
}

TEST_F(CryptIniFileTest, TypedValues) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "+7x" gives 7. Text without digits gives 0, not the default, and numbers too large
    // are held at the limits of int.
    const struct {
        std::string value;
        int asInt;
    } ints[] = {{"12", 12},
                {" -5", -5},
                {"+7x", 7},
                {"12abc", 12},
                {"abc", 0},
                {"99999999999", 2147483647},
                {"-99999999999", -2147483647 - 1}};
    for (const auto& c : ints) {
        store_.WriteString("t", "i", c.value);
        EXPECT_EQ(store_.GetInt("t", "i", -1), c.asInt) << c.value;
    }
    EXPECT_EQ(store_.GetInt("t", "missing", -1), -1);

    // Written with eight decimals, whatever the value needs.
    store_.WriteFloat("t", "f", 0.5);
    EXPECT_EQ(store_.GetString("t", "f", ""), "0.50000000");
    EXPECT_DOUBLE_EQ(store_.GetFloat("t", "f", 0), 0.5);
    // The blank is skipped, the exponent is read and the rest ignored: -1.25 times 100 is -125.
    store_.WriteString("t", "f", " -1.25e2xyz");
    EXPECT_DOUBLE_EQ(store_.GetFloat("t", "f", 0), -125.0);
    EXPECT_DOUBLE_EQ(store_.GetFloat("t", "missing", 2.5), 2.5);

    store_.WritePoint("t", "p", CPoint(10, -20));
    EXPECT_EQ(store_.GetString("t", "p", ""), "10,-20");
    EXPECT_EQ(store_.GetPoint("t", "p", CPoint()), CPoint(10, -20));
    // A missing second number counts as 0; the default point is not used to fill it in.
    store_.WriteString("t", "p", "5");
    EXPECT_EQ(store_.GetPoint("t", "p", CPoint(1, 1)), CPoint(5, 0));

    // The text holds left, top, width and height, not the right and bottom edges: 10 + 100 gives
    // 110 and 20 + 30 gives 50.
    store_.WriteString("t", "r", "10,20,100,30");
    EXPECT_EQ(store_.GetRect("t", "r", CRect()), CRect(10, 20, 110, 50));
    store_.WriteRect("t", "r2", CRect(10, 20, 110, 50));
    EXPECT_EQ(store_.GetString("t", "r2", ""), "10,20,100,30");
    // Width and height are missing and count as 0, so right equals left and bottom equals top.
    store_.WriteString("t", "r", "10,20");
    EXPECT_EQ(store_.GetRect("t", "r", CRect(1, 2, 3, 4)), CRect(10, 20, 10, 20));

    // The text holds two hexadecimal digits each for red, green and blue, in that order. Lower
    // case is written, but both cases are read.
    store_.WriteColor("t", "c", RGB(0xFF, 0x80, 0x0A));
    EXPECT_EQ(store_.GetString("t", "c", ""), "ff800a");
    EXPECT_EQ(store_.GetColor("t", "c", 0), RGB(0xFF, 0x80, 0x0A));
    store_.WriteString("t", "c", "FF00FF");
    EXPECT_EQ(store_.GetColor("t", "c", 0), RGB(0xFF, 0, 0xFF));
    // Five digits are no colour: the result is 0, and the default serves only when the key is
    // missing or empty.
    store_.WriteString("t", "c", "ff00f");
    EXPECT_EQ(store_.GetColor("t", "c", 0x123456), 0u);
    EXPECT_EQ(store_.GetColor("t", "missing", 0x123456), 0x123456u);

    // The old 9 must vanish: reading numbers replaces what the list held.
    std::vector<int> numbers = {9};
    store_.WriteIntArray("t", "ia", {1, 5, 5, 0, 0});
    EXPECT_EQ(store_.GetString("t", "ia", ""), "1,5,5,0,0,");
    store_.GetIntArray("t", "ia", numbers);
    EXPECT_EQ(numbers, (std::vector<int>{1, 5, 5, 0, 0}));
    // Reading stops at the first empty item, so the 2 after it is not reached.
    store_.WriteString("t", "ia", "1,,2");
    store_.GetIntArray("t", "ia", numbers);
    EXPECT_EQ(numbers, (std::vector<int>{1}));
    store_.GetIntArray("t", "missing", numbers);
    EXPECT_TRUE(numbers.empty());

    // Unlike the number list, this one keeps its old contents and adds the stored texts after
    // them. A missing key, however, empties it.
    std::vector<std::string> texts = {"old"};
    store_.WriteStringArray("t", "sa", {"a", "b"});
    EXPECT_EQ(store_.GetString("t", "sa", ""), "a,b,");
    store_.GetStringArray("t", "sa", texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"old", "a", "b"}));
    store_.GetStringArray("t", "missing", texts);
    EXPECT_TRUE(texts.empty());
}

TEST_F(CryptIniFileTest, NumberedRingWraps) {
    ASSERT_EQ(store_.Load("Brambly", Path()), 2);
    EXPECT_EQ(store_.GetIndex("log"), 0);
    // With a limit of 3 the fourth text goes back to number 1 and replaces "a".
    store_.SetRingLimit(3);
    std::vector<int> numbers;
    for (const char* text : {"a", "b", "c", "d"})
        numbers.push_back(store_.AddIndexed("log", text));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(store_.GetIndex("log"), 1);
    // Number 0 stands for the latest entry, here number 1.
    EXPECT_EQ(store_.GetIndexed("log", 0), "d");
    EXPECT_EQ(store_.GetIndexed("log", 3), "c");
    // The counter is an ordinary element that a file could hold with any value. One below the
    // range starts again at 1.
    store_.WriteInt("log", "Index", -5);
    EXPECT_EQ(store_.AddIndexed("log", "e"), 1);
}

TEST_F(CryptIniFileTest, DeleteKeyRemovesEveryCopy) {
    MakeStore(kMarker + Element("a:b", "1") + Element("c:d", "x") + Element("a:b", "2"));
    ASSERT_EQ(store_.Load("Brambly", Path()), 1);
    // Both copies go in one call. Had only the first been removed, the second would have become
    // readable.
    EXPECT_EQ(store_.DeleteKey("A", "B"), 1);
    EXPECT_EQ(store_.GetString("a", "b", "none"), "none");
    EXPECT_EQ(Decipher(Path(), "Brambly"), kMarker + Element("c:d", "x"));
    // Deleting a key that is not there still gives 1.
    EXPECT_EQ(store_.DeleteKey("a", "b"), 1);
}

TEST_F(CryptIniFileTest, ReplaceSectionTouchesThatSectionAloneInOneSave) {
    // "$ab:1" shares only the first letters of the section's name and "$a:b:1" has a further
    // colon, so neither belongs to "$a" and both must stay.
    MakeStore(kMarker + Element("$a:1", "x") + Element("$ab:1", "y") + Element("$a:b:1", "z") +
              Element("$a:count", "1") + Element("c:d", "w"));
    ASSERT_EQ(store_.Load("Brambly", Path()), 1);
    // The section's old elements are removed and the new ones appended in the order given, so they
    // end up behind "c:d" although they stood before it.
    EXPECT_EQ(store_.ReplaceSection("$A", {{"1", "new"}, {"Count", "1"}}), 1);
    EXPECT_EQ(Decipher(Path(), "Brambly"), kMarker + Element("$ab:1", "y") +
                                               Element("$a:b:1", "z") + Element("c:d", "w") +
                                               Element("$a:1", "new") + Element("$a:count", "1"));
    // The elements as the file holds them, in its order.
    std::string seen;
    // The visitor receives the marker too, as the first element.
    store_.VisitElements([&seen](const std::string& tag, const std::string& value) {
        seen += tag + "=" + value + ";";
    });
    EXPECT_EQ(seen, "_crypt_:_header_=_Gorvin_;$ab:1=y;$a:b:1=z;c:d=w;$a:1=new;$a:count=1;");
    EXPECT_EQ(CCryptIniFile::TagOf("$A", "Count"), "$a:count");
}

TEST_F(CryptIniFileTest, ExportTextAndCompact) {
    MakeStore(kMarker + Element("a:b", "") + Element("c:d", "x\ty<>z") + Element("e:f", ""));
    ASSERT_EQ(store_.Load("Brambly", Path()), 1);
    // With true, a line break goes between elements but not after the last; with false the text is
    // written unchanged.
    ASSERT_TRUE(store_.ExportText(dir_.File("plain.txt"), true));
    EXPECT_EQ(ReadFile(dir_.File("plain.txt")), kMarker + "\r\n" + Element("a:b", "") + "\r\n" +
                                                    Element("c:d", "x\ty<>z") + "\r\n" +
                                                    Element("e:f", ""));
    ASSERT_TRUE(store_.ExportText(dir_.File("flat.txt"), false));
    EXPECT_EQ(ReadFile(dir_.File("flat.txt")), store_.GetText());

    // The result is the number of bytes removed: <a:b></a:b> has 11, and "e:f" the same, which
    // makes 22.
    EXPECT_EQ(store_.Compact(), static_cast<int>(2 * Element("a:b", "").size()));
    // Values keep their tabs and markup.
    EXPECT_EQ(Decipher(Path(), "Brambly"), kMarker + Element("c:d", "x\ty<>z"));
    EXPECT_EQ(store_.Compact(), 0);
}

TEST(FindElementTest, Table) {
    // With cut set, every copy is removed but the value is that of the first: the fourth case
    // gives "1" and loses the "3" as well, while the stray closing tag stays. A copy inside
    // another element's value is passed over, and an element without an end is neither read nor
    // cut.
    const struct {
        std::string text;
        bool cut;
        std::string value;
        std::string after;
    } cases[] = {
        {"x<a:b>Kim</a:b>y", true, "Kim", "xy"},
        {"x<a:b>Kim</a:b>y", false, "Kim", "x<a:b>Kim</a:b>y"},
        {"<a:b>Kim", true, "", "<a:b>Kim"},
        {"</a:b><a:b>1</a:b><c:d>2</c:d><a:b>3</a:b>", true, "1", "</a:b><c:d>2</c:d>"},
        {"<c:d><a:b>in</a:b></c:d><a:b>out</a:b>", false, "out",
         "<c:d><a:b>in</a:b></c:d><a:b>out</a:b>"},
        {"", true, "", ""},
    };
    for (const auto& c : cases) {
        // FindElement changes the text it is given, so it works on a copy and the table keeps the
        // original for the messages.
        std::string text = c.text;
        EXPECT_EQ(CCryptIniFile::FindElement(text, "a:b", c.cut), c.value) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

} // namespace

// Changes left waiting by ResumeAutoSaveLater: the file stays as it was until SaveChanges, and
// nothing waiting is lost when the store is read again or ends first.
TEST_F(CryptIniFileTest, ChangesLeftWaitingReachTheFileOnSaveLoadOrTheStoresEnd) {
    // Each case is one event that must bring the waiting changes to the file. The functions are
    // plain pointers, which lambdas convert to only when they capture nothing, so the store is
    // passed in.
    struct Case {
        const char* name;
        void (*write)(CCryptIniFile& store, const std::string& path);
    };
    const Case cases[] = {
        {"SaveChanges",
         [](CCryptIniFile& store, const std::string&) {
             EXPECT_EQ(store.SaveChanges(), 1);
             EXPECT_FALSE(store.HasUnsavedChanges());
         }},
        {"the next save",
         [](CCryptIniFile& store, const std::string&) { store.WriteString("t", "x", "y"); }},
        {"a load of the same file by another store", [](CCryptIniFile&, const std::string&) {}},
        {"a load of another file by this store",
         [](CCryptIniFile& store, const std::string&) {
             // The store must write its changes to the old path before it takes on the new one, or
             // they would be lost or land in the wrong file.
             TempDir other;
             EXPECT_EQ(store.Load("Brambly", other.File("other.dat")), 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so the load must give 2 and no numbers remain from the
        // case before.
        std::remove(Path().c_str());
        CCryptIniFile store;
        ASSERT_EQ(store.Load("Brambly", Path()), 2);
        const std::string before = ReadFile(Path());
        // Three short batches, each ended without a save. They add up in memory, and one later
        // save carries them all.
        for (int line = 1; line <= 3; ++line) {
            store.SetAutoSave(false);
            store.WriteInt("s", std::to_string(line), line);
            store.ResumeAutoSaveLater();
        }
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(ReadFile(Path()), before); // no write for any of the three
        c.write(store, Path());
        // In the case that does nothing, this load by a second store is itself the event: it must
        // find the changes the first store still holds.
        CCryptIniFile reread;
        ASSERT_EQ(reread.Load("Brambly", Path()), 1);
        for (int line = 1; line <= 3; ++line)
            EXPECT_EQ(reread.GetInt("s", std::to_string(line), 0), line);
    }

    // The store's end.
    {
        // The inner block ends the store's life before the file is checked, so only its destructor
        // can have written the change.
        CCryptIniFile store;
        ASSERT_EQ(store.Load("Brambly", Path()), 1);
        store.SetAutoSave(false);
        store.WriteString("s", "end", "kept");
        store.ResumeAutoSaveLater();
    }
    EXPECT_NE(Decipher(Path(), "Brambly").find(Element("s:end", "kept")), std::string::npos);

    // A batch still running when asked keeps its changes for its own end.
    store_.Load("Brambly", Path());
    store_.SetAutoSave(false);
    store_.WriteString("s", "batch", "1");
    // Automatic saving is still off, so this gives 1 but writes nothing; the batch reaches the
    // file when saving is switched on again.
    EXPECT_EQ(store_.SaveChanges(), 1);
    EXPECT_EQ(Decipher(Path(), "Brambly").find("s:batch"), std::string::npos);
    store_.SetAutoSave(true);
    EXPECT_NE(Decipher(Path(), "Brambly").find("s:batch"), std::string::npos);
}
