// The one-copy lock and the hand-over socket within one process: flock locks belong to the
// open file, so a second object in this process meets the lock as a second program would.
#include "platform/core/single_instance.h"

#include "support/pump.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr char kId[] = "{A39B99C3-B076-4648-84DE-A2A34667DB1C}";

using Arguments = std::vector<std::string>;

TEST(SingleInstanceTest, TheLockIsHeldUntilItsHolderGoes) {
    testsupport::TempDir dir;
    auto first = std::make_unique<platform::SingleInstance>(kId, dir.Path());
    ASSERT_TRUE(first->Acquire());
    platform::SingleInstance second(kId, dir.Path());
    EXPECT_FALSE(second.Acquire());
    // Another id is another program.
    platform::SingleInstance other("{other}", dir.Path());
    EXPECT_TRUE(other.Acquire());

    first.reset();
    EXPECT_TRUE(second.Acquire());
}

TEST(SingleInstanceTest, ArgumentsReachTheFirstCopyOnItsLoop) {
    testsupport::TempDir dir;
    // A socket file left by a copy that crashed must not stop the next one from listening.
    testsupport::WriteFile(dir.File(std::string(kId) + ".sock"), "stale");
    platform::SingleInstance first(kId, dir.Path());
    ASSERT_TRUE(first.Acquire());
    std::vector<Arguments> received;
    first.SetHandler([&](const Arguments& arguments) { received.push_back(arguments); });

    platform::SingleInstance second(kId, dir.Path());
    ASSERT_FALSE(second.Acquire());
    ASSERT_TRUE(second.NotifyFirst({"/ac:bob", "", "/pw:\xA7\x41"}));
    ASSERT_TRUE(second.NotifyFirst({}));
    // Nothing is delivered outside the loop.
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], (Arguments{"/ac:bob", "", "/pw:\xA7\x41"}));
    EXPECT_EQ(received[1], Arguments{});
}

TEST(SingleInstanceTest, AnOversizedHandOverOnlyAsksTheFirstCopyToComeForward) {
    testsupport::TempDir dir;
    platform::SingleInstance first(kId, dir.Path());
    ASSERT_TRUE(first.Acquire());
    std::optional<Arguments> received;
    first.SetHandler([&](const Arguments& arguments) { received = arguments; });

    platform::SingleInstance second(kId, dir.Path());
    const std::string big(platform::SingleInstance::kMaxBytes / 2 + 1, 'a');
    ASSERT_TRUE(second.NotifyFirst({big, big}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return received.has_value(); }));
    EXPECT_TRUE(received->empty());
}

TEST(SingleInstanceTest, AFirstCopyThatNeverReadsCannotHangLaterOnes) {
    testsupport::TempDir dir;
    platform::SingleInstance first(kId, dir.Path());
    ASSERT_TRUE(first.Acquire());
    // The first copy never turns its loop: its queue of waiting connections fills up.
    int delivered = 0, refused = 0;
    for (int i = 0; i < 24; ++i) {
        platform::SingleInstance later(kId, dir.Path());
        (later.NotifyFirst({"x"}, 50) ? delivered : refused)++;
    }
    EXPECT_GT(delivered, 0);
    EXPECT_GT(refused, 0);
}

TEST(SingleInstanceTest, NothingListeningIsReportedAfterTheWait) {
    testsupport::TempDir dir;
    platform::SingleInstance lone(kId, dir.Path());
    EXPECT_FALSE(lone.NotifyFirst({"x"}, 50));
}

TEST(SingleInstanceTest, HandOverBytesDecodeWithinTheirLimits) {
    using platform::DecodeInstanceArguments;
    using platform::EncodeInstanceArguments;
    EXPECT_EQ(DecodeInstanceArguments(std::string("a\0b\0", 4)), (Arguments{"a", "b"}));
    // A last argument without its end is cut off, not read past the bytes.
    EXPECT_EQ(DecodeInstanceArguments(std::string("a\0bc", 4)), Arguments{"a"});
    EXPECT_EQ(DecodeInstanceArguments(""), Arguments{});
    Arguments many(platform::SingleInstance::kMaxArguments + 5, "x");
    EXPECT_EQ(DecodeInstanceArguments(std::string(400, '\0')).size(),
              platform::SingleInstance::kMaxArguments);
    EXPECT_EQ(DecodeInstanceArguments(EncodeInstanceArguments(many)).size(),
              platform::SingleInstance::kMaxArguments);
}

} // namespace
