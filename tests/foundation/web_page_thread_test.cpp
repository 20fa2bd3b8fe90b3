// The browser launcher, with a recording stub in place of the desktop's opener (never a real
// browser).
#include "foundation/web_page_thread.h"

#include "foundation/app_globals.h"
#include "support/message_recorder.h"
#include "support/pump.h"
#include "support/temp_dir.h"
#include "support/within.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

// The error log of the program folder, "" while there is none.
std::string ErrorLogIn(const TempDir& programDir) {
    const std::string path = programDir.File("Error.log");
    return access(path.c_str(), F_OK) == 0 ? ReadFile(path) : "";
}

struct Call {
    int pid;
    std::vector<std::string> argv;
    std::string program;
};

// Installs a stub opener that records its arguments (NUL-separated) in <folder>/call.<pid>
// and the time it started (ns) in <folder>/time.<pid>, then runs `after` (shell commands, in
// which $dir names the folder, with a trailing '/'). The stub is named by the environment
// variable given: the desktop's opener, or the browser ("BROWSER") the launcher falls back on.
class StubOpener {
public:
    // An empty variable names no stub: a folder for AddProgram alone.
    explicit StubOpener(const std::string& after = "",
                        const std::string& variable = "QINVAR_URL_OPENER")
        : variable_(variable) {
        if (variable_.empty()) return;
        setenv(variable_.c_str(), AddProgram("opener.sh", after).c_str(), 1);
    }
    ~StubOpener() {
        if (!variable_.empty()) unsetenv(variable_.c_str());
    }

    // Another recording stub in the folder, under `name` (which each call records as its
    // program); its first line names the interpreter. Returns its path.
    std::string AddProgram(const std::string& name, const std::string& after = "",
                           const std::string& interpreter = "/bin/sh") {
        const std::string path = dir_.File(name);
        WriteFile(path, "#!" + interpreter +
                            "\n"
                            "started=$(date +%s%N)\n"
                            "dir='" +
                            dir_.Path() +
                            "'\n"
                            "out=\"${dir}call.$$\"\n"
                            "echo \"$started\" > \"${dir}time.$$\"\n"
                            "basename \"$0\" > \"${dir}program.$$\"\n"
                            "printf '%s\\0' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n" +
                            after + "\n");
        chmod(path.c_str(), 0755);
        return path;
    }

    // When each recorded call started, in ms, in the order of Calls().
    std::vector<double> StartTimes() const {
        std::vector<double> times;
        for (const Call& call : Calls())
            times.push_back(
                std::atof(ReadFile(dir_.File("time." + std::to_string(call.pid))).c_str()) / 1e6);
        return times;
    }

    const TempDir& Dir() const { return dir_; }

    // Every recorded call, in the order the calls were started.
    std::vector<Call> Calls() const {
        std::vector<Call> calls;
        DIR* folder = opendir(dir_.Path().c_str());
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.rfind("call.", 0) != 0 || name.find(".tmp") != std::string::npos) continue;
            const std::string bytes = ReadFile(dir_.File(name));
            Call call{std::atoi(name.c_str() + 5), {}, {}};
            call.program = ReadFile(dir_.File("program." + name.substr(5)));
            if (!call.program.empty() && call.program.back() == '\n') call.program.pop_back();
            for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
                 start = end + 1)
                call.argv.push_back(bytes.substr(start, end - start));
            calls.push_back(call);
        }
        closedir(folder);
        // By the start each call wrote before its record: process ids wrap around on a busy
        // machine, so a later call can have the smaller one.
        const auto started = [this](const Call& call) {
            return std::atoll(ReadFile(dir_.File("time." + std::to_string(call.pid))).c_str());
        };
        std::sort(calls.begin(), calls.end(), [&](const Call& a, const Call& b) {
            const long long ta = started(a), tb = started(b);
            return ta != tb ? ta < tb : a.pid < b.pid;
        });
        return calls;
    }

    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        for (const Call& call : Calls())
            urls.push_back(call.argv.size() == 1 ? call.argv[0] : "<bad argv>");
        return urls;
    }

