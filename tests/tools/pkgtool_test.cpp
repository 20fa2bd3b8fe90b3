/*
 * Runs the pkgtool program as a child process and judges it by its exit status, its two output
 * streams and the files it leaves. Each test builds its input in a temporary folder, packs it or
 * writes a ready-made archive there, and then lists and extracts. Expected listings are computed
 * from the input itself, with sizes and checksums worked out in the test. Failures are held to a
 * fixed form: a status of 1 or 2, one line of error and no normal output.
 */
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// The status stays -1 when the tool did not end by itself, for example when a signal killed it.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// The child wrote through the same open file and so moved the shared position; without the rewind
// nothing would be read. Takes over the file and closes it, which also deletes it, as it came from
// tmpfile.
std::string ReadBack(FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n;
    // Appending by count keeps zero bytes in the output.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Runs pkgtool in the folder with the arguments, capturing its output and errors.
ToolRun Pkgtool(const TempDir& dir, const std::vector<std::string>& args) {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    const std::string tool = std::string(bin ? bin : ".") + "/pkgtool";
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        // Changing folder only in the child lets relative arguments land in the test's folder
        // while the test program stays where it is.
        if (chdir(dir.Path().c_str()) != 0) _exit(126);
        // The array only points into the tool and args strings, which stay alive until execv;
        // execv also needs the null pointer at the end.
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(tool.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffered output
        // that the child inherited from the test program.
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    // The output is complete only once the child has ended, so the wait comes before reading back.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBack(out);
    run.err = ReadBack(err);
    return run;
}

// Counts line feeds, so a last line without one is not counted: "a\nb" gives 1.
int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// Eight digits and the closing zero fill the nine bytes exactly; 0x1f becomes "0000001f".
std::string Hex8(std::uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

TEST(PkgtoolTest, CreateListExtractRoundTrip) {
    TempDir dir;
    const std::string src = dir.File("res");
    std::map<std::string, std::string> files; // member name -> content
    std::string binary;
    // Makes 300000 varied but repeatable bytes: the unsigned product wraps at 32 bits and its top
    // byte is kept, giving 00, 9E, 3C for i = 0, 1, 2.
    for (int i = 0; i < 300000; ++i)
        binary += static_cast<char>((i * 2654435761u) >> 24);
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    files["Qinvar16.ini"] = "[System]\r\nHtmlFormat=format.htm\r\n";
    files["skins/main/button.bmp"] = binary;
    files["skins/bytes.bin"] = allBytes;
    files["sounds/empty.wav"] = "";
    files["music/1.mid"] = std::string(5000, 'M');
    files["nested.zip"] = "stored as it is";
    files["a/b/c/d/deep.txt"] = "deep";
    ASSERT_EQ(mkdir(src.c_str(), 0755), 0);
    // mkdir makes one level at a time, so parents stand before their children. The empty folder is
    // in no expected listing, so it must not turn into a member.
    for (const char* folder : {"skins", "skins/main", "sounds", "music", "a", "a/b", "a/b/c",
                               "a/b/c/d", "empty-folder"}) {
        ASSERT_EQ(mkdir((src + "/" + folder).c_str(), 0755), 0);
    }
    for (const auto& [name, content] : files)
        WriteFile(src + "/" + name, content);

    const std::string archive = dir.File("Qinvar16.pkg");
    ToolRun created = Pkgtool(dir, {"create", archive, src});
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.err, "");

    ToolRun listed = Pkgtool(dir, {"list", archive});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::string expected; // std::map keeps the names in sorted byte order
    // Each line is name, size and checksum, parted by tabs. Byte order puts capitals first, so
    // Qinvar16.ini leads.
    for (const auto& [name, content] : files) {
        expected +=
            name + "\t" + std::to_string(content.size()) + "\t" + Hex8(Crc32(content)) + "\n";
    }
    EXPECT_EQ(listed.out, expected);

    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        const std::string out = dir.File("extracted");
        ToolRun extracted = Pkgtool(dir, {"extract", archive, name, out});
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_EQ(ReadFile(out), content);
        // Removed so that the next extraction cannot pass on the file left by this one.
        unlink(out.c_str());
    }

    // The same folder packs to the same bytes.
    const std::string again = dir.File("again.pkg");
    ASSERT_EQ(Pkgtool(dir, {"create", again, src}).status, 0);
    EXPECT_EQ(ReadFile(again), ReadFile(archive));
}

TEST(PkgtoolTest, ArchiveInsideItsFolderDoesNotHoldItself) {
    TempDir dir;
    WriteFile(dir.File("a.txt"), "A");
    const std::string archive = dir.File("self.pkg");
    // The archive is written into the very folder being packed, yet only a.txt may be listed.
    ASSERT_EQ(Pkgtool(dir, {"create", archive, dir.Path()}).status, 0);
    ToolRun listed = Pkgtool(dir, {"list", archive});
    EXPECT_EQ(listed.out, "a.txt\t1\t" + Hex8(Crc32("A")) + "\n");
}

TEST(PkgtoolTest, Failures) {
    TempDir dir;
    ZipFixtureMember bad("bad.bin", std::string(10000, 'q'));
    // Flipping one bit makes sure that the stored checksum cannot match the data.
    bad.crc = Crc32(bad.data) ^ 0x10;
    const std::string archive = dir.File("bad.pkg");
    WriteFile(archive, BuildZipFixture({bad, {"good.txt", "good"}}));
    WriteFile(dir.File("plain.txt"), "no package at all");
    ASSERT_EQ(mkdir(dir.File("empty").c_str(), 0755), 0);

    // Status 1 stands for an operation that failed, 2 for a command line that is incomplete or
    // unknown.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"extract", archive, "bad.bin", dir.File("bad.out")}, 1},
        {{"extract", archive, "missing.txt", dir.File("missing.out")}, 1},
        {{"extract", archive, "GOOD.TXT", dir.File("case.out")}, 1}, // names are exact
        {{"extract", dir.File("none.pkg"), "good.txt", dir.File("x.out")}, 1},
        {{"extract", archive, "good.txt", dir.File("no/such/folder/x.out")}, 1},
        {{"list", dir.File("none.pkg")}, 1},
        {{"list", dir.File("plain.txt")}, 1},
        {{"create", dir.File("new.pkg"), dir.File("no-such-folder")}, 1},
        {{"create", dir.File("new.pkg"), dir.File("empty")}, 1},
        {{"create", dir.File("no/such/folder/new.pkg"), dir.Path()}, 1},
        {{}, 2},
        {{"list"}, 2},
        {{"unpack", archive}, 2},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        ToolRun run = Pkgtool(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // A failed extract or create must not leave its target behind; two of the cases above aim at
    // new.pkg.
    EXPECT_FALSE(FileExists(dir.File("bad.out")));
    EXPECT_FALSE(FileExists(dir.File("new.pkg")));

    ToolRun good = Pkgtool(dir, {"extract", archive, "good.txt", "relative.out"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(ReadFile(dir.File("relative.out")), "good");
    // The listing shows what the directory says, damaged data or not.
    ToolRun listed = Pkgtool(dir, {"list", archive});
    EXPECT_EQ(listed.status, 0);
    // The altered checksum is expected, so the listing prints the stored value and does not
    // compute one.
    EXPECT_EQ(listed.out, "bad.bin\t10000\t" + Hex8(bad.crc.value()) + "\ngood.txt\t4\t" +
                              Hex8(Crc32("good")) + "\n");
}

} // namespace
