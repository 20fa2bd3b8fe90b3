// The friend tree with 1,000 players in four groups: filling it (each added player sorts its
// group by picture) against filling the bare tree view in the final order, and one player's
// picture change (which sorts every group) against sorting the same records in memory.
#include "skin/tree_ctrl_ex.h"

#include "offscreen_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kPlayers = 1000;
const char* const kGroups[] = {"friends", "table", "lobby", "black"};

class Plain : public platform::Window {
protected:
    void OnPaint(const platform::PixelView&, const CRect&) override {}
};

int ImageOf(int player) {
    return static_cast<int>((static_cast<unsigned>(player) * 2654435761u >> 7) % 12);
}

struct Friends {
    Friends() {
        parent.CreateTopLevel(CRect(0, 0, 240, 600));
        tree.Create(parent, CRect(0, 0, 240, 600), 1200);
        for (const char* group : kGroups)
            tree.AddGroup(group, group, 0, 1, 0);
        for (const char* group : kGroups)
            tree.ExpandGroup(group);
    }
    void Fill() {
        for (int i = 0; i < kPlayers; ++i) {
            const std::string name = "player" + std::to_string(i);
            tree.AddPlayer(kGroups[i % 4], name, name, 0, nullptr, ImageOf(i), ImageOf(i));
        }
    }
    Plain parent;
    CTreeCtrlEx tree;
};

void BM_TreeFill(benchmark::State& state) {
    for (auto _ : state) {
        Friends friends;
        friends.Fill();
        benchmark::DoNotOptimize(friends.tree.GetGroupCount("lobby"));
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond);

// The reference: the same nodes put into the bare tree view already in order.
void BM_TreeFillInOrder(benchmark::State& state) {
    std::vector<int> order(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return ImageOf(a) < ImageOf(b); });
    for (auto _ : state) {
        Plain parent;
        parent.CreateTopLevel(CRect(0, 0, 240, 600));
        platform::TreeControl tree;
        tree.Create(parent, CRect(0, 0, 240, 600), 1200);
        platform::TreeNode groups[4];
        for (int g = 0; g < 4; ++g)
            groups[g] = tree.InsertNode(0, kGroups[g], 0, 0);
        for (int i : order) {
            const std::string name = "player" + std::to_string(i);
            tree.InsertNode(groups[i % 4], name, ImageOf(i), ImageOf(i));
        }
        benchmark::DoNotOptimize(tree.Children(groups[2]).size());
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_TreeFillInOrder)->Unit(benchmark::kMillisecond);

void BM_TreeImageChangeResorts(benchmark::State& state) {
    Friends friends;
    friends.Fill();
    int i = 0;
    for (auto _ : state) {
        const std::string name = "player" + std::to_string(i % kPlayers);
        friends.tree.SetPlayerImage(name, (i * 7) % 12, 0);
        ++i;
    }
}
BENCHMARK(BM_TreeImageChangeResorts)->Unit(benchmark::kMicrosecond);

// The reference: a stable sort of the 1,000 records by picture, in memory.
void BM_SortRecordsInMemory(benchmark::State& state) {
    std::vector<TreeItem> records(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        records[static_cast<std::size_t>(i)].image = ImageOf(i);
    int i = 0;
    for (auto _ : state) {
        std::vector<TreeItem> sorted = records;
        sorted[static_cast<std::size_t>(i % kPlayers)].image = (i * 7) % 12;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const TreeItem& a, const TreeItem& b) { return a.image < b.image; });
        benchmark::DoNotOptimize(sorted.data());
        ++i;
    }
}
BENCHMARK(BM_SortRecordsInMemory)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
