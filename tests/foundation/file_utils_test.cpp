/*
 * Checks one string helper and two folder helpers of the platform layer. The path splitter is fed
 * plain strings, while the folder maker and the lister work on real trees built in a TempDir,
 * because their answers depend on links, pipes and file kinds. The folder maker answers with a
 * code: 0 for failure or an empty path, 1 when nothing had to be made, 2 when something was made.
 * The lister appends paths to the caller's vector and returns how many it added.
 */
#include "foundation/file_utils.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// stat follows links, so a link to a folder counts as a folder, while a dangling link fails and
// gives false.
bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(FileUtilsTest, GetFileNamePart) {
    // The last separator of either kind decides, so a/b\btn.bmp is cut at the backslash. A path
    // that ends in a separator has an empty name.
    const std::pair<std::string, std::string> cases[] = {
        {"btn.bmp", "btn.bmp"},
        {"a\\btn.bmp", "btn.bmp"},
        {"a/b/btn.bmp", "btn.bmp"},
        {"a\\b/c\\btn.bmp", "btn.bmp"},
        {"a/b\\btn.bmp", "btn.bmp"},
        {"folder/", ""},
        {"", ""},
        {"\xA5\x5C.bmp", "\xA5\x5C.bmp"}, // 功.bmp: the trail byte 0x5C is no separator
        {"skins\\\xA5\x5C\xB3\x5C.bmp", "\xA5\x5C\xB3\x5C.bmp"}, // 功許.bmp in a folder
        {"\xA5\x5C\\x.bmp", "x.bmp"}, // a real separator after a Big5 character
        {std::string(300, 'p') + "/long.bmp", "long.bmp"},
    };
    for (const auto& [path, part] : cases)
        EXPECT_EQ(GetFileNamePart(path), part) << path;
}

TEST(FileUtilsTest, CreateDirectories) {
    TempDir dir;
    const std::string base = dir.Path(); // ends with '/'
    EXPECT_EQ(CreateDirectories(""), 0);
    // A path without a leading slash gives 1, yet no folder appears in the working directory.
    EXPECT_EQ(CreateDirectories("relative/path"), 1);
    EXPECT_FALSE(IsFolder("relative"));
    EXPECT_EQ(CreateDirectories(base), 1);
    // 2 is a code and no count of levels: two folders are made here, one for A/B/C/ below, and
    // both give 2.
    EXPECT_EQ(CreateDirectories(base + "A/B"), 2);
    EXPECT_TRUE(IsFolder(base + "A/B"));
    EXPECT_EQ(CreateDirectories(base + "A/B/"), 1);
    EXPECT_EQ(CreateDirectories(base + "A/B/C/"), 2); // only the last level was missing
    // The empty level between the two slashes is skipped, so D lands directly in A.
    EXPECT_EQ(CreateDirectories(base + "A//D"), 2);
    EXPECT_TRUE(IsFolder(base + "A/D"));
    // The kernel refuses new folders in /proc whatever the user's rights, so this fails for root
    // too.
    EXPECT_EQ(CreateDirectories("/proc/no/such/place"), 0);
}

// A level exists only when it is a folder: whatever else stands there ends the walk with 0,
// and nothing is made below it.
TEST(FileUtilsTest, CreateDirectoriesOverLevelThatIsNoFolder) {
    TempDir dir;
    const std::string base = dir.Path();
    WriteFile(base + "file", "x");
    // mkdir on a dangling link reports that the name exists, so that answer alone does not prove a
    // folder is there.
    ASSERT_EQ(symlink((base + "nowhere").c_str(), (base + "dangling").c_str()), 0);
    ASSERT_EQ(symlink((base + "file").c_str(), (base + "to_file").c_str()), 0);
    ASSERT_EQ(mkfifo((base + "pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((base + "real").c_str(), 0755), 0);
    ASSERT_EQ(symlink((base + "real").c_str(), (base + "to_folder").c_str()), 0);
    const struct {
        std::string path;
        int result;
    } cases[] = {
        {"file/sub", 0},    {"file", 0},     {"dangling/sub", 0}, {"dangling", 0},
        {"to_file/sub", 0}, {"pipe/sub", 0}, {"to_folder", 1},    {"to_folder/sub", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateDirectories(base + c.path), c.result) << c.path;
        if (c.result == 0) {
            EXPECT_FALSE(IsFolder(base + c.path)) << c.path;
        } else {
            EXPECT_TRUE(IsFolder(base + c.path)) << c.path;
        }
    }
    EXPECT_FALSE(IsFolder(base + "nowhere")); // the dangling link's target was not made
}

TEST(FileUtilsTest, ListFilesByExtension) {
    TempDir dir;
    const std::string base = dir.Path();
    ASSERT_EQ(mkdir((base + "sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((base + "sub/deeper").c_str(), 0755), 0);
    WriteFile(base + "b.BMP", "");
    WriteFile(base + "a.bmp", "");
    WriteFile(base + "c.jpg", "");
    WriteFile(base + "notes.txt", "");
    WriteFile(base + "bmp", ""); // no extension: ".bmp" does not match
    WriteFile(base + "sub/d.bmp", "");
    WriteFile(base + "sub/deeper/e.Jpg", "");
    // A link back to the top would loop forever if it were followed.
    ASSERT_EQ(symlink(base.c_str(), (base + "sub/loop").c_str()), 0);
    ASSERT_EQ(symlink((base + "a.bmp").c_str(), (base + "sub/link.bmp").c_str()), 0);

    // The entry already present shows that results are appended and not counted. The names come
    // back sorted although b.BMP was created before a.bmp, and nothing below sub is listed without
    // recursion.
    std::vector<std::string> list = {"already there"};
    EXPECT_EQ(ListFilesByExtension(list, base, ".bmp;.jpg", false), 3);
    EXPECT_EQ(list, (std::vector<std::string>{"already there", base + "a.bmp", base + "b.BMP",
                                              base + "c.jpg"}));

    list.clear();
    const std::string noSlash = base.substr(0, base.size() - 1);
    // Case is ignored and the empty items in the extension list match nothing, so notes.txt and
    // bmp stay out. The folder's missing slash is added to the results. The linked file counts as
    // the sixth entry, though the linked folder is not entered.
    EXPECT_EQ(ListFilesByExtension(list, noSlash, ".BMP;;.jpg;", true), 6);
    EXPECT_EQ(list, (std::vector<std::string>{base + "a.bmp", base + "b.BMP", base + "c.jpg",
                                              base + "sub/d.bmp", base + "sub/deeper/e.Jpg",
                                              base + "sub/link.bmp"}));

    list.clear();
    EXPECT_EQ(ListFilesByExtension(list, base + "missing", ".bmp", true), 0);
    EXPECT_TRUE(list.empty());
}

} // namespace