private:
    std::string variable_;
    TempDir dir_;
};

} // namespace

TEST(WebPageThread, OpensWebAddressesInOrderAndDropsTheRest) {
    StubOpener opener;
    const std::string longest = "http://example.com/" + std::string(2083 - 19, 'a');
    ASSERT_EQ(longest.size(), CWebPageThread::kMaxUrlLength);

    CWebPageThread launcher;
    // Queued before the worker runs: they wait for it.
    const char* dropped[] = {
        "",       "ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)",
        "--help", "example.com",        "mailto:a@b.tw",      "HTTP:/missing-slash"};
    launcher.OpenUrl("http://one.example/", false, 0);
    for (const char* url : dropped)
        launcher.OpenUrl(url, false, 0);
    launcher.OpenUrl(longest + "a", false, 0);
    launcher.OpenUrl("HTTPS://Two.Example/Path", true, 0);
    launcher.OpenUrl(longest, false, 0);
    launcher.OpenUrl("http://three.example/a b?q='x';$(id)&r=\"y\"", false, 0);
    ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));

    const std::vector<std::string> expected = {"http://one.example/", "HTTPS://Two.Example/Path",
                                               longest,
                                               "http://three.example/a b?q='x';$(id)&r=\"y\""};
    ASSERT_TRUE(WaitFor([&] { return opener.Calls().size() >= expected.size(); }));
    // The queue is first in, first out, so once this one is opened nothing else is left.
    launcher.OpenUrl("https://last.example/", false, 0);
    ASSERT_TRUE(WaitFor([&] { return opener.Calls().size() > expected.size(); }));
    auto all = expected;
    all.push_back("https://last.example/");
    EXPECT_EQ(opener.Urls(), all);
}

TEST(WebPageThread, DestructorReturnsWhileTheBrowserRunsAndRequestsWait) {
    // Each opener keeps running until the test lets it go (or its folder is gone, so that no
    // late one outlives the test), like a browser that stays open.
    StubOpener held("while [ -d \"$dir\" ] && [ ! -e \"${dir}release\" ]; do sleep 0.05; done");
    const std::string release = held.Dir().File("release");

    constexpr int kQueued = 20;
    auto launcher = std::make_unique<CWebPageThread>();
    for (int i = 0; i < kQueued; ++i)
        launcher->OpenUrl("http://example.com/" + std::to_string(i), false, 0);
    ASSERT_TRUE(launcher->Start(platform::Hwnd{}, 0));
    ASSERT_TRUE(WaitFor([&] { return !held.Calls().empty(); }));

    launcher.reset(); // must not wait for the held openers, nor for the queue to drain

    const std::vector<Call> calls = held.Calls();
    ASSERT_FALSE(calls.empty());
    // Not killed either: the first opener is still running.
    EXPECT_EQ(access(("/proc/" + std::to_string(calls[0].pid)).c_str(), F_OK), 0);
    EXPECT_LT(int(calls.size()), kQueued);
    EXPECT_EQ(calls[0].argv, std::vector<std::string>{"http://example.com/0"});

    WriteFile(release, "");
    for (const Call& call : calls) {
        const std::string entry = "/proc/" + std::to_string(call.pid);
        EXPECT_TRUE(WaitFor([&] { return access(entry.c_str(), F_OK) != 0; })) << call.pid;
    }
}

TEST(WebPageThread, StopFreesWhatIsQueuedAndStartRunsAgain) {
    StubOpener opener;
    CWebPageThread launcher;
    launcher.OpenUrl("http://dropped.example/", false, 0);
    launcher.Stop();
    ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));
    EXPECT_TRUE(launcher.Start(platform::Hwnd{}, 0));
    launcher.OpenUrl("http://kept.example/", false, 0);
    ASSERT_TRUE(WaitFor([&] { return !opener.Calls().empty(); }));
    launcher.Stop();
    ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));
    launcher.OpenUrl("http://again.example/", false, 0);
    ASSERT_TRUE(WaitFor([&] { return opener.Calls().size() >= 2; }));
    EXPECT_EQ(opener.Urls(),
              (std::vector<std::string>{"http://kept.example/", "http://again.example/"}));
}

