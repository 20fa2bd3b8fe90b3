/*
 * Checks how named values are read from, written to, deleted from and appended to INI files, byte
 * for byte. Each test works in a temporary folder of its own: it writes a file with WriteFile,
 * makes the profile call, then looks at the result with Get or ReadFile. Two tables hold the text
 * rules, kReads for lookups and kWrites for the exact file a write must leave. The later tests
 * turn to saving: a new file takes the old one's place by rename, so a refused, failed or killed
 * write must leave the old text whole, and two threads writing at once must not lose each other's
 * keys.
 */
#include "platform/core/profile.h"

#include "support/killed_writer.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using testsupport::FileExists;
using testsupport::KillWriterAtRandomMoments;
using testsupport::ReadFile;
using testsupport::RunWithoutPrivileges;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The size given to each read made through Get. One byte of it is held back, so a value comes back
// with at most 511 bytes.
constexpr std::size_t kBuffer = 512;

// The default stands for "not found": without it a test could not tell a missing key from one that
// is present with an empty value.
std::string Get(const std::string& path, const std::string& section, const std::string& key,
                const std::string& def = "<default>") {
    return GetProfileString(path, section, key, def, kBuffer);
}

// The parameter from must not be empty, since an empty text is found at every position and the
// loop would then not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. When "\n" becomes "\r\n", starting again at the
    // same place would find the LF just put in and replace it without end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Lines joined with "\n"; each test turns the breaks into what it needs.
const std::string kSkin = "; skin of the message box\n"
                          "Orphan=before any section\n"
                          "[MessageBox]\n"
                          "  Caption  =  Plain text  \n"
                          "Quoted = \"  blanks kept  \"\n"
                          "Single='x'\n"
                          "Mismatched=\"abc'\n"
                          "Lone=\"\n"
                          "Empty=\n"
                          "Dup=first\n"
                          "DUP=second\n"
                          "NoEquals\n"
                          ";Commented=1\n"
                          "\n"
                          "[messagebox]\n"
                          "Dup=other section\n"
                          "Later=only in the second copy\n"
                          "[ Padded Name ]\n"
                          "K=padded\n"
                          "[\xA5\x5D]\n" // a Big5 name whose trail byte is ']'
                          "X=trail bracket\n"
                          "[\xA4\x41]\n" // a Big5 name whose trail byte is 'A'
                          "Y=trail letter\n"
                          "[Last]\n"
                          "NoBreak=end";

// One lookup in kSkin. An expected value of "<default>" means that the lookup must miss.
struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
};

// Quotes are taken off only as a matching pair: 'x' gives x, while "abc' and a single " come back
// as they stand. "Later" misses because [messagebox] has the same name as [MessageBox] when case
// is ignored, and the search ends with the first of them. "Orphan" stands above the first header,
// so no section name reaches it, not even an empty one.
const ReadCase kReads[] = {
    {"MessageBox", "Caption", "Plain text"},
    {"MESSAGEBOX", "caption", "Plain text"}, // names ignore case
    {" MessageBox ", " Caption ", "Plain text"},
    {"MessageBox", "Quoted", "  blanks kept  "}, // quotes removed, inner blanks kept
    {"MessageBox", "Single", "x"},
    {"MessageBox", "Mismatched", "\"abc'"},
    {"MessageBox", "Lone", "\""},
    {"MessageBox", "Empty", ""}, // present but empty is not missing
    {"MessageBox", "Dup", "first"},
    {"MessageBox", "Later", "<default>"}, // only the first matching section is searched
    {"MessageBox", "NoEquals", "<default>"},
    {"MessageBox", ";Commented", "<default>"},
    {"MessageBox", "Commented", "<default>"},
    {"MessageBox", "Orphan", "<default>"},
    {"", "Orphan", "<default>"},
    {"Padded Name", "K", "padded"},
    {"\xA5\x5D", "X", "trail bracket"},
    {"\xA4\x61", "Y", "<default>"}, // trail bytes are not letters to fold
    {"\xA4\x41", "Y", "trail letter"},
    {"Last", "NoBreak", "end"},
    {"Missing", "Caption", "<default>"},
};

} // namespace

