/*
 * Runs CPack and CPackEx against a small zip package that is built anew for each test. The suite
 * first redirects the process-wide temporary folder, then each test gives the pack a sub-folder of
 * its own, opens the package and asks for members by name. GetFile answers with the path of an
 * extracted copy, so the tests compare that path, the bytes behind it and the listing of the
 * sub-folder. On failure CPack answers with an empty string, while CPackEx hands back the request
 * or a path in a fallback folder.
 */
#include "foundation/pack.h"
#include "platform/core/files.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace testsupport;

namespace {

// A folder that cannot be opened gives an empty set, so an absent sub-folder and an empty one look
// the same to callers. The set also makes comparisons independent of readdir's order.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

// The package lies in dir_ while extracted copies go to folder_ below runtime_, so Copies() never
// counts the package itself.
class PackTest : public ::testing::Test {
protected:
    // The private temporary folder is fixed for the process at its first use: point it into a
    // folder of this suite before any package asks for it.
    static void SetUpTestSuite() {
        const char* base = std::getenv("TMPDIR");
        runtime_ = std::string(base && *base ? base : "/tmp") + "/qinvar-pack-XXXXXX";
        // mkdtemp overwrites the six X characters in the string's own buffer, so from here on
        // runtime_ holds the real folder name. The assertion stops the setup before an unusable
        // path reaches the environment.
        ASSERT_NE(mkdtemp(runtime_.data()), nullptr);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        // This call is also the first use that fixes the folder, so it must follow setenv. The
        // trailing slash matters: tests append names to the result directly.
        ASSERT_EQ(platform::GetTempPath(), runtime_ + "/qinvar16/");
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(runtime_, ec);
    }

    void SetUp() override {
        // Each test gets its own sub-folder, named after it.
        sub_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = platform::GetTempPath() + sub_ + "/";
        // "evil.bmp" is an ordinary member that requests with folder parts should reach. The last
        // two members carry a path in their stored name, and no request may extract them.
        std::vector<ZipFixtureMember> members = {
            {"btn.bmp", "button bitmap"},
            {"1.mid", "music", 0},
            {"Qinvar16.ini", "[Skin]\r\n"},
            {"\xA5\x5C.bmp", "big5 trail 5C"},
            {"evil.bmp", "harmless"},
            {"../escape.bmp", "must never land outside"},
            {"/abs.bmp", "must never land at the root"},
        };
        // The CRC is overwritten after construction, so the member can be found by name but fails
        // its check on extraction.
        ZipFixtureMember damaged("bad.bmp", std::string(5000, 'b'));
        damaged.crc = 1;
        members.push_back(damaged);
        package_ = dir_.File("Qinvar16.pkg");
        WriteFile(package_, BuildZipFixture(members));
    }

    std::set<std::string> Copies() const { return FilesIn(folder_); }