TEST(WebPageThread, NeverStartedLauncherFreesItsQueue) {
    StubOpener opener;
    {
        CWebPageThread launcher;
        launcher.OpenUrl("http://never.example/", false, 0);
    }
    EXPECT_TRUE(opener.Calls().empty());
}

TEST(WebPageThread, PagesOpenAtLeastAPassApart) {
    StubOpener opener;
    CWebPageThread launcher;
    for (int i = 0; i < 4; ++i)
        launcher.OpenUrl("http://example.com/" + std::to_string(i), false, 0);
    ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));
    ASSERT_TRUE(WaitFor([&] { return opener.Calls().size() >= 4; }));
    const std::vector<double> started = opener.StartTimes();
    ASSERT_EQ(started.size(), 4u);
    // One page per 100 ms pass; a little is allowed for the openers' own start.
    for (std::size_t i = 1; i < started.size(); ++i)
        EXPECT_GE(started[i] - started[i - 1], 60.0) << i;
}

// The threads of this process, by id.
std::vector<std::string> Threads() {
    std::vector<std::string> ids;
    DIR* folder = opendir("/proc/self/task");
    while (dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.') ids.push_back(entry->d_name);
    closedir(folder);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// How often the thread has gone to sleep and been woken again.
long VoluntarySwitches(const std::string& thread) {
    const std::string status = ReadFile("/proc/self/task/" + thread + "/status");
    const std::size_t at = status.find("voluntary_ctxt_switches:");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 24);
}

// An idle launcher sleeps until a page is asked for: it does not wake to look at an empty
// queue. A page asked for then is opened at once.
TEST(WebPageThread, AnIdleLauncherSleepsUntilAPageIsAsked) {
    StubOpener opener;
    CWebPageThread launcher;
    const std::vector<std::string> before = Threads();
    ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));
    std::vector<std::string> worker;
    const std::vector<std::string> after = Threads();
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(worker));
    ASSERT_EQ(worker.size(), 1u);
    // Let it settle into its wait, then watch it over several of the old 100 ms passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long asleep = VoluntarySwitches(worker[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    EXPECT_LE(VoluntarySwitches(worker[0]) - asleep, 1);

    launcher.OpenUrl("http://asked.example/", false, 0);
    ASSERT_TRUE(WaitFor([&] { return !opener.Calls().empty(); }));
    EXPECT_EQ(opener.Urls(), std::vector<std::string>{"http://asked.example/"});
}

TEST(WebPageThread, FailingOpenerHandsThePageOnceToTheBrowser) {
    const struct {
        const char* name;
        const char* opener; // the stub's last command, or null for an opener that cannot start
        bool fallback;
    } cases[] = {
        {"opener succeeds", "exit 0", false},
        {"opener finds no handler", "exit 3", true},
        {"opener killed", "kill -9 $$", true},
        {"opener missing", nullptr, true},
    };
    for (const auto& c : cases) {
        StubOpener browser("exit 1", "BROWSER"); // fails as well: never tried twice
        std::unique_ptr<StubOpener> opener;
        if (c.opener)
            opener = std::make_unique<StubOpener>(c.opener);
        else
            setenv("QINVAR_URL_OPENER", "/nonexistent/opener", 1);
        {
            CWebPageThread launcher;
            launcher.OpenUrl("http://first.example/", false, 0);
            launcher.OpenUrl("http://second.example/", false, 0);
            ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));
            const std::size_t expected = c.fallback ? 2 : 0;
            ASSERT_TRUE(WaitFor([&] {
                return browser.Calls().size() >= expected &&
                       (!opener || opener->Calls().size() >= 2);
            })) << c.name;
            // Let a wrong extra call show.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        if (!c.opener) unsetenv("QINVAR_URL_OPENER");
        const std::vector<std::string> both = {"http://first.example/", "http://second.example/"};
        if (opener) {
            EXPECT_EQ(opener->Urls(), both) << c.name;
        }
        // The browser is started and left running, so two launches a pass apart can reach
        // their first line in either order on a busy machine: which pages, not their order.
        std::vector<std::string> browsed = browser.Urls();
        std::sort(browsed.begin(), browsed.end());
        EXPECT_EQ(browsed, c.fallback ? both : std::vector<std::string>{}) << c.name;
    }
}

