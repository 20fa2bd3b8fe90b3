// Download jobs against scripted web servers on 127.0.0.1: what each fetch posts to its window,
// in order, the data it keeps, and jobs removed or cancelled while their worker runs.
#include "shell/web_grab_thread.h"

#include "support/http_peer.h"
#include "support/message_recorder.h"
#include "support/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using testsupport::HttpPeer;
using testsupport::MessageRecorder;
using testsupport::PatternBytes;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::Reply;
using testsupport::ReplyForever;
using testsupport::ReplyThenHang;

namespace {

// A constant expression, so that it can stand in a braced Post such as {-3, kKey} without a
// narrowing error.
constexpr std::uint32_t kKey = 0xBA77E12;
const char kAgent[] = "Merevale 1.0b";

// One message from a job, with both parameters as sent. A negative wParam is a code: -4 opens a
// progress pair and has the rate in lParam, -1 to -3 end the fetch. Otherwise wParam is the byte
// count so far and lParam the job's key.
struct Post {
    std::intptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Post& o) const { return wParam == o.wParam && lParam == o.lParam; }
};

// Lets a failed comparison print the posts as pairs of numbers.
std::ostream& operator<<(std::ostream& out, const Post& p) {
    return out << "(" << p.wParam << ", " << p.lParam << ")";
}

// The fetch is over: -1 when done, -2 when cancelled, -3 when failed. The -4 of a progress pair
// does not count as an end.
bool IsEnd(std::intptr_t wParam) {
    return wParam == -1 || wParam == -2 || wParam == -3;
}

// The window the jobs post to.
class Window : public MessageRecorder {
public:
    // Picks the download messages out of all that the recorder got, in the order of their arrival.
    std::vector<Post> Posts() const {
        std::vector<Post> posts;
        for (const platform::Message& m : messages)
            if (m.id == WM_APP_DOWNLOAD_DONE)
                posts.push_back({static_cast<std::intptr_t>(m.wParam), m.lParam});
        return posts;
    }
    bool Ended() const {
        for (const Post& p : Posts())
            if (IsEnd(p.wParam)) return true;
        return false;
    }
    // Every progress pair is (-4, rate) then (bytes so far, key) with rising counts, and one
    // end post comes last. Returns the byte counts.
    std::vector<std::intptr_t> CheckShape(std::uint32_t key, std::intptr_t end) const {
        const std::vector<Post> posts = Posts();
        std::vector<std::intptr_t> counts;
        EXPECT_FALSE(posts.empty());
        // The checks below look at the last post, which an empty list does not have. An EXPECT
        // does not leave the function by itself.
        if (posts.empty()) return counts;
        EXPECT_EQ(posts.back(), (Post{end, std::intptr_t(key)}));
        // Pairs plus one end post make an odd number. With two progress pairs there are 5 posts:
        // the loop takes those at 0 and 2 with their partners and stops before the end post at 4.
        EXPECT_EQ(posts.size() % 2, 1u);
        for (std::size_t i = 0; i + 1 < posts.size(); i += 2) {
            EXPECT_EQ(posts[i].wParam, -4) << i;
            EXPECT_GE(posts[i].lParam, 0) << i;
            EXPECT_EQ(posts[i + 1].lParam, std::intptr_t(key)) << i;
            // The first count must be above 0 and each later one above its predecessor, so a block
            // without bytes may not be posted.
            EXPECT_GT(posts[i + 1].wParam, counts.empty() ? 0 : counts.back()) << i;
            counts.push_back(posts[i + 1].wParam);
        }
        return counts;
    }
};

// Starts a job with the settings most tests share and leaves the total time limit at its default.
// The result only says that the job was started; how the fetch went is told by the posts.
bool Start(CWebGrabThread& jobs, Window& window, std::uint32_t key, const std::string& url,
           std::size_t maxBytes = CWebGrab::kDefaultMaxBytes) {
    return jobs.StartJob(key, url, window.Handle(), WM_APP_DOWNLOAD_DONE, "", 0, kAgent, 0, 5000,
                         maxBytes);
}

} // namespace

