// Two programs of ours against the test server: the test's own process runs one main dialog
// and the server, and a copy of the test program in a child process runs the other, logged in
// as its own account and playing against the parent's server. The parent drives the child with
// commands; the child's peer case (DISABLED_, so that it never runs alone) logs in, answers
// "ready", and serves each command with its handler, answering "done VALUE" ("failed" when its
// test failed on the way). Each side touches its own main dialog only.
#pragma once

#include "e2e_fixture.h"

#include "support/peer_process.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace e2e {

constexpr const char* kPeerAccount = "QINVAR_PEER_ACCOUNT";
constexpr const char* kPeerListPort = "QINVAR_PEER_LIST_PORT";
constexpr const char* kPeerGamePort = "QINVAR_PEER_GAME_PORT";

template <class Base>
struct TwoClients : Base {
    using Handlers = std::map<std::string, std::function<std::string(const std::string& value)>>;

    std::unique_ptr<testsupport::PeerProcess> peer;

    // The ports the fixture's program connects to: the parent's server's in the child.
    void UseServerAt(std::uint16_t& listPortToUse, std::uint16_t& gamePortToUse) override {
        if (!testsupport::PeerLink::InChild()) return;
        listPortToUse = static_cast<std::uint16_t>(
            std::atoi(testsupport::PeerLink::Value(kPeerListPort).c_str()));
        gamePortToUse = static_cast<std::uint16_t>(
            std::atoi(testsupport::PeerLink::Value(kPeerGamePort).c_str()));
    }
    void TearDown() override {
        peer.reset(); // ended before the server it plays against
        Base::TearDown();
    }

    // The parent: starts the child running `peerCase` of this suite as `account`, and waits
    // until it is in the lobby.
    void StartPeer(const std::string& peerCase, const std::string& account) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        peer = std::make_unique<testsupport::PeerProcess>(
            std::string(test->test_suite_name()) + "." + peerCase,
            testsupport::PeerProcess::Environment{
                {kPeerAccount, account},
                {kPeerListPort, std::to_string((*this->server)->ListPort())},
                {kPeerGamePort, std::to_string((*this->server)->GamePort())}});
        ASSERT_TRUE(peer->Await("ready", nullptr, 30000));
    }
    // The parent: a command to the child and its answer.
    ::testing::AssertionResult Ask(const std::string& command, std::string* answer = nullptr,
                                   const std::string& value = std::string()) {
        peer->Tell(command, value);
        return peer->Await("done", answer, 20000);
    }

    // The child: logs in as its account and serves the parent's commands until told to quit.
    void ServeParent(const Handlers& handlers) {
        if (!testsupport::PeerLink::InChild()) GTEST_SKIP() << "run by its parent test only";
        testsupport::PeerLink link;
        this->LogIn(testsupport::PeerLink::Value(kPeerAccount));
        if (::testing::Test::HasFailure()) {
            link.Say("failed");
            return;
        }
        link.Say("ready");
        for (;;) {
            const testsupport::PeerLine command = link.NextCommand();
            if (command.word == "quit") return;
            const auto handler = handlers.find(command.word);
            EXPECT_NE(handler, handlers.end()) << "no command " << command.word;
            std::string answer =
                handler == handlers.end() ? std::string() : handler->second(command.value);
            std::replace(answer.begin(), answer.end(), '\n', '|'); // one line an answer
            if (::testing::Test::HasFailure()) {
                link.Say("failed", command.word);
                return;
            }
            link.Say("done", answer);
        }
    }
};

} // namespace e2e