TEST(Profile, ReadsWithTheWindowsRulesWhateverTheLineBreaks) {
    TempDir dir;
    for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
        const std::string path = dir.File("skin.ini");
        // kSkin holds no CR of its own, so each round gives a file with one kind of break
        // throughout. Its last line has no break in any of them.
        WriteFile(path, ReplaceAll(kSkin, "\n", lineBreak));
        for (const ReadCase& c : kReads) {
            // The message tells the breaks apart by their characters: LF is the only one that
            // starts with '\n', and of the other two only CRLF has a second character before the
            // terminating zero.
            EXPECT_EQ(Get(path, c.section, c.key), c.expected)
                << "[" << c.section << "] " << c.key << " with break "
                << (lineBreak[0] == '\n' ? "LF"
                    : lineBreak[1]       ? "CRLF"
                                         : "CR");
        }
    }
}

// Leading blanks of the default stay, while blanks and tabs at its end go. The first case has no
// file at all; the second has the file and the section but not the key.
TEST(Profile, DefaultLosesTrailingBlanksAndMissingFileGivesIt) {
    TempDir dir;
    EXPECT_EQ(Get(dir.File("none.ini"), "S", "K", "  dflt \t "), "  dflt");
    WriteFile(dir.File("a.ini"), "[S]\nK=v\n");
    EXPECT_EQ(Get(dir.File("a.ini"), "S", "Other", "x  "), "x");
}

TEST(Profile, ValuesAreCutToTheBufferWithoutSplittingACharacter) {
    TempDir dir;
    const std::string path = dir.File("long.ini");
    const std::string ascii(600, 'a');
    // The 510 letters fill places 0 to 509, so the two-byte character takes places 510 and 511. A
    // cut at 511 bytes would keep its lead byte alone; the value has to end before it, at 510.
    const std::string big5 = std::string(510, 'b') + "\xA4\xA4" + "tail";
    WriteFile(path, "[S]\nAscii=" + ascii + "\nBig5=" + big5 + "\n");
    EXPECT_EQ(Get(path, "S", "Ascii"), ascii.substr(0, 511));
    EXPECT_EQ(Get(path, "S", "Big5"), big5.substr(0, 510));
    // A size of 4 leaves room for three bytes, and the default is cut in the same way as a value.
    // A size of 0 gives an empty text.
    EXPECT_EQ(GetProfileString(path, "S", "Ascii", "", 4), "aaa");
    EXPECT_EQ(GetProfileString(path, "S", "Missing", "defaults too", 4), "def");
    EXPECT_EQ(GetProfileString(path, "S", "Ascii", "", 0), "");
}

TEST(Profile, OddBytesAreOrdinaryText) {
    TempDir dir;
    const std::string path = dir.File("odd.ini");
    // The junk behind the closing ']' must not keep [S] from opening. The zero byte inside the
    // value of K is part of that value, and the lone 0x81 is a value although no second byte
    // follows it.
    const char bytes[] = "[S]\0junk\nK=a\0b\n\xFF\xFE=\x81\n[T]\nL=1"; // no final break
    // The length is passed because a plain C string would end at the first zero byte. The 1 taken
    // off is the zero that the compiler puts behind the literal.
    WriteFile(path, std::string(bytes, sizeof bytes - 1));
    EXPECT_EQ(Get(path, "S", "K"), std::string("a\0b", 3));
    EXPECT_EQ(Get(path, "S", "\xFF\xFE"), "\x81");
    EXPECT_EQ(Get(path, "T", "L"), "1");
}

// A reader that searched for LF from every line start would take hours here.
TEST(Profile, HugeFilesAreReadInOnePass) {
    TempDir dir;
    const std::string path = dir.File("huge.ini");
    std::string crOnly = "[S]\r";
    // Half a million lines with CR breaks and not one LF in the file. The wanted key comes last,
    // so both the read and the write have to pass over all the others.
    for (int i = 0; i < 500000; ++i)
        crOnly += "k" + std::to_string(i) + "=v\r";
    crOnly += "Wanted=found";
    WriteFile(path, crOnly);
    EXPECT_EQ(Get(path, "S", "Wanted"), "found");
    // The key is on the last line, which has no break, so this covers replacing a value at the
    // very end of a large file.
    EXPECT_TRUE(WriteProfileString(path, "S", "Wanted", "again"));
    EXPECT_EQ(Get(path, "S", "Wanted"), "again");

    // Here the size lies in a single line: of 20 MB only the first 511 bytes may come back.
    WriteFile(path, "[S]\nLong=" + std::string(20 * 1024 * 1024, 'x'));
    EXPECT_EQ(Get(path, "S", "Long").size(), 511u);
}

