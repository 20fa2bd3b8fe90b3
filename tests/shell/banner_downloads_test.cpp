// The banner download list against a scripted fetcher: one fetch at a time in list order,
// only the current job's end posts move it on, the data written where it belongs, every job
// taken and removed, and a fetch past the byte cap cancelled and not written.
#include "shell/banner_downloads.h"

#include "foundation/file_utils.h"

#include "shell/banner_rotation.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

struct FakeFetcher : DownloadFetcher {
    std::vector<std::pair<std::uint32_t, std::string>> started;
    std::vector<std::uint32_t> taken, cancelled;
    std::map<std::uint32_t, std::string> data;
    bool refuse = false;

    bool Start(std::uint32_t key, const std::string& url) override {
        if (refuse) return false;
        started.emplace_back(key, url);
        return true;
    }
    std::string Take(std::uint32_t key) override {
        taken.push_back(key);
        std::string bytes = data[key];
        data.erase(key);
        return bytes;
    }
    void Cancel(std::uint32_t key) override { cancelled.push_back(key); }
};

const std::string kGif = "GIF89a-picture";

struct Downloads : ::testing::Test {
    TempDir program;
    FakeFetcher fetcher;
    CBannerDownloads list{fetcher, program.Path()};

    void SetUp() override { CreateDirectories(program.File("Temp")); }

    void Queue(int count) {
        for (int i = 1; i <= count; ++i)
            list.Append({static_cast<std::uint32_t>(i), BannerDownload::kBanner,
                         "http://h/b" + std::to_string(i) + ".gif"});
    }
    std::intptr_t Key() const { return static_cast<std::intptr_t>(list.CurrentKey()); }
};

TEST_F(Downloads, OneFetchAtATimeAndOnlyEndPostsMoveOn) {
    Queue(2);
    ASSERT_TRUE(list.StartNext());
    ASSERT_EQ(fetcher.started.size(), 1u);
    EXPECT_EQ(fetcher.started[0].second, "http://h/b1.gif");
    // A second start while one runs starts nothing.
    EXPECT_TRUE(list.StartNext());
    EXPECT_EQ(fetcher.started.size(), 1u);

    // Rate posts (lParam a rate that may equal the key) and byte counts are progress only.
    const std::intptr_t key = Key();
    EXPECT_FALSE(list.OnPost(kFetchRate, key));
    EXPECT_FALSE(list.OnPost(8192, key));
    EXPECT_FALSE(list.OnPost(-7, key));
    // An end post of another job is stale.
    EXPECT_FALSE(list.OnPost(kFetchDone, key + 100));
    EXPECT_EQ(fetcher.started.size(), 1u);
    EXPECT_TRUE(fetcher.taken.empty());

    fetcher.data[list.CurrentKey()] = kGif;
    EXPECT_FALSE(list.OnPost(kFetchDone, key)); // the second fetch starts
    ASSERT_EQ(fetcher.started.size(), 2u);
    EXPECT_NE(fetcher.started[1].first, fetcher.started[0].first);
    EXPECT_EQ(ReadFile(BannerFilePath(program.Path(), 1)), kGif);

    // A failed fetch writes nothing and still ends the list.
    EXPECT_TRUE(list.OnPost(kFetchFailed, Key()));
    EXPECT_FALSE(FileExists(BannerFilePath(program.Path(), 2)));
    EXPECT_EQ(fetcher.taken.size(), 2u);
    EXPECT_FALSE(list.IsBusy());
    // Nothing more is under way: a late post of the finished job does nothing.
    EXPECT_FALSE(list.OnPost(kFetchDone, static_cast<std::intptr_t>(fetcher.started[1].first)));
}

TEST_F(Downloads, WhatIsWrittenForEachOutcome) {
    struct Case {
        const char* name;
        std::intptr_t result;
        std::string data;
        bool written;
    } cases[] = {
        {"done", kFetchDone, kGif, true},
        {"done, 5 bytes", kFetchDone, "GIF89", true},
        {"done, 4 bytes", kFetchDone, "GIF8", false},
        {"done, empty", kFetchDone, "", false},
        {"cancelled", kFetchCancelled, kGif, false},
        {"failed with a part", kFetchFailed, kGif, false},
    };
    std::uint32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier set left under this number.
        testsupport::WriteFile(BannerFilePath(program.Path(), ++number), "old banner");
        list.Append({number, BannerDownload::kBanner, "http://h/x.gif"});
        ASSERT_TRUE(list.StartNext());
        fetcher.data[list.CurrentKey()] = c.data;
        EXPECT_TRUE(list.OnPost(c.result, Key()));
        EXPECT_EQ(FileExists(BannerFilePath(program.Path(), number)), c.written);
        if (c.written) {
            EXPECT_EQ(ReadFile(BannerFilePath(program.Path(), number)), c.data);
        }
    }
    EXPECT_EQ(fetcher.taken.size(), std::size(cases));
}

