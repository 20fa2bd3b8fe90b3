// Speed of the chat history: the history page of 1,000 stored lines read from the user store
// and built (against copying the page's bytes), then also shown in an HTML view (against one
// repaint of the view as it is), and saving a user store that holds 1 MB of chat history
// with the lines of a run of sent messages and their one save (against writing 1 MB to a file).
#include "foundation/crypt_ini_file.h"
#include "lobby/chat_history.h"
#include "offscreen_main.h"
#include "platform/core/files.h"
#include "platform/ui/window.h"
#include "skin/html_ctrl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr char kKey[] = "7E7E7E7E7E7E";
constexpr char kTemplate[] = "<div><span>%s</span> <b>%s</b> &gt; %s<div>%s</div></div>\n";

std::string TempFile(const char* name) {
    return platform::GetTempPath() + name + std::to_string(::getpid()) + ".dat";
}

ChatLine SampleLine(int i) {
    return ChatLine{"2026-12-13 10:00:00", i % 2 ? "amy" : "me", i % 2 ? "me" : "amy",
                    "message number " + std::to_string(i) + " with some words " +
                        std::string(180, 'x')};
}

// A store with `partners` partners of `lines` lines each, made once a size and removed at exit.
struct HistoryFile {
    std::string path;
    HistoryFile(const char* name, int partners, int lines) : path(TempFile(name)) {
        CCryptIniFile store;
        store.Load(kKey, path);
        CChatHistory history(store);
        history.BeginBatch();
        for (int p = 0; p < partners; ++p) {
            std::vector<ChatLine> batch;
            for (int i = 0; i < lines; ++i)
                batch.push_back(SampleLine(i));
            history.AppendInBatch("partner" + std::to_string(p), batch);
        }
        history.EndBatch();
    }
    ~HistoryFile() { std::remove(path.c_str()); }
};

const std::string& PageStore() {
    static const HistoryFile file("chat_page_", 1, 1000);
    return file.path;
}

// About 1 MB: five partners of 1,000 lines of some 220 bytes.
const std::string& MegabyteStore() {
    static const HistoryFile file("chat_mb_", 5, 1000);
    return file.path;
}

void BM_HistoryPage1000Lines(benchmark::State& state) {
    CCryptIniFile store;
    store.Load(kKey, PageStore());
    CChatHistory history(store);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page =
            BuildHistoryPage("<html><body>", kTemplate, history.Read("partner0"));
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HistoryPage1000Lines)->Unit(benchmark::kMicrosecond);

// Reference: copying the finished page's bytes once.
void BM_CopyPageBytes(benchmark::State& state) {
    CCryptIniFile store;
    store.Load(kKey, PageStore());
    const std::string page =
        BuildHistoryPage("<html><body>", kTemplate, CChatHistory(store).Read("partner0"));
    std::string copy(page.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), page.data(), page.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyPageBytes)->Unit(benchmark::kMicrosecond);

// The history window's view of 640x480 on the offscreen platform.
struct PageView {
    platform::Window frame;
    CHtmlCtrl view;
    PageView() {
        frame.CreateTopLevel(CRect(0, 0, 640, 480));
        view.Create(frame, CRect(0, 0, 640, 480), 1065);
        view.Show(true);
        frame.Show(true);
    }
};

void BM_HistoryPage1000LinesShown(benchmark::State& state) {
    CCryptIniFile store;
    store.Load(kKey, PageStore());
    CChatHistory history(store);
    PageView shown;
    for (auto _ : state) {
        shown.view.WriteHtml(BuildHistoryPage("<html><body>", kTemplate, history.Read("partner0")));
        benchmark::DoNotOptimize(shown.view.Grab().pixels.data());
    }
}
BENCHMARK(BM_HistoryPage1000LinesShown)->Unit(benchmark::kMillisecond);

// Reference: one repaint of the view with the page already in it.
void BM_RepaintShownPage(benchmark::State& state) {
    CCryptIniFile store;
    store.Load(kKey, PageStore());
    PageView shown;
    shown.view.WriteHtml(
        BuildHistoryPage("<html><body>", kTemplate, CChatHistory(store).Read("partner0")));
    for (auto _ : state) {
        shown.view.Invalidate();
        benchmark::DoNotOptimize(shown.view.Grab().pixels.data());
    }
}
BENCHMARK(BM_RepaintShownPage)->Unit(benchmark::kMillisecond);

// Sent messages appended to a store holding 1 MB of history, with the one save they share:
// `lines` lines in a row, then the save that would follow them a moment later. The time is
// the run's whole cost; line_ms is its share a line. With 1 line a message pays a whole save.
void BM_AppendLineTo1MBStore(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    CCryptIniFile store;
    store.Load(kKey, MegabyteStore());
    CChatHistory history(store);
    std::int64_t fileBytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < lines; ++i)
            history.Append("partner9", {SampleLine(i)});
        history.SaveNow();
        state.PauseTiming();
        history.Clear("partner9");
        state.ResumeTiming();
    }
    if (std::FILE* file = std::fopen(MegabyteStore().c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        fileBytes = std::ftell(file);
        std::fclose(file);
    }
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
    state.counters["line_ms"] = benchmark::Counter(static_cast<double>(lines) / 1000.0,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_AppendLineTo1MBStore)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

// Reference: writing 1 MB to a file and closing it.
void BM_Write1MBFile(benchmark::State& state) {
    const std::string path = TempFile("chat_plain_");
    const std::string bytes(1 << 20, 'x');
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_Write1MBFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
