// The user-data store opened under whichever candidate key it was written with: the adapters'
// order changes between runs, and a store given up for a new key loses the chat history, the
// notices and the cached server list.
#include "foundation/crypt_ini_file.h"
#include "shell/machine_info.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kA = "0A0A0A0A0A0A", kB = "0B0B0B0B0B0B", kC = "0C0C0C0C0C0C";

// A store at `path` written under `key`, holding one line.
void WriteStore(const std::string& path, const std::string& key) {
    CCryptIniFile store;
    ASSERT_EQ(store.Load(key, path), 2);
    ASSERT_EQ(store.WriteString("alice", "Line", "kept"), 1);
}

TEST(UserStoreKeys, TheStoreOpensUnderTheKeyItWasWrittenWith) {
    struct Case {
        const char* name;
        std::string writtenWith; // empty: no file
        std::vector<std::string> adapters;
        int loaded;
        bool kept;
        std::string savedUnder; // the key a write afterwards is readable with
    };
    const Case cases[] = {
        {"first adapter", kA, {kA, kB}, 1, true, kA},
        {"adapters reordered", kB, {kA, kB}, 1, true, kB},
        {"written before any adapter", kDefaultUserStoreKey, {kA}, 1, true, kDefaultUserStoreKey},
        {"no adapter now", kDefaultUserStoreKey, {}, 1, true, kDefaultUserStoreKey},
        {"adapter gone: nothing opens it", kC, {kA, kB}, 0, false, kA},
        {"no adapter and a foreign key", kC, {}, 0, false, kDefaultUserStoreKey},
        {"no file yet", "", {kB, kA}, 2, false, kB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.File("Qinvar16.dat");
        if (!c.writtenWith.empty()) {
            ASSERT_NO_FATAL_FAILURE(WriteStore(path, c.writtenWith));
        }

        CCryptIniFile store;
        EXPECT_EQ(LoadUserStore(store, c.adapters, path), c.loaded);
        EXPECT_EQ(store.GetString("alice", "Line", ""), c.kept ? "kept" : "");

        ASSERT_EQ(store.WriteString("alice", "After", "yes"), 1);
        CCryptIniFile reread;
        ASSERT_EQ(reread.Load(c.savedUnder, path), 1);
        EXPECT_EQ(reread.GetString("alice", "After", ""), "yes");
        EXPECT_EQ(reread.GetString("alice", "Line", ""), c.kept ? "kept" : "");
    }
}

} // namespace
