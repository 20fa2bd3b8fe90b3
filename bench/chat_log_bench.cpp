// Appending chat lines to the chat log: 10,000 lines, every fifth with emoticons, timed per
// line over the first and the last thousand (the log keeps its last 1,000 lines, so the cost
// must stay flat). The reference appends the same texts, without the scan and the pictures,
// to a bare QTextEdit that keeps every line.
#include "platform/core/text.h"
#include "skin/chat_rich_edit.h"
#include "skin/emoticon.h"
#include "skin/image_list.h"

#include "offscreen_main.h"

#include <QScrollBar>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 10000;
constexpr int kBand = 1000;

std::vector<std::string> ChatLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        // The texts are Big5 bytes. A hex escape runs on over any hex digit after it, so the last
        // byte is written \x61: a plain "a" there would be read as part of \xAE.
        std::string line = "\xAA\xB1\xAE\x61" + std::to_string(i % 97) + " : ";
        line += i % 5 == 0 ? "\xA7\x41\xA6\x6E :) \xA8\xD3\xA5\xB4 :D :("
                           : "\xA7\x41\xA6\x6E, hello again";
        lines.push_back(line);
    }
    return lines;
}

// Registers eight codes under the numbers 36 to 43. The global g_Emoticons is given the address of
// the caller's list, so the caller has to detach it before that list goes out of scope.
void SetUpEmoticons(CImageList& list) {
    CImage strip(80 * 16, 16);
    strip.Fill(RGB(250, 200, 40));
    list.Create(strip);
    g_Emoticons.RemoveAll();
    g_Emoticons.SetImageList(&list);
    const char* codes[] = {":)", ":(", ":D", ";)", ":P", ":O", "^^", "XD"};
    for (int k = 0; k < 8; ++k)
        g_Emoticons.Add(36 + k, codes[k]);
}

// Runs `append` over every line and reports microseconds a line over the first and last band.
template <typename Append>
void TimeBands(benchmark::State& state, const Append& append) {
    // Built before the timed loop, so that making the strings counts in neither band.
    const std::vector<std::string> lines = ChatLines();
    double first = 0, last = 0;
    for (auto _ : state) {
        Clock::time_point bandStart = Clock::now();
        for (int i = 0; i < kLines; ++i) {
            append(i, lines[static_cast<std::size_t>(i)]);
            if (i == kBand - 1) {
                first +=
                    std::chrono::duration<double, std::micro>(Clock::now() - bandStart).count();
            }
            // The first band is indexes 0 to 999. The clock restarts after index 8999, so the
            // reading after the loop covers 9000 to 9999; the 8,000 lines between are in neither
            // figure.
            if (i == kLines - kBand - 1) bandStart = Clock::now();
        }
        last += std::chrono::duration<double, std::micro>(Clock::now() - bandStart).count();
    }
    // Both sums run over all passes: with 2 passes each band holds 2,000 lines, so 40,000
    // microseconds give 20 a line. A ratio near 1 means the cost stayed flat.
    const double runs = static_cast<double>(state.iterations()) * kBand;
    state.counters["first_1000_us_per_line"] = first / runs;
    state.counters["last_1000_us_per_line"] = last / runs;
    state.counters["last_over_first"] = last / first;
}

void BM_ChatLogAppend(benchmark::State& state) {
    CImageList list;
    SetUpEmoticons(list);
    std::unique_ptr<platform::Window> parent;
    std::unique_ptr<CChatRichEdit> log;
    TimeBands(state, [&](int i, const std::string& line) {
        // Index 0 opens a new pass, which needs an empty log. The old log goes before the parent
        // window it was created in is replaced. This set-up falls inside the first band's time.
        if (i == 0) {
            log.reset();
            parent = std::make_unique<platform::Window>();
            parent->CreateTopLevel(CRect(0, 0, 400, 300));
            log = std::make_unique<CChatRichEdit>();
            log->Create(*parent, CRect(0, 0, 400, 300), 1028);
            parent->Show(true);
            log->Show(true);
        }
        log->AppendLine(line, RGB(0, 0, 160), false, false, false, false,
                        CChatRichEdit::kDefaultFace, 12, true);
    });
    // The log goes first, while its parent and the emoticons still exist; then the global lets go
    // of the local list.
    log.reset();
    parent.reset();
    g_Emoticons.RemoveAll();
    g_Emoticons.SetImageList(nullptr);
}
// The count is fixed because one pass is already 10,000 appends.
BENCHMARK(BM_ChatLogAppend)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BareTextEditAppend(benchmark::State& state) {
    std::unique_ptr<QTextEdit> edit;
    TimeBands(state, [&](int i, const std::string& line) {
        if (i == 0) {
            edit = std::make_unique<QTextEdit>();
            edit->resize(400, 300);
            edit->setReadOnly(true);
            // Without this the document would record an undo step for the appended text, adding
            // work and memory to the reference.
            edit->setUndoRedoEnabled(false);
            edit->show();
        }
        // QString::fromStdString expects UTF-8, so the Big5 line is converted first, inside the
        // timed part.
        edit->append(QString::fromStdString(platform::Big5ToUtf8(line)));
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    });
}
BENCHMARK(BM_BareTextEditAppend)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