TEST(WebGrabThread, CompletedFetchesPostProgressThenDoneAndKeepTheData) {
    const std::string body = PatternBytes(20 * 1024);
    // The peer gives its replies in this order, one for each request. The redirected case makes
    // two requests, so five cases use six replies.
    HttpPeer peer({Reply(200, ""), Reply(200, body),
                   Reply(302, "moved", "Location: /banner2.gif\r\n"), Reply(200, "GIF89a"),
                   Reply(404, "<html>Not Found</html>"), Reply(503, "")});
    const struct {
        const char* name;
        std::string path;
        std::string data;
    } cases[] = {{"empty", "/empty", ""},
                 {"twenty kilobytes", "/banner1.gif", body},
                 {"redirected", "/old.gif", "GIF89a"},
                 // An error status is a page like any other: its body is the data.
                 {"not found", "/missing.gif", "<html>Not Found</html>"},
                 {"busy, empty", "/busy.gif", ""}};
    CWebGrabThread jobs;
    for (const auto& c : cases) {
        // A new window for each case, so its list holds the posts of this fetch alone.
        Window window;
        ASSERT_TRUE(Start(jobs, window, kKey, peer.Url(c.path))) << c.name;
        ASSERT_TRUE(PumpUntil([&] { return window.Ended(); })) << c.name;
        const std::vector<std::intptr_t> counts = window.CheckShape(kKey, -1);
        // The last progress count is the whole length of the data. An empty body has no progress
        // at all, so the missing count is taken as 0.
        EXPECT_EQ(counts.empty() ? 0 : counts.back(), std::intptr_t(c.data.size())) << c.name;
        if (c.data.size() >= 20 * 1024) {
            // Blocks of at most 8 KB, each posted, the rate 0 during the first second.
            EXPECT_GE(counts.size(), 3u) << c.name;
            EXPECT_EQ(window.Posts()[0], (Post{-4, 0})) << c.name;
        }
        // Starts at a wrong value, so that a length of 0 for an empty body is seen to have been
        // written.
        std::uint32_t length = 12345;
        EXPECT_EQ(jobs.GetJobResult(kKey, &length), c.data) << c.name;
        EXPECT_EQ(length, c.data.size()) << c.name;
        // All the cases use the same key, and a lookup finds the oldest job first, so a job left
        // here would answer for the next case.
        jobs.RemoveJob(kKey);
        EXPECT_EQ(jobs.FindJob(kKey), nullptr) << c.name;
    }
    EXPECT_NE(peer.Requests()[0].find("\r\nUser-Agent: Merevale 1.0b\r\n"), std::string::npos);
}

TEST(WebGrabThread, FailedFetchesPostOnlyFailure) {
    testsupport::RefusingPort refusing;
    // One byte over the limit of 1000. The length is announced before the body, so the fetch fails
    // without any progress being posted.
    HttpPeer peer({Reply(200, std::string(1001, 'x'))});
    const struct {
        std::string url;
        std::size_t maxBytes;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(refusing.Port()) + "/banner.gif", 0},
        {peer.Url("/announced-too-long.gif"), 1000},
        {"file:///etc/hostname", 0},
    };
    CWebGrabThread jobs;
    for (const auto& c : cases) {
        Window window;
        ASSERT_TRUE(Start(jobs, window, kKey, c.url, c.maxBytes)) << c.url;
        ASSERT_TRUE(PumpUntil([&] { return window.Ended(); })) << c.url;
        // Leaves time for a stray post after the end, since the comparison below wants exactly
        // one.
        PumpFor(50);
        EXPECT_EQ(window.Posts(), (std::vector<Post>{{-3, kKey}})) << c.url;
        std::uint32_t length = 1;
        EXPECT_EQ(jobs.GetJobResult(kKey, &length), "") << c.url;
        EXPECT_EQ(length, 0u) << c.url;
        // A failed job stays until the owner removes it.
        EXPECT_NE(jobs.FindJob(kKey), nullptr) << c.url;
        jobs.RemoveJob(kKey);
    }
}

TEST(WebGrabThread, TooLongAddressStartsNothing) {
    CWebGrabThread jobs;
    Window window;
    // The text in front of the repeated letters already makes the address 17 characters longer
    // than the limit.
    const std::string url = "http://127.0.0.1/" + std::string(CWebGrabThread::kMaxUrlLength, 'a');
    EXPECT_FALSE(Start(jobs, window, kKey, url));
    EXPECT_EQ(jobs.FindJob(kKey), nullptr);
    // The refusal comes before a job is entered or a worker is started, so there is nothing to
    // remove.
    EXPECT_TRUE(jobs.IsIdle());
}

TEST(WebGrabThread, BodyOverTheLimitFailsAfterItsProgress) {
    constexpr std::size_t kLimit = 64 * 1024;
    // A body without an end gives no length to refuse in advance, so the limit has to be noticed
    // while the data comes in.
    HttpPeer peer({ReplyForever('z')});
    CWebGrabThread jobs;
    Window window;
    ASSERT_TRUE(Start(jobs, window, kKey, peer.Url("/endless.gif"), kLimit));
    ASSERT_TRUE(PumpUntil([&] { return window.Ended(); }));
    const std::vector<std::intptr_t> counts = window.CheckShape(kKey, -3);
    ASSERT_FALSE(counts.empty());
    EXPECT_LE(counts.back(), std::intptr_t(kLimit));
    std::uint32_t length = 0;
    // What came before the limit is kept, and its size is that of the last progress post: the
    // block that went too far is not in the data.
    EXPECT_EQ(jobs.GetJobResult(kKey, &length), std::string(counts.back(), 'z'));
}