    static std::string runtime_;
    TempDir dir_;
    std::string package_;
    std::string sub_;
    std::string folder_;
};

std::string PackTest::runtime_;

TEST_F(PackTest, SameNameTwiceExtractsOnce) {
    CPack pack;
    pack.SetTempFolder(sub_);
    ASSERT_TRUE(pack.Open(package_));
    const std::string path = pack.GetFile("btn.bmp");
    ASSERT_FALSE(path.empty());
    // rfind with position 0 can match only at the start, which makes it a "starts with" test.
    // Generated names have the form qx....tmp inside the sub-folder.
    EXPECT_EQ(path.rfind(folder_ + "qx", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
    EXPECT_EQ(ReadFile(path), "button bitmap");
    EXPECT_TRUE(pack.IsCached("btn.bmp"));

    WriteFile(path, "changed since"); // a second extraction would undo this
    EXPECT_EQ(pack.GetFile("btn.bmp"), path);
    EXPECT_EQ(ReadFile(path), "changed since");
    EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(PackTest, DeletedCopyIsExtractedAgain) {
    CPack pack;
    pack.SetTempFolder(sub_);
    ASSERT_TRUE(pack.Open(package_));
    const std::string first = pack.GetFile("btn.bmp");
    // The copy disappears behind the pack's back. A remembered path alone is therefore not enough
    // for an answer; the file must still exist.
    ASSERT_EQ(unlink(first.c_str()), 0);
    const std::string second = pack.GetFile("btn.bmp");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(ReadFile(second), "button bitmap");
    EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(PackTest, FolderPartIsIgnored) {
    CPack pack;
    pack.SetTempFolder(sub_);
    ASSERT_TRUE(pack.Open(package_));
    // The first request creates the copy. "b\btn.bmp" and "c/d/btn.bmp" shorten to the same
    // "btn.bmp", with either separator, and must return that very path.
    const std::string a = pack.GetFile("a\\btn.bmp");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(pack.GetFile("b\\btn.bmp"), a);
    EXPECT_EQ(pack.GetFile("c/d/btn.bmp"), a);
    EXPECT_EQ(pack.GetFile("BTN.BMP").empty(), false); // another key, the same member
    EXPECT_EQ(ReadFile(a), "button bitmap");

    // A Big5 name whose trail byte is 0x5C is one file-name part.
    const std::string big5 = pack.GetFile("skins\\\xA5\x5C.bmp", true);
    // Splitting at the 5C byte would have left ".bmp", which is no member, and the answer would
    // have been empty.
    EXPECT_EQ(big5, folder_ + "\xA5\x5C.bmp");
    EXPECT_EQ(ReadFile(big5), "big5 trail 5C");
    EXPECT_TRUE(pack.IsCached("\xA5\x5C.bmp"));
}

TEST_F(PackTest, KeepNameUsesTheMembersName) {
    CPack pack;
    pack.SetTempFolder(sub_);
    ASSERT_TRUE(pack.Open(package_));
    // The second argument asks for the member's own file name in place of a generated qx name.
    const std::string path = pack.GetFile("1.mid", true);
    EXPECT_EQ(path, folder_ + "1.mid");
    EXPECT_EQ(ReadFile(path), "music");
    EXPECT_EQ(Copies(), std::set<std::string>{"1.mid"});
    // The copy made by another program run is replaced, not trusted.
    pack.Close();
    // Written after Close, because Close deletes the pack's copies. The reopened pack then finds a
    // file under the wanted name that it did not make.
    WriteFile(path, "stale");
    ASSERT_TRUE(pack.Open(package_));
    EXPECT_EQ(pack.GetFile("1.mid", true), path);
    EXPECT_EQ(ReadFile(path), "music");
}

TEST_F(PackTest, DefaultTempFolder) {
    CPack pack;
    // Without SetTempFolder the copies go to "Holmark/" below the temporary folder, so folder_ and
    // Copies() play no part here.
    ASSERT_TRUE(pack.Open(package_));
    const std::string path = pack.GetFile("Qinvar16.ini");
    EXPECT_EQ(path.rfind(platform::GetTempPath() + "Holmark/qx", 0), 0u) << path;
    pack.Close();
    EXPECT_FALSE(FileExists(path));
}

TEST_F(PackTest, FailedRequestsLeaveNothing) {
    CPack pack;
    pack.SetTempFolder(sub_);
    ASSERT_TRUE(pack.Open(package_));
    EXPECT_EQ(pack.GetFile("missing.bmp"), "");
    EXPECT_EQ(pack.GetFile("bad.bmp"), ""); // damaged: its CRC-32 does not match
    // With the kept name a partly written "bad.bmp" would be visible under its real name; the
    // empty listing at the end rules that out.
    EXPECT_EQ(pack.GetFile("bad.bmp", true), "");
    EXPECT_FALSE(pack.IsCached("bad.bmp"));
    EXPECT_EQ(pack.GetFile(std::string(256, 'x')), "");
    EXPECT_TRUE(Copies().empty());
}

TEST_F(PackTest, NamesNeverLeadOutOfTheTempFolder) {
    CPack pack;
    pack.SetTempFolder(sub_);
    ASSERT_TRUE(pack.Open(package_));
    ASSERT_FALSE(pack.GetFile("btn.bmp").empty()); // makes the sub-folder
    const std::string parent = platform::GetTempPath();
    // Taken after the first extraction, so the sub-folder is already in the listing and the
    // comparison at the end shows only stray files.
    const std::set<std::string> before = FilesIn(parent);
    // All four requests shorten to "evil.bmp". Both naming modes are tried because the kept name
    // becomes part of the path on disk.
    for (const char* name : {"../evil.bmp", "/evil.bmp", "x/../../evil.bmp", "..\\..\\evil.bmp"}) {
        for (bool keep : {false, true}) {
            SCOPED_TRACE(name);
            const std::string path = pack.GetFile(name, keep);
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.rfind(folder_, 0), 0u) << path;
            // folder_ ends in a slash and the search starts right after it, so any further slash
            // would mean a nested path.
            EXPECT_EQ(path.find('/', folder_.size()), std::string::npos) << path;
            EXPECT_EQ(ReadFile(path), "harmless");
        }
    }
    // The first four end in a dot name and the next two leave no name at all. "escape.bmp" and
    // "abs.bmp" would match only if the stored member names were shortened like the requests.
    for (const char* name : {"..", ".", "a/..", "a\\.", "", "../", "escape.bmp", "abs.bmp"}) {
        for (bool keep : {false, true}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(pack.GetFile(name, keep), "");
        }
    }
    EXPECT_EQ(FilesIn(parent), before);
    EXPECT_FALSE(FileExists(dir_.Path() + "escape.bmp"));
    // This is where folder_ + "../escape.bmp" would resolve to.
    EXPECT_FALSE(FileExists(parent + "escape.bmp"));
    EXPECT_FALSE(FileExists("/abs.bmp"));
}

TEST_F(PackTest, OpenIsRefusedUntilClosed) {
    CPack pack;
    pack.SetTempFolder(sub_);
    ASSERT_TRUE(pack.Open(package_));
    EXPECT_FALSE(pack.Open(package_));
    EXPECT_FALSE(pack.GetFile("btn.bmp").empty()); // still open as before
    pack.Close();
    // A failed Open still leaves the object in a state that needs Close: the next Open fails
    // although its package is good.
    EXPECT_FALSE(pack.Open(dir_.File("missing.pkg")));
    EXPECT_FALSE(pack.Open(package_)); // the failed open must be closed too
    EXPECT_EQ(pack.GetFile("btn.bmp"), "");
    pack.Close();
    EXPECT_TRUE(pack.Open(package_));
}

TEST_F(PackTest, CloseAndDestructionDeleteTheCopies) {
    {
        CPackEx pack;
        pack.SetTempFolder(sub_);
        ASSERT_TRUE(pack.Open(package_, ""));
        pack.GetFile("btn.bmp");
        pack.GetFile("1.mid", true);
        pack.GetFile("Qinvar16.ini");
        // Two generated names and the kept "1.mid" make three files.
        EXPECT_EQ(Copies().size(), 3u);
        pack.Close();
        EXPECT_TRUE(Copies().empty());
        EXPECT_FALSE(pack.IsCached("btn.bmp"));
        // Opened again so that the destructor, at the end of this block, has a copy to delete
        // without a Close.
        ASSERT_TRUE(pack.Open(package_, ""));
        pack.GetFile("btn.bmp");
        EXPECT_EQ(Copies().size(), 1u);
    }
    EXPECT_TRUE(Copies().empty());
}

TEST_F(PackTest, FallbackFolder) {
    // With no package, the whole request, folder part included, is appended to the fallback
    // folder, and a separator is added only if the folder lacks one: "/game/Pack" and "sub\x.bmp"
    // give "/game/Pack/sub\x.bmp". With a package open the fallback folder is not used: a missing
    // or damaged member returns the request unchanged.
    struct Case {
        const char* package;
        const char* fallback;
        bool opened;
        const char* request;
        const char* answer;
    } cases[] = {
        {"missing", "/game/Pack", true, "btn.bmp", "/game/Pack/btn.bmp"},
        {"missing", "/game/Pack/", true, "btn.bmp", "/game/Pack/btn.bmp"},
        {"missing", "C:\\Game\\Pack\\", true, "btn.bmp", "C:\\Game\\Pack\\btn.bmp"},
        {"missing", "/game/Pack", true, "sub\\x.bmp", "/game/Pack/sub\\x.bmp"},
        {"missing", "", false, "btn.bmp", "btn.bmp"},
        {"package", "/game/Pack", true, "sub\\missing.bmp", "sub\\missing.bmp"},
        {"package", "/game/Pack", true, "bad.bmp", "bad.bmp"},
        {"package", "", true, "sub\\missing.bmp", "sub\\missing.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.package) + " " + c.fallback + " " + c.request);
        CPackEx pack;
        pack.SetTempFolder(sub_);
        const std::string path =
            std::string(c.package) == "package" ? package_ : dir_.File("missing.pkg");
        EXPECT_EQ(pack.Open(path, c.fallback), c.opened);
        EXPECT_EQ(pack.GetFile(c.request), c.answer);
        pack.Close();
        // Close also forgets the fallback folder, so it cannot carry over into a later Open.
        EXPECT_EQ(pack.GetFallbackFolder(), "");
    }
    CPackEx pack;
    pack.SetTempFolder(sub_);
    ASSERT_TRUE(pack.Open(package_, "/game/Pack"));
    const std::string path = pack.GetFile("btn.bmp");
    EXPECT_EQ(ReadFile(path), "button bitmap");
    // Cutting off folder_ leaves the bare file name, which must be among the extracted copies and
    // not in the fallback folder.
    EXPECT_TRUE(Copies().count(path.substr(folder_.size())));
}

} // namespace
