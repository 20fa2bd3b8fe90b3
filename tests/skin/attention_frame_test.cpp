// The attention frame around a window: it stands around the window while the effect plays,
// messages go on meanwhile, and nothing is left once it has played.
#include "skin/attention_frame.h"

#include "platform/core/loop.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

class Counter : public MessageTarget {
public:
    int seen = 0;
    std::intptr_t OnMessage(const Message&) override {
        ++seen;
        return 0;
    }
};

TEST(AttentionFrame, GrowsAroundTheWindowWhileTheProgramRunsOn) {
    Window target;
    ASSERT_TRUE(target.CreateTopLevel(CRect(200, 150, 260, 176)));
    target.Show(true);
    Counter counter;
    std::vector<CRect> places;
    int shown = 0;
    QTimer sampler;
    // ZoomWindowFrame returns only when the effect is over, so the frame has to be observed from a
    // timer that fires during the call. Ticks that find no active frame record nothing.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (Window* frame = ActiveAttentionFrame()) {
            places.push_back(frame->GetWindowRect());
            shown += frame->IsVisible();
        }
    });
    sampler.start(3);
    // Nothing pumps the loop between this post and the check of the count, so only the effect
    // itself can deliver the message.
    PostMessage(counter.Handle(), Message{WM_APP + 1, 0, 0});

    ZoomWindowFrame(target, 5, 2, 20, 2);
    sampler.stop();

    EXPECT_EQ(counter.seen, 1) << "a message posted before the effect waited for its end";
    ASSERT_FALSE(places.empty());
    // Each sample has the full size, 5 times 2 = 10 pixels beyond the target on every side: 200 -
    // 10 = 190 and 260 + 10 = 270.
    for (const CRect& place : places)
        EXPECT_EQ(place, CRect(190, 140, 270, 186));
    EXPECT_GT(shown, 0);
    EXPECT_EQ(ActiveAttentionFrame(), nullptr);
}

TEST(AttentionFrame, NothingPlaysForNoWindowOrNoSteps) {
    Window gone;
    // This window was never created, so there is nothing to frame.
    ZoomWindowFrame(gone, 5, 2, 1000, 2);
    Window target;
    ASSERT_TRUE(target.CreateTopLevel(CRect(0, 0, 10, 10)));
    for (int steps : {0, -1})
        ZoomWindowFrame(target, steps, 2, 1000, 1);
    ZoomWindowFrame(target, 5, 2, 1000, 0);
    // One check after all four calls: none of them may leave a frame behind.
    EXPECT_EQ(ActiveAttentionFrame(), nullptr);
}

} // namespace