TEST(WebGrabThread, CancelledFetchEndsWithCancelAndKeepsWhatCame) {
    HttpPeer peer({ReplyThenHang("partial", 1 << 20)});
    CWebGrabThread jobs;
    Window window;
    ASSERT_TRUE(Start(jobs, window, kKey, peer.Url("/slow.gif")));
    // Two posts are one progress pair, so the first bytes have arrived and the worker is now
    // waiting for more.
    ASSERT_TRUE(PumpUntil([&] { return window.Posts().size() >= 2; }));
    EXPECT_FALSE(jobs.IsIdle());

    const auto start = std::chrono::steady_clock::now();
    jobs.CancelJob(kKey, 5000);
    // The worker has ended by the time CancelJob returns, long before the server would answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Idle means that no worker is running. The job itself is still listed and gives out its data
    // below.
    EXPECT_TRUE(jobs.IsIdle());
    // The worker has ended, but its last post still lies in the queue until messages are pumped.
    ASSERT_TRUE(PumpUntil([&] { return window.Ended(); }));
    EXPECT_EQ(
        window.Posts(),
        (std::vector<Post>{{-4, 0}, {std::intptr_t(sizeof "partial" - 1), kKey}, {-2, kKey}}));
    std::uint32_t length = 0;
    EXPECT_EQ(jobs.GetJobResult(kKey, &length), "partial");
    EXPECT_EQ(length, 7u);
}

TEST(WebGrabThread, JobRemovedOrOwnerDestroyedWhileItsWorkerRunsPostsNothingMore) {
    HttpPeer first({ReplyThenHang("first", 1 << 20)});
    HttpPeer second({ReplyThenHang("second", 1 << 20)});
    HttpPeer next({Reply(200, "next")});
    Window window;
    auto jobs = std::make_unique<CWebGrabThread>();
    ASSERT_TRUE(Start(*jobs, window, 1, first.Url("/one.gif")));
    ASSERT_TRUE(Start(*jobs, window, 2, second.Url("/two.gif")));
    // One progress pair from each of the two jobs: both workers are now held up by their servers.
    ASSERT_TRUE(PumpUntil([&] { return window.Posts().size() >= 4; }));

    // The worker is still waiting for its server at this point, yet the job can no longer be found
    // and the other job is untouched.
    jobs->RemoveJob(1);
    EXPECT_EQ(jobs->FindJob(1), nullptr);
    EXPECT_NE(jobs->FindJob(2), nullptr);
    // A new job under the removed one's key is never answered by the old worker.
    ASSERT_TRUE(Start(*jobs, window, 1, next.Url("/next.gif")));
    ASSERT_TRUE(PumpUntil([&] { return window.Ended(); }));
    std::uint32_t length = 0;
    // "next" and not "first": neither the data nor an end post of the removed job is taken for the
    // new one's.
    EXPECT_EQ(jobs->GetJobResult(1, &length), "next");

    jobs.reset(); // job 2 still waits for its server
    // Counted after the destruction and compared after more pumping, so a post from a worker that
    // outlived its owner would show.
    const std::size_t seen = window.Posts().size();
    PumpFor(300);
    const std::vector<Post> posts = window.Posts();
    EXPECT_EQ(posts.size(), seen);
    for (const Post& p : posts) {
        if (IsEnd(p.wParam)) {
            // The single fetch that may have ended is the new job 1. The removed job and the one
            // destroyed with its owner do not even report a cancel.
            EXPECT_EQ(p, (Post{-1, 1}));
        }
    }
}

TEST(WebGrabThread, JobsSharingAKeyAreTakenInStartOrder) {
    HttpPeer peer({Reply(200, "first"), Reply(200, "second")});
    CWebGrabThread jobs;
    Window window;
    ASSERT_TRUE(Start(jobs, window, kKey, peer.Url("/a")));
    ASSERT_TRUE(PumpUntil([&] { return window.Ended(); }));
    ASSERT_TRUE(Start(jobs, window, kKey, peer.Url("/b")));
    // Each of the two fetches makes three posts, a progress pair and an end, so six mean that both
    // are over.
    ASSERT_TRUE(PumpUntil([&] { return window.Posts().size() >= 6; }));
    std::uint32_t length = 0;
    // A second job under the same key does not replace the first. The older one answers until it
    // is removed, and RemoveJob takes away one job at a time.
    EXPECT_EQ(jobs.GetJobResult(kKey, &length), "first");
    jobs.RemoveJob(kKey);
    EXPECT_EQ(jobs.GetJobResult(kKey, &length), "second");
    jobs.RemoveJob(kKey);
    EXPECT_EQ(jobs.FindJob(kKey), nullptr);
}