namespace {

// The field after is the whole file as it must stand once the write is done, breaks included, so a
// change to any other line shows up.
struct WriteCase {
    const char* name;
    const char* before; // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// A replaced line is written anew as key=value with the file's spelling of the key and its own
// break, so "  x = old  " becomes "x=new". An added line ends in CRLF whatever the file uses. It
// goes behind the section's last line that is not blank: in "[A]\nx=1\n\n[B]" the new z stands
// before the empty line. When the text ends without a break, a CRLF is put in first, or the new
// line would run on from the old one.
const WriteCase kWrites[] = {
    {"in place, other lines kept", "; top\r\n[A]\r\n  x = old  \r\n; note\r\n\r\n[B]\r\nx=b\r\n",
     "A", "x", "new", "; top\r\n[A]\r\nx=new\r\n; note\r\n\r\n[B]\r\nx=b\r\n"},
    {"in place keeps the key's spelling", "[A]\nKey=1\n", "a", "KEY", "2", "[A]\nKey=2\n"},
    {"only the first duplicate", "[A]\nk=1\nk=2\n[a]\nk=3\n", "A", "k", "9",
     "[A]\nk=9\nk=2\n[a]\nk=3\n"},
    {"LF file, new key after the section's last line", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3",
     "[A]\nx=1\nz=3\r\n\n[B]\ny=2\n"},
    {"new key into an empty section", "[A]\n[B]\n", "A", "z", "1", "[A]\nz=1\r\n[B]\n"},
    {"new key after a last line without break", "[A]\nx=1", "A", "z", "3", "[A]\nx=1\r\nz=3\r\n"},
    {"new section at the end", "[A]\nx=1\n", "N", "k", "v", "[A]\nx=1\n[N]\r\nk=v\r\n"},
    {"new section after a last line without break", "[A]\nx=1", "N", "k", "v",
     "[A]\nx=1\r\n[N]\r\nk=v\r\n"},
    {"new file", nullptr, "N", "k", "v", "[N]\r\nk=v\r\n"},
    {"CR-only file", "[A]\rx=1\r[B]\r", "B", "y", "2", "[A]\rx=1\r[B]\ry=2\r\n"},
    {"Big5 section name", "[\xA5\x5D]\nx=1\n", "\xA5\x5D", "x", "2", "[\xA5\x5D]\nx=2\n"},
    {"empty value", "[A]\nx=1\n", "A", "x", "", "[A]\nx=\n"},
};

} // namespace

TEST(Profile, WritesChangeOnlyWhatTheyMust) {
    for (const WriteCase& c : kWrites) {
        // A new folder for each row, so that the row without a before text really starts with no
        // file.
        TempDir dir;
        const std::string path = dir.File("w.ini");
        if (c.before) WriteFile(path, c.before);
        EXPECT_TRUE(WriteProfileString(path, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ReadFile(path), c.after) << c.name;
        // Reading the value back shows that the write put the key where a read looks for it. In
        // the row with the empty value, Get would return "<default>" if the key had been lost.
        EXPECT_EQ(Get(path, c.section, c.key), c.value) << c.name;
    }
}

TEST(Profile, DeletesAKeyOrASection) {
    TempDir dir;
    const std::string path = dir.File("d.ini");
    WriteFile(path, "[A]\nx=1\ny=2\n[B]\ny=2\n\n[C]\nz=3");
    EXPECT_TRUE(DeleteProfileKey(path, "a", "X"));
    EXPECT_EQ(ReadFile(path), "[A]\ny=2\n[B]\ny=2\n\n[C]\nz=3");
    // The section goes with everything up to the next header, including the empty line before [C].
    EXPECT_TRUE(DeleteProfileSection(path, "b"));
    EXPECT_EQ(ReadFile(path), "[A]\ny=2\n[C]\nz=3");
    // Deleting the only key leaves its header behind, so the section still exists, now empty.
    EXPECT_TRUE(DeleteProfileKey(path, "C", "z"));
    EXPECT_EQ(ReadFile(path), "[A]\ny=2\n[C]\n");

    // Deleting something that is not there counts as success. The text stays as it was, and a
    // missing file is not created for it.
    EXPECT_TRUE(DeleteProfileKey(path, "A", "missing"));
    EXPECT_TRUE(DeleteProfileSection(path, "missing"));
    EXPECT_EQ(ReadFile(path), "[A]\ny=2\n[C]\n");
    EXPECT_TRUE(DeleteProfileKey(dir.File("none.ini"), "A", "x"));
    EXPECT_FALSE(FileExists(dir.File("none.ini")));
}

TEST(Profile, RefusesWhatTheFileCouldNotHold) {
    TempDir dir;
    const std::string path = dir.File("r.ini");
    WriteFile(path, "[A]\nx=1\n");
    // Each row would read back as something else: a line break in a value or a section name starts
    // a new line, '=' in a key moves the place where the line is split, and a key that begins with
    // '[' or ';' looks like a header or a comment.
    const char* refused[]
                       [3] = {
                           {"A", "x", "two\nlines"}, {"A", "x", "cr\r"}, {"A\n[B]", "x", "1"},
                           {"A", "a=b", "1"},        {"A", "[x", "1"},   {"A", ";x", "1"},
                           {"A\xA5", "x", "1"}, // the lead byte would swallow the closing ']'
                       };
    for (const auto& r : refused) {
        EXPECT_FALSE(WriteProfileString(path, r[0], r[1], r[2])) << r[0] << "/" << r[1];
    }
    // Returning false is not enough: no row may have changed the file either.
    EXPECT_EQ(ReadFile(path), "[A]\nx=1\n");
}

TEST(Profile, SaveReplacesTheFileByRename) {
    TempDir dir;
    const std::string path = dir.File("atomic.ini");
    WriteFile(path, "[A]\nx=old\n");
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // The open descriptor stays bound to the old inode. After a rename it still reads the old
    // text, while a write into the same file would show through it.
    int oldFd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);

    ASSERT_TRUE(WriteProfileString(path, "A", "x", "new"));
    // The buffer is zeroed and pread gets one byte less than its size, so the text is terminated
    // for the string comparison.
    char buffer[64] = {};
    ASSERT_GT(pread(oldFd, buffer, sizeof buffer - 1, 0), 0);
    close(oldFd);
    // The old file was never written into: a reader holding it still sees it whole.
    EXPECT_STREQ(buffer, "[A]\nx=old\n");
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The old inode was still held by oldFd during the write, so its number could not be given to
    // the new file. Different numbers therefore mean a different file.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(ReadFile(path), "[A]\nx=new\n");
}

// A log's entry goes at the end of the very file (same inode, nothing rewritten) when its
// section is the file's last and the file ends in a line break; any other file is written as
// WriteProfileString writes it, so the entry never lands in another section.
TEST(Profile, LogEntriesAreAppendedWhereTheSectionEndsTheFile) {
    // The section is "Log" and the value "v" in all rows. The field inPlace says whether the entry
    // must be added to the existing file rather than saved through a new one.
    struct AppendCase {
        const char* name;
        const char* before; // nullptr: no file
        const char* key;
        const char* after;
        bool inPlace;
    };
    const AppendCase cases[] = {
        {"last section", "[Other]\r\na=1\r\n[Log]\r\nt1=x\r\n", "t2",
         "[Other]\r\na=1\r\n[Log]\r\nt1=x\r\nt2=v\r\n", true},
        {"last section, LF and blank lines", "[log]\nt1=x\n\n", "t2", "[log]\nt1=x\n\nt2=v\r\n",
         true},
        {"section followed by another", "[Log]\r\nt1=x\r\n[Other]\r\na=1\r\n", "t2",
         "[Log]\r\nt1=x\r\nt2=v\r\n[Other]\r\na=1\r\n", false},
        {"no line break at the end", "[Log]\r\nt1=x", "t2", "[Log]\r\nt1=x\r\nt2=v\r\n", false},
        {"key there already", "[Log]\r\nt2=old\r\n", "t2", "[Log]\r\nt2=v\r\n", false},
        {"no section", "[Other]\r\na=1\r\n", "t2", "[Other]\r\na=1\r\n[Log]\r\nt2=v\r\n", false},
        {"no file", nullptr, "t2", "[Log]\r\nt2=v\r\n", false},
    };
    for (const AppendCase& c : cases) {
        TempDir dir;
        const std::string path = dir.File("log.ini");
        struct stat before {};
        if (c.before) {
            WriteFile(path, c.before);
            ASSERT_EQ(stat(path.c_str(), &before), 0);
        }
        EXPECT_TRUE(AppendProfileString(path, "Log", c.key, "v")) << c.name;
        EXPECT_EQ(ReadFile(path), c.after) << c.name;
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        // A save by rename gives the path a new inode, so the same number before and after means
        // the file itself was extended. Where there was no file, c.before makes the left side
        // false and the zeroed st_ino is not compared.
        EXPECT_EQ(c.before && before.st_ino == after.st_ino, c.inPlace) << c.name;
    }
    // This file meets the conditions for appending in place, so the names and values that could
    // not be read back must be refused on that short way too.
    TempDir dir;
    WriteFile(dir.File("log.ini"), "[Log]\n");
    EXPECT_FALSE(AppendProfileString(dir.File("log.ini"), "Log", "a=b", "v"));
    EXPECT_FALSE(AppendProfileString(dir.File("log.ini"), "Log", "k", "two\nlines"));
    EXPECT_EQ(ReadFile(dir.File("log.ini")), "[Log]\n");
}

TEST(Profile, FailedWritesLeaveTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("keep.ini");
    WriteFile(path, "[A]\nx=1\n");

    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0); // no temporary file can be made beside it
    // Permission bits do not hold back root, so the writes run without privileges. The returned
    // text names the first write that wrongly succeeded; empty means both were refused.
    EXPECT_EQ(RunWithoutPrivileges([&] {
                  if (WriteProfileString(path, "A", "x", "2"))
                      return "written in a read-only folder";
                  if (WriteProfileString(dir.File("new.ini"), "A", "x", "2")) {
                      return "created in a read-only folder";
                  }
                  return "";
              }),
              "");
    EXPECT_EQ(ReadFile(path), "[A]\nx=1\n");
    EXPECT_FALSE(FileExists(dir.File("new.ini")));

