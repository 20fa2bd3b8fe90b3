/*
 * Puts the file helpers through real files in a TempDir created by each test that writes. Contents
 * go out through WriteFileAtomically and come back through ReadWholeFile or WholeFile, so a fault
 * on either side shows as a mismatch. The failure cases also look at what stays behind: the old
 * contents, the number of directory entries, the cleared output string. One test lowers a limit of
 * the whole process and has to restore it before it goes on. The temp folder is checked by its
 * owner and mode.
 */
#include "platform/core/files.h"
#include "platform/core/whole_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testsupport::TempDir;

TEST(Files, AtomicWriteReplacesByRenameSoOpenReadersKeepTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("store.dat");
    ASSERT_TRUE(WriteFileAtomically(path, "old contents"));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);

    // This descriptor holds on to the old file itself, not its name. A write in place would show
    // the new bytes through it.
    int reader = open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    // The length is given because the text holds a zero byte: 3 + 1 + 5 = 9 bytes, where a plain C
    // string would stop after "new".
    ASSERT_TRUE(WriteFileAtomically(path, std::string("new\0bytes", 9)));

    char buffer[32] = {};
    // The buffer has room for 32 bytes, so getting exactly 12 shows the old file whole with
    // nothing added.
    ASSERT_EQ(read(reader, buffer, sizeof buffer), 12);
    EXPECT_EQ(std::string(buffer, 12), "old contents");
    close(reader);

    std::string now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(now, std::string("new\0bytes", 9));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the mode survives the replacement
}

TEST(Files, AFailedAtomicWriteLeavesTheOldFileAndNoDebris) {
    TempDir dir;
    const std::string path = dir.File("profile.ini");
    ASSERT_TRUE(WriteFileAtomically(path, "kept"));

    // A file-size limit makes the write of the new bytes fail, even for root.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit tiny = saved;
    // Eight bytes lie between the 4 of "kept" and the 25 of the replacement. Only the soft limit
    // drops, so it can be raised again without privilege.
    tiny.rlim_cur = 8;
    // The default action of SIGXFSZ ends the process; ignored, it lets the write return an error
    // instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    bool written = WriteFileAtomically(path, "a much longer replacement");
    // Restored before the first expectation, since the limit would also cut a test log written to
    // a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    std::string now;
    ASSERT_TRUE(ReadWholeFile(path, now));
    EXPECT_EQ(now, "kept");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1); // no temporary file left behind
}

TEST(Files, AFailedAtomicWriteIntoAMissingFolderReportsFailure) {
    TempDir dir;
    EXPECT_FALSE(WriteFileAtomically(dir.File("missing/file"), "x"));
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(dir.File("missing/file"), bytes));
}

// Read whole whatever its size tells: files of every size around the read sizes, and files that
// tell none (those of /proc) read as they come.
TEST(Files, ReadWholeFileReadsEveryByteWhateverTheSizeTells) {
    TempDir dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                   std::size_t{65536}, std::size_t{65537}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // The i / 251 term keeps blocks from looking alike: byte 65536 is 261 mod 256 = 5 where
        // byte 0 is 0, so a chunk read twice or out of place is noticed.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        ASSERT_TRUE(WriteFileAtomically(dir.File("f"), bytes));
        // Old text in the string must be replaced, not appended to; for size 0 it must end up
        // empty.
        std::string read = "stale";
        ASSERT_TRUE(ReadWholeFile(dir.File("f"), read));
        EXPECT_TRUE(read == bytes);
        const WholeFile whole(dir.File("f"));
        // An empty file still counts as read, so IsRead, not Size, tells it from a missing one.
        ASSERT_TRUE(whole.IsRead());
        ASSERT_EQ(whole.Size(), size);
        EXPECT_TRUE(
            std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(whole.Data())));
    }
    const WholeFile missing(dir.File("missing"));
    EXPECT_FALSE(missing.IsRead());
    EXPECT_EQ(missing.Data(), nullptr);
    EXPECT_EQ(missing.Size(), 0u);
    std::string read = "stale";
    EXPECT_FALSE(ReadWholeFile(dir.File("missing"), read));
    EXPECT_EQ(read, "");
    std::string status;
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", status));
    EXPECT_EQ(status.compare(0, 5, "Name:"), 0);
    EXPECT_NE(status.find("VmRSS:"), std::string::npos); // past the first lines too
    std::string maps;
    ASSERT_TRUE(ReadWholeFile("/proc/self/maps", maps)); // often more than one chunk
    EXPECT_EQ(maps.back(), '\n');
}

TEST(Files, TheTempFolderIsPrivateToThisUser) {
    std::string temp = GetTempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    struct stat st;
    // The slash is cut off because lstat follows a symbolic link named with one; without it a link
    // in place of the folder fails the S_ISDIR check.
    ASSERT_EQ(lstat(temp.substr(0, temp.size() - 1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(GetTempPath(), temp);
}
