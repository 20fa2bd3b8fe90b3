// A scripted player of the table protocol, for tests of the test server's games: it decodes
// every table command it receives, checks it against what the client relies on (order,
// addressee, sizes, seated users, its own hand), and answers by a simple policy: discard the
// tile just drawn, take every win, pass on everything else, continue after each result. With
// the requests switched on it also asks for tips, hands some prompts back with a pass request
// and lets the server play the first turns of every fourth hand for it (auto-play), as a
// person may; it also
// takes every kong offered and declares every ready hand.
//
// It is a pure byte machine: the test feeds it the server's bytes (cut anywhere) and sends
// its replies, framed, wherever it likes (in-process or over a socket).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

class ScriptedTableClient {
public:
    enum class Policy {
        kPlay,    // the simple policy above
        kSilent,  // never answers (a client that hangs)
        kHostile, // answers every prompt with garbage only: wrong serials, users, tiles, sizes
    };

    ScriptedTableClient(std::uint16_t userId, Policy policy = Policy::kPlay,
                        std::uint32_t accountId = 0);

    void Receive(std::string_view bytes);
    // The framed packets to send, oldest first; the list is emptied.
    std::vector<std::string> TakeReplies();

    void SetPolicy(Policy policy) { policy_ = policy; }
    // Tips, pass and auto-play requests now and then (off by default).
    void SetRequests(bool on) { requests_ = on; }
    // Scripted hands: discards made first whenever the tile is held, and answers to claim
    // offers (2 pong, 4 kong with its first offered tile, 16/32 win, 0 pass on a win, 8 a
    // ready declaration), each used at the next offer of its action; the simple policy
    // answers everything else.
    void PlanDiscards(std::vector<int> tiles) { plannedDiscards_ = std::move(tiles); }
    void PlanClaims(std::vector<int> actions) { plannedClaims_ = std::move(actions); }
    std::uint16_t UserId() const { return userId_; }
    // Everything that broke what the client relies on; empty when nothing did.
    const std::vector<std::string>& Errors() const { return errors_; }
    // The errors one a line, for a failed check's message.
    std::string ErrorText() const;
    // How often each command came.
    const std::map<std::uint16_t, int>& Counts() const { return counts_; }
    int Count(std::uint16_t command) const;
    // How often each NET_T_ACTION kind (chow, pong, kong, listen, wins) came, any seat's.
    const std::map<int, int>& Actions() const { return actions_; }
    // Kongs shown, by kind: 1 added to a pong, 2 on a discard, 3 concealed.
    const std::map<int, int>& Kongs() const { return kongs_; }
    // Every command as received (head and body), for comparing two runs.
    const std::string& Transcript() const { return transcript_; }
    // Hands ended (results and drawn games).
    int HandsEnded() const { return hands_; }
    // The own concealed tiles as the commands built them.
    const std::vector<int>& Hand() const { return hand_; }
    int Melds() const { return melds_; }

    // The hand as the client program holds it, for every seat: the first
    // and last concealed index of each hand (its concealed count is last - first + 1, its meld
    // tiles first - 1), the melds and flowers, the discard pool and the wall's two counters.
    // At the hands show (3036) the client checks it against the server's wall rest and hands.
    struct SeatView {
        std::uint16_t user = 0;
        int first = 1, last = 1;
        int melds = 0, flowers = 0;
        int Concealed() const { return last - first + 1; }
    };
    struct TableView {
        bool dealt = false; // from the deal (or a restore) to the hands show
        std::vector<int> pool;
        int frontTaken = 0; // tiles taken at the wall's front
        int backTaken = 0;  // and at its back (143 minus the back counter)
        SeatView seats[4];
        const SeatView* Seat(std::uint16_t user) const;
    };
    const TableView& View() const { return view_; }

private:
    // A table command as Handle reads its head: the command, its serial and the user it is
    // about (`own` when that is us), with the whole packet.
    struct Incoming {
        std::uint16_t command;
        std::uint16_t serial;
        std::uint16_t user;
        bool own;
        const std::string& p;
    };

    void Handle(std::uint16_t command, const std::string& packet);
    // Handle's commands, one a function (a pair of answers to one request shares one).
    void ReadSeats(const Incoming& in);
    void CheckSeatWinds(const Incoming& in);
    void StartNewHand(const Incoming& in);
    void ReadDealer(const Incoming& in);
    void ReadDeal(const Incoming& in);
    void ReadFlowers(const Incoming& in);
    void ReadFlowerReplacement(const Incoming& in);
    void ReadDrawnTile(const Incoming& in);
    void AnswerDiscardPrompt(const Incoming& in);
    void ReadDiscard(const Incoming& in);
    void AnswerListenOffer(const Incoming& in);
    void AnswerDrawPrompt(const Incoming& in);
    void CheckDrawShown(const Incoming& in);
    void ReadPassAnswer(const Incoming& in);
    void ReadTip(const Incoming& in);
    void AnswerClaimOffer(const Incoming& in);
    void ReadClaim(const Incoming& in);
    void EndDrawnGame(const Incoming& in);
    void CheckHandEntries(const Incoming& in);
    void CheckResult(const Incoming& in);
    void ReadUserLeft(const Incoming& in);
    void ReadUserReplaced(const Incoming& in);
    void ReadRestore(const Incoming& in);
    void Error(std::uint16_t command, const std::string& what);
    void Reply(std::uint16_t command, std::uint16_t serial, std::string extra = {});
    void ReplyRaw(std::uint16_t command, const std::string& body);
    void Garbage(std::uint16_t serial);
    bool Seated(std::uint16_t user) const;
    bool Take(int tile, int count = 1);
    void CheckSeconds(std::uint16_t command, int seconds);
    void Discard(std::uint16_t serial);
    SeatView* ViewSeat(std::uint16_t user);
    // The client's RemoveLastDiscard: the last tile of the pool goes to a claim or a win.
    void RemoveLastDiscard();
    // The table command `command` as it changes the client's view.
    void FollowView(std::uint16_t command, const std::string& packet);
    // FollowView's longer commands.
    void ViewDeal(std::uint16_t user);
    void ViewFlowers(const std::string& p);
    void ViewClaim(const std::string& p, SeatView* seat);
    void ViewRestore(const std::string& p);
    void CheckHandsShow(const std::string& packet);

    std::uint16_t userId_;
    Policy policy_;
    std::uint32_t accountId_;
    bool requests_ = false;
    bool master_ = false;
    bool autoplay_ = false;
    int autoDiscards_ = 0;
    int discardPrompts_ = 0, drawPrompts_ = 0;
    int passPending_ = 0; // 3024 or 3025: the answer a pass request waits for
    bool tipPending_ = false;
    std::vector<int> plannedDiscards_, plannedClaims_;
    std::string input_;
    std::vector<std::string> replies_;
    std::vector<std::string> errors_;
    std::map<std::uint16_t, int> counts_;
    std::map<int, int> actions_, kongs_;
    std::string transcript_;
    std::uint16_t users_[4] = {};
    std::vector<int> hand_;
    int melds_ = 0;
    int lastDrawn_ = 0;
    int hands_ = 0;
    std::uint16_t dealer_ = 0;
    std::int64_t pointsTotal_ = 0; // of the four seats, from the first result on
    // The order the commands of a hand must keep.
    bool newHand_ = false, newDeal_ = false, dealt_ = false;
    bool flowerPending_ = false; // a 3013 waits for its 3023
    TableView view_;
};

} // namespace testsupport