    // Exists but cannot be read: never replaced by a fresh file, though the folder allows it.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    // Mode 0200 lets the owner write but not read. A rename needs rights on the folder, not on the
    // file it replaces, so the failed read is what has to stop this write.
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    EXPECT_EQ(RunWithoutPrivileges([&] {
                  return WriteProfileString(path, "A", "y", "2") ? "an unreadable file replaced"
                                                                 : "";
              }),
              "");
    // Reading is allowed again first, or the check below could not open the file when the tests do
    // not run as root.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadFile(path), "[A]\nx=1\n");
}

// A write that fails half-way (here: the file size limit of the process, which binds root as
// well) leaves the old file as it was.
TEST(Profile, AWriteThatFailsHalfWayLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("limit.ini");
    WriteFile(path, "[A]\nx=1\n");
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write that passes the limit fail
    // with an error instead, so this has to come before the limit is lowered.
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down. With the hard limit untouched, the process may raise it again
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = WriteProfileString(path, "A", "x", std::string(10000, 'y'));
    // The limit is lifted before the signal's handler comes back, so no write can meet the limit
    // with the deadly default in force. Both are restored before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path), "[A]\nx=1\n");
}

// A writer killed at arbitrary moments leaves one of the two versions whole, never a mix.
TEST(Profile, AKilledWriterLeavesTheOldOrTheNewFile) {
    TempDir dir;
    const std::string path = dir.File("killed.ini");
    // The values differ in letter and in length, so a file that is mixed or cut short matches
    // neither version.
    const std::string a(200000, 'a'), b(100000, 'b');
    EXPECT_EQ(KillWriterAtRandomMoments(
                  path, [&] { WriteProfileString(path, "S", "K", a); },
                  [&] { WriteProfileString(path, "S", "K", b); }),
              "");
}

// Each write reads the whole file and saves it again with one more key. If two of them overlapped,
// the later save would drop the other thread's key.
TEST(Profile, WritersOnTwoThreadsLoseNothing) {
    TempDir dir;
    const std::string path = dir.File("threads.ini");
    constexpr int kPerThread = 60;
    auto writer = [&](const std::string& prefix) {
        for (int i = 0; i < kPerThread; ++i) {
            WriteProfileString(path, "Both", prefix + std::to_string(i), std::to_string(i));
        }
    };
    // The prefixes keep the keys apart, a0 to a59 and b0 to b59, so all 120 must be found
    // afterwards. They must also share one section: Get searches only the first [Both], and keys
    // in a second one would count as lost.
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    for (int i = 0; i < kPerThread; ++i) {
        EXPECT_EQ(Get(path, "Both", "a" + std::to_string(i)), std::to_string(i));
        EXPECT_EQ(Get(path, "Both", "b" + std::to_string(i)), std::to_string(i));
    }
}