TEST(WebPageThread, StopDoesNotWaitForAnOpenerThatHasNotAnswered) {
    StubOpener browser("", "BROWSER");
    StubOpener held(
        "while [ -d \"$dir\" ] && [ ! -e \"${dir}release\" ]; do sleep 0.05; done; exit 3");
    CWebPageThread launcher;
    launcher.OpenUrl("http://held.example/", false, 0);
    ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));
    ASSERT_TRUE(WaitFor([&] { return !held.Calls().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    launcher.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // Its failure, reported after the stop, opens nothing more.
    WriteFile(held.Dir().File("release"), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(browser.Calls().empty());
}

// Each request opens with its browser choice: choice 0, a choice whose browser is not on the
// search path and any choice past the table go to the desktop's opener; a browser found starts
// with the address alone, after its maximise switch when asked and it has one; a browser that
// cannot start hands the page to the desktop's own browser.
TEST(WebPageThread, EachBrowserChoiceStartsItsBrowserOrTheOpener) {
    unsetenv("BROWSER");
    StubOpener opener;
    StubOpener browsers("", "");
    browsers.AddProgram("google-chrome");
    browsers.AddProgram("firefox");
    browsers.AddProgram("x-www-browser");
    browsers.AddProgram("opera", "", "/nonexistent/interpreter"); // found, but cannot start
    CWebPageThread launcher;
    launcher.SetSearchPath(browsers.Dir().Path());

    const struct {
        bool maximise;
        std::uint8_t browser;
        const char* program;             // the stub that gets the address, null for the opener
        std::vector<std::string> before; // arguments before the address
    } cases[] = {
        {false, 0, nullptr, {}},
        {true, 0, nullptr, {}},
        {true, 2, "google-chrome", {"--start-maximized"}},
        {false, 2, "google-chrome", {}},
        {true, 3, "firefox", {}},
        {true, 4, "x-www-browser", {}},
        {true, 1, "x-www-browser", {}},
        {false, 9, nullptr, {}},
        {true, 255, nullptr, {}},
    };
    std::vector<std::string> openerUrls;
    std::vector<std::vector<std::string>> browserCalls;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string url = "http://example.com/" + std::to_string(i);
        launcher.OpenUrl(url, cases[i].maximise, cases[i].browser);
        if (!cases[i].program) {
            openerUrls.push_back(url);
            continue;
        }
        std::vector<std::string> call = {cases[i].program};
        call.insert(call.end(), cases[i].before.begin(), cases[i].before.end());
        call.push_back(url);
        browserCalls.push_back(call);
    }
    ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));
    ASSERT_TRUE(WaitFor([&] {
        return opener.Calls().size() >= openerUrls.size() &&
               browsers.Calls().size() >= browserCalls.size();
    }));
    EXPECT_EQ(opener.Urls(), openerUrls);
    std::vector<std::vector<std::string>> seen;
    for (const Call& call : browsers.Calls()) {
        std::vector<std::string> line = {call.program};
        line.insert(line.end(), call.argv.begin(), call.argv.end());
        seen.push_back(line);
    }
    EXPECT_EQ(seen, browserCalls);
}

