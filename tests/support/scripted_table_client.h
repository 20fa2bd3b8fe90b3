// A scripted player of the table protocol, for tests of the test server's games: it decodes
// every table command it receives, checks it against what the client relies on (order,
// addressee, sizes, seated users, its own hand), and answers by a simple policy: discard the
// tile just drawn, take every win, pass on everything else, continue after each result.
//
// It is a pure byte machine: the test feeds it the server's bytes (cut anywhere) and sends
// its replies, framed, wherever it likes (in-process or over a socket).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ScriptedTableClient {
public:
    enum class Policy {
        kPlay,    // the simple policy above
        kSilent,  // never answers (a client that hangs)
        kHostile, // answers every prompt with garbage only: wrong serials, users, tiles, sizes
    };

    ScriptedTableClient(std::uint16_t userId, Policy policy = Policy::kPlay);

    void Receive(std::string_view bytes);
    // The framed packets to send, oldest first; the list is emptied.
    std::vector<std::string> TakeReplies();

    void SetPolicy(Policy policy) { policy_ = policy; }
    std::uint16_t UserId() const { return userId_; }
    // Everything that broke what the client relies on; empty when nothing did.
    const std::vector<std::string>& Errors() const { return errors_; }
    // How often each command came.
    const std::map<std::uint16_t, int>& Counts() const { return counts_; }
    int Count(std::uint16_t command) const;
    // Every command as received (head and body), for comparing two runs.
    const std::string& Transcript() const { return transcript_; }
    // Hands ended (results and drawn games).
    int HandsEnded() const { return hands_; }
    // The own concealed tiles as the commands built them.
    const std::vector<int>& Hand() const { return hand_; }
    int Melds() const { return melds_; }

private:
    void Handle(std::uint16_t command, const std::string& packet);
    void Error(std::uint16_t command, const std::string& what);
    void Reply(std::uint16_t command, std::uint16_t serial, std::string extra = {});
    void ReplyRaw(std::uint16_t command, const std::string& body);
    void Garbage(std::uint16_t serial);
    bool Seated(std::uint16_t user) const;
    bool Take(int tile, int count = 1);
    void CheckSeconds(std::uint16_t command, int seconds);

    std::uint16_t userId_;
    Policy policy_;
    std::string input_;
    std::vector<std::string> replies_;
    std::vector<std::string> errors_;
    std::map<std::uint16_t, int> counts_;
    std::string transcript_;
    std::uint16_t users_[4] = {};
    std::vector<int> hand_;
    int melds_ = 0;
    int lastDrawn_ = 0;
    int hands_ = 0;
    std::uint16_t dealer_ = 0;
    // The order the commands of a hand must keep.
    bool newHand_ = false, newDeal_ = false, dealt_ = false;
    bool flowerPending_ = false; // a 3013 waits for its 3023
};

} // namespace testsupport
