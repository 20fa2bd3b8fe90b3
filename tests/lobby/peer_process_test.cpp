// A second copy of the test program run as a peer: lines go both ways, the peer's failure or
// early end fails the parent with the peer's output, and a peer that hangs is killed, so that
// no process outlives its test.
#include "support/peer_process.h"
#include "support/pump.h"

#include "platform/core/loop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using testsupport::PeerLink;
using testsupport::PeerProcess;

// The variable's name is used on both sides: StartPeer puts it in the peer's environment and the
// peer reads it when it leaves. An empty value asks for no mark.
constexpr const char* kMarkFolder = "QINVAR_PEER_TEST_MARKS";

// Signal 0 delivers nothing and only asks whether the process exists. A child that has ended but
// was not waited for still exists, so true also means it has been reaped.
bool Gone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Returns only after the peer's "ready" or a failed wait for it, so a test's first command meets a
// peer already past its start. The check is an EXPECT because a function that returns a value
// cannot use ASSERT.
std::unique_ptr<PeerProcess> StartPeer(const std::string& marks = std::string()) {
    auto peer = std::make_unique<PeerProcess>("PeerProcess.DISABLED_Peer",
                                              PeerProcess::Environment{{kMarkFolder, marks}});
    EXPECT_TRUE(peer->Await("ready"));
    return peer;
}

// The peer: echoes, fails, ends or hangs as told; on leaving, marks that it left by itself.
TEST(PeerProcess, DISABLED_Peer) {
    // The DISABLED_ prefix keeps this out of ordinary runs; the skip covers a run that includes
    // disabled tests, where no parent would send commands.
    if (!PeerLink::InChild()) GTEST_SKIP() << "run by its parent test only";
    PeerLink link;
    link.Say("ready");
    for (;;) {
        const testsupport::PeerLine command = link.NextCommand(20000);
        if (command.word == "quit") break;
        if (command.word == "echo") link.Say("done", command.value);
        if (command.word == "answer") link.Say(command.value);
        if (command.word == "fail") {
            // ADD_FAILURE does not leave the function, so "done" is still sent and the loop goes
            // on. The parent learns of the failure only from Finish.
            ADD_FAILURE() << "failing as told";
            link.Say("done");
        }
        // _exit skips the code after the loop, so neither an answer nor a mark is left behind,
        // only status 3.
        if (command.word == "exit") _exit(3);
        // The link is never read again, so a closed pipe cannot end this peer. The loop is needed
        // because pause returns after a handled signal.
        if (command.word == "hang")
            for (;;)
                pause();
    }
    const std::string marks = PeerLink::Value(kMarkFolder);
    if (!marks.empty()) testsupport::WriteFile(marks + "left", "");
}

TEST(PeerProcess, LinesGoBothWaysAndThePeerEndsWhenTold) {
    auto peer = StartPeer();
    const pid_t pid = peer->Pid();
    ASSERT_GT(pid, 0);
    for (const std::string& text : {std::string("one"), std::string("two words"), std::string()}) {
        // Starts with a text that is never sent, so the empty echo shows that Await really wrote
        // the value.
        std::string value = "unset";
        peer->Tell("echo", text);
        ASSERT_TRUE(peer->Await("done", &value));
        EXPECT_EQ(value, text);
    }
    // A line of another word fails the wait, and names what came.
    peer->Tell("answer", "seen");
    // The peer says "seen" with no value, so the message quotes the word followed by a space.
    const ::testing::AssertionResult wrong = peer->Await("done");
    EXPECT_FALSE(wrong);
    EXPECT_NE(std::string(wrong.message()).find("\"seen \""), std::string::npos) << wrong.message();
    EXPECT_TRUE(peer->Finish());
    EXPECT_EQ(peer->Pid(), -1);
    EXPECT_TRUE(Gone(pid));
}

TEST(PeerProcess, APeerThatFailsFailsItsParentWithItsOutput) {
    auto peer = StartPeer();
    peer->Tell("fail");
    ASSERT_TRUE(peer->Await("done"));
    const ::testing::AssertionResult finished = peer->Finish();
    EXPECT_FALSE(finished);
    EXPECT_NE(std::string(finished.message()).find("failing as told"), std::string::npos)
        << finished.message();
}

TEST(PeerProcess, APeerThatEndsWithoutAnAnswerIsSeenAtOnce) {
    auto peer = StartPeer();
    peer->Tell("exit");
    // The limit is 8000 ms; returning in under 4000 shows that the peer's end, not the timeout,
    // ended the wait.
    const std::uint32_t start = platform::GetTickCount();
    const ::testing::AssertionResult answered = peer->Await("done", nullptr, 8000);
    EXPECT_FALSE(answered);
    EXPECT_LT(platform::GetTickCount() - start, 4000u) << "not the whole limit";
    EXPECT_NE(std::string(answered.message()).find("it ended"), std::string::npos)
        << answered.message();
    EXPECT_FALSE(peer->Finish()) << "its exit status";
}

TEST(PeerProcess, APeerThatHangsIsKilledWithItsParentObject) {
    auto peer = StartPeer();
    const pid_t pid = peer->Pid();
    peer->Tell("hang");
    const ::testing::AssertionResult answered = peer->Await("done", nullptr, 200);
    EXPECT_FALSE(answered);
    EXPECT_NE(std::string(answered.message()).find("in time"), std::string::npos)
        << answered.message();
    // Finish is not called, so the destructor alone has to kill the peer and wait for it.
    peer.reset();
    EXPECT_TRUE(Gone(pid));
}

TEST(PeerProcess, APeerWhosePipeClosesEndsByItself) {
    testsupport::TempDir marks;
    auto peer = StartPeer(marks.Path());
    const pid_t pid = peer->Pid();
    // No "quit" is told here. The mark is written only after the loop breaks, which tells a peer
    // that left from one that was killed.
    peer.reset();
    EXPECT_TRUE(Gone(pid));
    EXPECT_TRUE(testsupport::FileExists(marks.File("left"))) << "it left by itself";
}

} // namespace