// A page that no browser opens (the opener fails, then the desktop's own browser cannot start)
// is written to the error log and reported to the window given to Start, which can then take
// its address; a page opened either way reports nothing.
TEST(WebPageThread, APageNoBrowserOpensIsLoggedAndReported) {
    const struct {
        const char* name;
        const char* opener; // the stub's last command, or null for an opener that cannot start
        std::uint8_t browser;
        bool fallbackStarts;
        bool reported;
    } cases[] = {
        {"no opener, no browser", nullptr, 0, false, true},
        {"opener fails, no browser", "exit 3", 0, false, true},
        {"chosen browser and fallback cannot start", nullptr, 4, false, true},
        {"no opener, fallback browser starts", nullptr, 0, true, false},
        {"opener succeeds", "exit 0", 0, false, false},
    };
    for (const auto& c : cases) {
        TempDir programDir;
        g_strProgramDir = programDir.Path();
        StubOpener programs("", "");
        // Found on the way (so no browser of this machine is ever started), but only the one
        // with a real interpreter can start.
        const std::string fallback = programs.AddProgram(
            "fallback", "", c.fallbackStarts ? "/bin/sh" : "/nonexistent/interpreter");
        programs.AddProgram("opera", "", "/nonexistent/interpreter");
        setenv("BROWSER", fallback.c_str(), 1);
        std::unique_ptr<StubOpener> opener;
        if (c.opener)
            opener = std::make_unique<StubOpener>(c.opener);
        else
            setenv("QINVAR_URL_OPENER", "/nonexistent/opener", 1);

        testsupport::MessageRecorder window;
        const std::string url = "http://unopened.example/" + std::to_string(c.browser);
        {
            CWebPageThread launcher;
            launcher.SetSearchPath(programs.Dir().Path());
            launcher.OpenUrl(url, false, c.browser);
            ASSERT_TRUE(launcher.Start(window.Handle(), 0));
            if (c.reported) {
                ASSERT_TRUE(testsupport::PumpUntil([&] { return !window.messages.empty(); }))
                    << c.name;
                EXPECT_EQ(launcher.TakeUnopened(), std::optional<std::string>(url)) << c.name;
            } else {
                ASSERT_TRUE(WaitFor([&] {
                    return !programs.Calls().empty() || (opener && !opener->Calls().empty());
                })) << c.name;
                // Let a wrong report show.
                testsupport::PumpFor(300);
            }
            EXPECT_EQ(launcher.TakeUnopened(), std::nullopt) << c.name;
        }
        if (!c.opener) unsetenv("QINVAR_URL_OPENER");
        unsetenv("BROWSER");

        ASSERT_EQ(window.messages.size(), c.reported ? 1u : 0u) << c.name;
        if (c.reported) {
            EXPECT_EQ(window.messages[0].id, WM_APP_PAGE_NOT_OPENED) << c.name;
        }
        const std::string log = ErrorLogIn(programDir);
        EXPECT_EQ(log.find(url) != std::string::npos, c.reported) << c.name << "\n" << log;
    }
    g_strProgramDir.clear();
}

TEST(WebPageThread, TheUnopenedListKeepsOnlyTheNewestAddresses) {
    TempDir programDir;
    g_strProgramDir = programDir.Path();
    StubOpener programs("", "");
    setenv("BROWSER", programs.AddProgram("fallback", "", "/nonexistent/interpreter").c_str(), 1);
    setenv("QINVAR_URL_OPENER", "/nonexistent/opener", 1);
    constexpr std::size_t kPages = CWebPageThread::kMaxUnopened + 3;
    CWebPageThread launcher;
    launcher.SetSearchPath(programs.Dir().Path());
    for (std::size_t i = 0; i < kPages; ++i)
        launcher.OpenUrl("http://example.com/" + std::to_string(i), false, 0);
    ASSERT_TRUE(launcher.Start(platform::Hwnd{}, 0));
    ASSERT_TRUE(WaitFor([&] {
        return ErrorLogIn(programDir).find("/" + std::to_string(kPages - 1)) != std::string::npos;
    }));
    launcher.Stop();
    unsetenv("QINVAR_URL_OPENER");
    unsetenv("BROWSER");
    for (std::size_t i = kPages - CWebPageThread::kMaxUnopened; i < kPages; ++i)
        EXPECT_EQ(launcher.TakeUnopened(), "http://example.com/" + std::to_string(i));
    EXPECT_EQ(launcher.TakeUnopened(), std::nullopt);
    g_strProgramDir.clear();
}