TEST(WebGrabThread, UnknownKeysAreHarmless) {
    CWebGrabThread jobs;
    // Set to a wrong value to show that an unknown key also writes the length, as 0.
    std::uint32_t length = 99;
    EXPECT_EQ(jobs.GetJobResult(7, &length), "");
    EXPECT_EQ(length, 0u);
    jobs.RemoveJob(7);
    jobs.CancelJob(7, 10);
    EXPECT_EQ(jobs.FindJob(7), nullptr);
    EXPECT_TRUE(jobs.IsIdle());
}

namespace {

// Ticks on the main thread and keeps the longest gap between two ticks.
class Clock : public platform::MessageTarget {
public:
    // The timer is served by the message loop of the thread that made the clock, so whatever
    // blocks that thread delays a tick and lengthens a gap.
    explicit Clock(unsigned intervalMs) { SetTimer(1, intervalMs); }
    void OnTimer(std::uint32_t) override {
        const auto now = std::chrono::steady_clock::now();
        // The first tick has no predecessor and sets only last_; gaps are measured from the second
        // tick on.
        if (ticks_++ > 0) longest = std::max(longest, now - last_);
        last_ = now;
    }
    std::chrono::steady_clock::duration longest{};

private:
    int ticks_ = 0;
    std::chrono::steady_clock::time_point last_;
};

} // namespace

TEST(WebGrabThread, ABannerThatTricklesEndsAtItsTimeLimitWhileTheClockGoesOn) {
    HttpPeer peer({testsupport::ReplyTrickle(4 * 1024 * 1024, 40)});
    Window window;
    Clock clock(20);
    const auto start = std::chrono::steady_clock::now();
    {
        CWebGrabThread jobs;
        ASSERT_TRUE(jobs.StartJob(kKey, peer.Url("/banner.gif"), window.Handle(),
                                  WM_APP_DOWNLOAD_DONE, "", 0, kAgent, 0, 5000,
                                  CWebGrab::kDefaultMaxBytes, 700));
        // The wait is far longer than the job's own limit of 700 milliseconds, so a limit that
        // does not work shows in the time check below and not only as a wait that ran out.
        ASSERT_TRUE(PumpUntil([&] { return window.Ended(); }, 10000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        const std::vector<std::intptr_t> counts = window.CheckShape(kKey, -3);
        EXPECT_FALSE(counts.empty()) << "bytes came before the limit";
        // Several more ticks of 20 milliseconds, so that a delay at the moment the fetch ended is
        // measured as well.
        PumpFor(100);
    }
    // The main thread was never held by the download: not while it ran, not when it ended.
    EXPECT_LT(clock.longest, std::chrono::milliseconds(500));
}

// A session with a connect time-out tries a refused connect once more after its pause; one
// without a time-out gives up at once. Either way the window hears only the failure.
TEST(WebGrab, ARefusedConnectIsTriedOnceMoreAfterThePauseWhenTheSessionHasATimeout) {
    // The pause is what tells the two cases apart: a refused connect fails almost at once, so
    // spending 300 milliseconds or more means that the pause was made.
    constexpr unsigned kBackoffMs = 300;
    testsupport::RefusingPort refusing;
    const std::string url = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/b.gif";
    for (const unsigned timeoutMs : {5000u, 0u}) {
        Window window;
        CWebGrab grab;
        grab.SetConnectBackoff(kBackoffMs);
        ASSERT_TRUE(
            grab.Open(kAgent, timeoutMs, "", 0, window.Handle(), WM_APP_DOWNLOAD_DONE, kKey));
        std::string data;
        std::uint32_t length = 0;
        const auto start = std::chrono::steady_clock::now();
        // Without a CWebGrabThread the fetch runs on this thread and returns when it is over. Its
        // posts wait in the queue until the pumping below.
        EXPECT_FALSE(grab.GetFile(url, data, length, nullptr));
        const auto spent = std::chrono::steady_clock::now() - start;
        if (timeoutMs != 0) {
            EXPECT_GE(spent, std::chrono::milliseconds(kBackoffMs));
        } else {
            EXPECT_LT(spent, std::chrono::milliseconds(kBackoffMs));
        }
        PumpFor(50);
        // The first refused try leaves no trace: one failure is posted for the whole fetch,
        // whether there were two tries or one.
        EXPECT_EQ(window.Posts(), (std::vector<Post>{{-3, kKey}})) << timeoutMs;
    }
}