TEST_F(Downloads, AFetchPastTheCapIsCancelledOnceAndNotWritten) {
    Queue(1);
    ASSERT_TRUE(list.StartNext());
    const std::intptr_t key = Key();
    EXPECT_FALSE(list.OnPost(static_cast<std::intptr_t>(kMaxDownloadBytes), key));
    EXPECT_TRUE(fetcher.cancelled.empty());
    EXPECT_FALSE(list.OnPost(static_cast<std::intptr_t>(kMaxDownloadBytes) + 8192, key));
    EXPECT_FALSE(list.OnPost(static_cast<std::intptr_t>(kMaxDownloadBytes) + 16384, key));
    EXPECT_EQ(fetcher.cancelled, std::vector<std::uint32_t>{list.CurrentKey()});
    // Even a "done" that raced the cancel writes nothing.
    fetcher.data[list.CurrentKey()] = kGif;
    EXPECT_TRUE(list.OnPost(kFetchDone, key));
    EXPECT_FALSE(FileExists(BannerFilePath(program.Path(), 1)));
}

TEST_F(Downloads, AHeadThatCannotStartIsDroppedAndClearCancelsTheCurrent) {
    Queue(2);
    fetcher.refuse = true;
    EXPECT_FALSE(list.StartNext());
    EXPECT_EQ(list.PendingCount(), 0u);

    fetcher.refuse = false;
    Queue(3);
    ASSERT_TRUE(list.StartNext());
    const std::uint32_t key = list.CurrentKey();
    list.Clear();
    EXPECT_FALSE(list.IsBusy());
    EXPECT_EQ(list.PendingCount(), 0u);
    EXPECT_EQ(fetcher.cancelled, std::vector<std::uint32_t>{key});
    EXPECT_EQ(fetcher.taken, std::vector<std::uint32_t>{key});
    EXPECT_FALSE(list.OnPost(kFetchCancelled, static_cast<std::intptr_t>(key)));
}

TEST_F(Downloads, MusicFilesTakeTheLastPartOfTheirAddress) {
    std::string played;
    list.SetMusicHandler([&](const std::string& path) { played = path; });
    list.Append({0, BannerDownload::kMusic, "http://h/music/song.mid"});
    ASSERT_TRUE(list.StartNext());
    fetcher.data[list.CurrentKey()] = "MThd-music";
    list.OnPost(kFetchDone, Key());
    EXPECT_EQ(played, program.File("Temp/song.mid"));
    EXPECT_EQ(ReadFile(played), "MThd-music");

    for (const char* url : {"http://h/", "http://h/..", "http://h/."})
        EXPECT_EQ(DownloadFilePath(program.Path(), {0, BannerDownload::kMusic, url}), "") << url;
    EXPECT_EQ(DownloadFilePath(program.Path(), {0, 7, "http://h/x"}), "");
}

TEST(BannerRotation, DownloadedBannersFirstThenTheSkinsAcrossThreePanes) {
    CBannerRotation rotation;
    auto text = [](const std::vector<BannerPick>& picks) {
        std::string s;
        for (const BannerPick& p : picks)
            s += (p.downloaded ? "d" : "s") + std::to_string(p.number) + " ";
        return s;
    };
    EXPECT_EQ(text(rotation.Next(2, 3)), "d1 d2 s1 ");
    EXPECT_EQ(text(rotation.Next(2, 3)), "s2 s3 d1 ");
    EXPECT_EQ(text(rotation.Next(2, 3)), "d2 s1 s2 ");
    // Fewer banners than panes: the list starts again within one turn.
    rotation.Reset();
    EXPECT_EQ(text(rotation.Next(1, 1)), "d1 s1 d1 ");
    // The list shrank (a new, smaller set): the index starts again.
    EXPECT_EQ(text(rotation.Next(0, 1)), "s1 s1 s1 ");
    EXPECT_TRUE(rotation.Next(0, 0).empty());
    EXPECT_TRUE(rotation.Next(-3, -1).empty());
}

} // namespace
