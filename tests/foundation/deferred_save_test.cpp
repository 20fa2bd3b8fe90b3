// One save a moment after a run of changes: however many batches come meanwhile the file is
// written once, after the delay, or at once when asked or when the saver ends.
#include "foundation/deferred_save.h"

#include "foundation/crypt_ini_file.h"
#include "platform/core/loop.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

constexpr unsigned kDelayMs = 20;

struct DeferredSaveTest : ::testing::Test {
    TempDir dir;
    CCryptIniFile store;
    void SetUp() override { ASSERT_EQ(store.Load("k", Path()), 2); }
    std::string Path() const { return dir.File("u.dat"); }
    // One batch as a chat line makes it.
    void WriteLater(DeferredSave& save, int line) {
        store.SetAutoSave(false);
        store.WriteInt("s", std::to_string(line), line);
        store.ResumeAutoSaveLater();
        save.Schedule();
    }
    // Runs the loop until the store has nothing waiting, at most a second; the loop's turns.
    int PumpUntilSaved() {
        const std::uint32_t start = platform::GetTickCount();
        int turns = 0;
        while (store.HasUnsavedChanges() && platform::GetTickCount() - start < 1000) {
            platform::PumpOne(50);
            ++turns;
        }
        return turns;
    }
    int Stored(int line) {
        CCryptIniFile copy;
        const std::string copyPath = dir.File("copy.dat");
        testsupport::WriteFile(copyPath, ReadFile(Path()));
        EXPECT_EQ(copy.Load("k", copyPath), 1); // a copy: loading the store's own path saves it
        return copy.GetInt("s", std::to_string(line), 0);
    }
};

TEST_F(DeferredSaveTest, ABurstIsWrittenOnceAfterTheDelay) {
    DeferredSave save(store, kDelayMs);
    const std::string before = ReadFile(Path());
    for (int line = 1; line <= 100; ++line)
        WriteLater(save, line);
    EXPECT_EQ(ReadFile(Path()), before);
    EXPECT_GT(PumpUntilSaved(), 0);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(Stored(1), 1);
    EXPECT_EQ(Stored(100), 100);

    // A second burst after the first save starts a moment of its own.
    const std::string after = ReadFile(Path());
    WriteLater(save, 101);
    EXPECT_EQ(ReadFile(Path()), after);
    PumpUntilSaved();
    EXPECT_EQ(Stored(101), 101);
}

TEST_F(DeferredSaveTest, NothingWaitingIsLostWhenTheSaverEndsOrIsAskedFirst) {
    auto save = std::make_unique<DeferredSave>(store, 60000); // a moment the test never sees
    WriteLater(*save, 1);
    save->SaveNow();
    EXPECT_EQ(Stored(1), 1);
    WriteLater(*save, 2);
    EXPECT_EQ(Stored(2), 0);
    save.reset();
    EXPECT_EQ(Stored(2), 2);
    platform::PumpOne(0); // no tick of the ended saver remains
}

} // namespace
