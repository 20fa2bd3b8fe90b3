/*
 * Plays one seat at a table without a socket: Receive cuts the server's bytes into packets, Handle
 * checks each one and queues the answers, and TakeReplies hands them out. Two models follow the
 * game: hand_ and melds_ hold the own tiles, while view_ holds tile counts for the four seats and
 * the wall, as a client's display would. CheckHandsShow compares the second with what the server
 * shows at the end of a hand. Broken rules are collected as error texts and play goes on. A hand
 * must come in the order 3050, 3009, 3011, 3012, tracked by newHand_, newDeal_ and dealt_.
 */
#include "support/scripted_table_client.h"

#include "support/net_frames.h"

#include <algorithm>

namespace testsupport {

namespace {

// Reading past the end gives 0, so a short packet reads as zeros and the parsers may use fixed
// offsets without a check. The cast keeps bytes above 127 from turning negative.
int U8(const std::string& p, std::size_t at) {
    return at < p.size() ? std::uint8_t(p[at]) : 0;
}
// Low byte first: C7 0B is 3015.
int U16(const std::string& p, std::size_t at) {
    return U8(p, at) | U8(p, at + 1) << 8;
}
std::uint32_t U32(const std::string& p, std::size_t at) {
    return std::uint32_t(U16(p, at)) | std::uint32_t(U16(p, at + 2)) << 16;
}

// Keeps the low 16 bits, so serial - 1 for serial 0 becomes 65535.
std::string Le16(int v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
}

} // namespace

ScriptedTableClient::ScriptedTableClient(std::uint16_t userId, Policy policy,
                                         std::uint32_t accountId)
    : userId_(userId), policy_(policy), accountId_(accountId) {}

std::string ScriptedTableClient::ErrorText() const {
    std::string all;
    for (const std::string& e : errors_)
        all += e + "\n";
    return all;
}

int ScriptedTableClient::Count(std::uint16_t command) const {
    const auto found = counts_.find(command);
    return found == counts_.end() ? 0 : found->second;
}

// The bytes may be split anywhere: an unfinished packet stays in input_ until the rest arrives,
// and several packets in one call are handled in order.
void ScriptedTableClient::Receive(std::string_view bytes) {
    input_.append(bytes);
    while (input_.size() >= 8) {
        const std::uint32_t length = U32(input_, 0) & 0xFFFFFF;
        // A length counts the 8-byte head, so a smaller one is impossible, and a set top bit is
        // refused too. With the length unusable the next packet's start is unknown, so the whole
        // input is dropped.
        if (length < 8 || (U32(input_, 0) >> 31)) {
            Error(0, "a packet head the client cannot read");
            input_.clear();
            return;
        }
        if (input_.size() < length) return;
        const std::string packet = input_.substr(0, length);
        input_.erase(0, length);
        const auto command = std::uint16_t(U16(packet, 4));
        // Counted before handling, so Count also knows commands that end in an error.
        ++counts_[command];
        // The transcript puts a two-byte length before each packet, which is exact up to 65535
        // bytes.
        transcript_ += Le16(int(packet.size())) + packet;
        Handle(command, packet);
    }
}

std::vector<std::string> ScriptedTableClient::TakeReplies() {
    std::vector<std::string> out;
    // The swap leaves the queue empty, so a reply is handed out once.
    out.swap(replies_);
    return out;
}

void ScriptedTableClient::Error(std::uint16_t command, const std::string& what) {
    // Keeps the first 50, which lie nearest the cause; one slip in the model can bring many later
    // errors.
    if (errors_.size() < 50) errors_.push_back(std::to_string(command) + ": " + what);
}

// Queues under any policy; Reply is the one that respects it.
void ScriptedTableClient::ReplyRaw(std::uint16_t command, const std::string& body) {
    replies_.push_back(Frame(command, body));
}

void ScriptedTableClient::Reply(std::uint16_t command, std::uint16_t serial, std::string extra) {
    // Under another policy the seat stays silent here, which leaves Garbage to send its packets
    // alone.
    if (policy_ != Policy::kPlay) return;
    // The click that draws takes the tile from the wall's front itself.
    if (command == 3021) ++view_.frontTaken;
    ReplyRaw(command, Le16(serial) + Le16(userId_) + extra);
}

const ScriptedTableClient::SeatView*
ScriptedTableClient::TableView::Seat(std::uint16_t user) const {
    for (const SeatView& seat : seats)
        if (seat.user == user) return &seat;
    return nullptr;
}

ScriptedTableClient::SeatView* ScriptedTableClient::ViewSeat(std::uint16_t user) {
    for (SeatView& seat : view_.seats)
        if (seat.user == user) return &seat;
    return nullptr;
}

// The pool may be empty when the claim is one the view does not expect.
void ScriptedTableClient::RemoveLastDiscard() {
    if (!view_.pool.empty()) view_.pool.pop_back();
}

// The deal: 16 tiles each, 17 for the dealer, the pool empty.
void ScriptedTableClient::ViewDeal(std::uint16_t user) {
    // Needs users_ from the seat list and dealer_ from 3009, both of which arrive earlier.
    if (user != userId_) return;
    view_ = TableView();
    view_.dealt = true;
    // Four hands of 16 and the dealer's extra tile: 4 * 16 + 1.
    view_.frontTaken = 65;
    for (int i = 0; i < 4; ++i) {
        view_.seats[i].user = users_[i];
        view_.seats[i].last = users_[i] == dealer_ ? 17 : 16;
    }
}

// The flowers laid out after the deal: a back tile for each.
void ScriptedTableClient::ViewFlowers(const std::string& p) {
    // The count comes from the packet, so the loop also stops at the packet's end.
    const std::uint32_t n = U32(p, 12);
    for (std::uint32_t i = 0; i < n && 16 + 4 * std::size_t(i) + 4 <= p.size(); ++i) {
        // User in the high half, then the tile code, then the replacement: 0x00073D2A is user 7,
        // code 61, replacement 42.
        const std::uint32_t e = U32(p, 16 + 4 * std::size_t(i));
        const int code = (e >> 8) & 0xFF;
        // Codes 1 to 5 stand for no tile, so nothing leaves the wall.
        if (code >= 1 && code <= 5) continue;
        ++view_.backTaken;
        if (SeatView* who = ViewSeat(std::uint16_t(e >> 16))) ++who->flowers;
    }
}

// A claim: the discard it takes and the tiles it moves to a meld.
void ScriptedTableClient::ViewClaim(const std::string& p, SeatView* seat) {
    // In a SeatView, `last` counts all the seat's tiles but flowers, and `first` is the place of
    // the first concealed one, so first - 1 tiles lie in melds. Claiming a discard with action 2
    // at 16 tiles and no meld gives last 17 and first up by 3.
    const int action = U8(p, 14), t = U8(p, 15), t16 = U8(p, 16), t17 = U8(p, 17);
    if (!seat) return;
    if (action == 1 || action == 2) {
        RemoveLastDiscard();
        ++seat->melds;
        seat->first += 3;
        ++seat->last;
    } else if (action == 4) {
        // A tile value above 100 marks a kong made of four own tiles, so the pool keeps its last
        // discard and the tile total does not grow.
        if (t17 == 2 && t < 100) RemoveLastDiscard();
        if (t16 == 1) {
            // Added to a pong: the tile leaves the concealed tiles for the meld.
            ++seat->first;
        } else {
            // Four tiles go to the meld, but only a claimed discard is new to the seat. The tile
            // drawn after a kong is counted by its own 3023.
            ++seat->melds;
            seat->first += 4;
            if (t < 100) ++seat->last;
        }
    } else if (action == 16) {
        ++seat->last;
        RemoveLastDiscard();
    }
}

// A table restored: the wall, the pool and every seat's hand as the server has them.
void ScriptedTableClient::ViewRestore(const std::string& p) {
    view_ = TableView();
    view_.dealt = true;
    view_.frontTaken = U8(p, 13);
    // The packet gives the position of the wall's last tile, counted from 0: 143 means none taken
    // from the back, 140 means three.
    view_.backTaken = 143 - U8(p, 14);
    // The pool block starts here: its length, the number of discards, then the tiles.
    std::size_t at = 23;
    const int pooled = U8(p, at + 1);
    for (int i = 0; i < pooled; ++i)
        view_.pool.push_back(U8(p, at + 2 + std::size_t(i)));
    // Blocks begin with their length. Taking at least 1 keeps the offset moving when the length
    // reads as 0.
    at += std::size_t(std::max(1, U8(p, at)));
    // Skips the four seat blocks, which ReadRestore reads for the users.
    for (int i = 0; i < 4; ++i)
        at += std::size_t(std::max(1, U8(p, at)));
    for (int i = 0; i < 4; ++i) {
        SeatView& v = view_.seats[i];
        v.user = std::uint16_t(U16(p, at + 2));
        v.first = U8(p, at + 4);
        v.last = U8(p, at + 5);
        v.flowers = U8(p, at + 7);
        v.melds = U8(p, at + 8);
        at += std::size_t(std::max(1, U8(p, at)));
    }
}

// Updates view_ alone and reports nothing; the handler that Handle calls next does the checking. A
// user without a seat gives a null `seat`, and the seat's counts then stay as they are.
void ScriptedTableClient::FollowView(std::uint16_t command, const std::string& p) {
    const std::uint16_t user = std::uint16_t(U16(p, 10));
    SeatView* seat = ViewSeat(user);
    switch (command) {
    case 3011:
        return ViewDeal(user);
    case 3012:
        return ViewFlowers(p);
    case 3013: { // a back tile for every entry, whatever its replacement
        // One packet can carry several flowers. The seat's tile total is left alone here: 3023
        // raises it once, when the drawn tile comes.
        const int n = U16(p, 12);
        view_.backTaken += n;
        if (seat) seat->flowers += n;
        return;
    }
    case 3016:
        // The cap bounds the pool when a server keeps sending discards.
        if (view_.pool.size() < 90) view_.pool.push_back(U8(p, 12));
        if (seat) --seat->last;
        return;
    case 3022:
        // A draw made for us after a pass or by auto-play has no 3021 of ours, so its front tile
        // is counted here.
        if (user == userId_) ++view_.frontTaken;
        return;
    case 3023: {
        // An own front tile was counted when we sent 3021 or at 3022; counting it again would
        // leave the wall one short.
        const bool front = U8(p, 13) != 0;
        if (!front)
            ++view_.backTaken;
        else if (user != userId_)
            ++view_.frontTaken;
        if (seat) ++seat->last;
        return;
    }
    case 3028:
        return ViewClaim(p, seat);
    case 3043:
        return ViewRestore(p);
    case 3046:
        // The newcomer takes over the seat's counts, so the final comparison finds them under the
        // new id.
        if (SeatView* left = ViewSeat(std::uint16_t(U16(p, 12))))
            left->user = std::uint16_t(U16(p, 14));
        return;
    case 3047:
        if (SeatView* replaced = ViewSeat(std::uint16_t(U16(p, 18))))
            replaced->user = std::uint16_t(U16(p, 16));
        return;
    case 3050:
        // No comparison until a deal or a restore has filled the view again.
        view_.dealt = false;
        return;
    default:
        return;
    }
}

// The server's wall rest and hands, against what the commands of the hand made of them.
void ScriptedTableClient::CheckHandsShow(const std::string& p) {
    if (!view_.dealt) return;
    // One comparison per deal; a repeated 3036 is not measured against a finished hand.
    view_.dealt = false;
    const int rest = U8(p, 12);
    // The full wall has 144 tiles: 80 taken from the front and 3 from the back leave 61.
    const int left = 144 - view_.frontTaken - view_.backTaken;
    if (rest != left)
        Error(3036, "a wall rest of " + std::to_string(rest) + " where the client's wall holds " +
                        std::to_string(left));
    // The rest of the wall is listed first, one byte a tile, so the hands start after as many
    // bytes as the server claims.
    std::size_t at = 13 + std::size_t(rest);
    for (int i = 0; i < 4 && at + 9 <= p.size(); ++i) {
        const std::uint16_t user = std::uint16_t(U16(p, at));
        const int tiles = U8(p, at + 2);
        int melds = 0, meldTiles = 0;
        // Up to five meld kinds, ended by a 0. Kinds from 3 up have four tiles: 1, 4, 0 means two
        // melds with 7 tiles.
        for (int k = 0; k < 5; ++k) {
            const int kind = U8(p, at + 4 + std::size_t(k));
            if (!kind) break;
            ++melds;
            meldTiles += kind >= 3 ? 4 : 3;
        }
        const SeatView* seat = view_.Seat(user);
        if (!seat) {
            Error(3036, "a hand of an unknown seat");
        } else if (seat->last != tiles || seat->first - 1 != meldTiles || seat->melds != melds) {
            Error(3036, "user " + std::to_string(user) + " shows " + std::to_string(tiles) +
                            " tiles (" + std::to_string(meldTiles) + " in " +
                            std::to_string(melds) + " melds) where the client holds " +
                            std::to_string(seat->last) + " (" + std::to_string(seat->first - 1) +
                            " in " + std::to_string(seat->melds) + ")");
        }
        // The entry's own length leads to the next hand; at least 1, as in ViewRestore.
        at += std::size_t(std::max(1, U8(p, at + 3)));
    }
}

// Requests the server must ignore: stale serials, another user, illegal tiles, short or
// unknown packets, claims never offered.
void ScriptedTableClient::Garbage(std::uint16_t serial) {
    // Sent with ReplyRaw, because Reply is mute under this policy.
    if (policy_ != Policy::kHostile) return;
    ReplyRaw(3015, Le16(serial + 1) + Le16(userId_) + std::string(1, char(lastDrawn_)));
    ReplyRaw(3015, Le16(serial) + Le16(userId_ ^ 0x55) + std::string(1, char(11)));
    ReplyRaw(3015, Le16(serial));
    ReplyRaw(3021, Le16(serial - 1) + Le16(userId_));
    // The length is given because the text starts with zero bytes. It is laid out like the answer
    // in AnswerClaimOffer: the third byte is the action, here 16.
    ReplyRaw(3027, Le16(serial + 7) + Le16(userId_) + std::string("\0\0\x10\0\0\0\0\0", 8));
    ReplyRaw(3038, Le16(serial + 3) + Le16(userId_));
    ReplyRaw(3034, Le16(serial ^ 0x4000) + Le16(userId_));
    ReplyRaw(3099, Le16(serial) + Le16(userId_) + "junk");
    ReplyRaw(3005, Le16(serial) + Le16(userId_ + 1));
}

bool ScriptedTableClient::Seated(std::uint16_t user) const {
    return std::find(std::begin(users_), std::end(users_), user) != std::end(users_);
}

// Not all or nothing: with one copy in hand, Take(tile, 2) removes it and returns false.
bool ScriptedTableClient::Take(int tile, int count) {
    for (int i = 0; i < count; ++i) {
        const auto at = std::find(hand_.begin(), hand_.end(), tile);
        if (at == hand_.end()) return false;
        hand_.erase(at);
    }
    return true;
}

// The hand must not be empty. Only the answer is queued: the tile leaves hand_ when the server
// shows the discard (3016).
void ScriptedTableClient::Discard(std::uint16_t serial) {
    auto held = [&](int tile) {
        return std::find(hand_.begin(), hand_.end(), tile) != hand_.end();
    };
    // Throws the drawn tile back when there is one. lastDrawn_ is 0 after an own discard, and the
    // last tile of the hand goes instead.
    int tile = held(lastDrawn_) ? lastDrawn_ : hand_.back();
    // A planned tile waits at the front until it is held, and holds up the ones behind it.
    if (!plannedDiscards_.empty() && held(plannedDiscards_.front())) {
        tile = plannedDiscards_.front();
        plannedDiscards_.erase(plannedDiscards_.begin());
    }
    Reply(3015, serial, std::string(1, char(tile)));
}

void ScriptedTableClient::CheckSeconds(std::uint16_t command, int seconds) {
    if (seconds < 3 || seconds > 99) Error(command, "countdown outside 3..99");
}

// The seat list: the users seated and whether we are the table master.
void ScriptedTableClient::ReadSeats(const Incoming& in) {
    // Unpacks by position, so the names must keep the order of Incoming's fields. The attribute
    // covers the names a handler does not use.
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    std::size_t at = 20;
    bool master = false;
    for (int i = 0; i < 4; ++i) {
        const int length = U8(p, at);
        // Entries carry their length. One that is too short or runs past the end stops the
        // reading, because the next could not be found; master_ then keeps its old value.
        if (length < 24 || at + std::size_t(length) > p.size())
            return Error(command, "a seat entry out of the packet");
        users_[i] = std::uint16_t(U16(p, at + 2));
        if (users_[i] == userId_) master = U8(p, at + 16) != 0;
        at += std::size_t(length);
    }
    if (!Seated(userId_)) Error(command, "the own user is not seated");
    master_ = master;
    // The table master is the one who asks for the start, with serial 0.
    if (master) Reply(3003, 0);
    return;
}

// The seat winds: a permutation of the four seated users.
void ScriptedTableClient::CheckSeatWinds(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t v = U32(p, 24 + 4 * std::size_t(i));
        if (!Seated(std::uint16_t(v >> 16))) Error(command, "an unseated user");
        // One bit for each wind: 0, 1, 2, 3 give 15, while a repeated wind leaves a gap, as 0, 1,
        // 2, 2 give 7. A wind from 4 to 7 sets a higher bit and fails too.
        seen |= 1 << (v & 0xFFFF & 7);
    }
    if (seen != 0xF) Error(command, "seat winds are no permutation of 0-3");
    return;
}

// A new hand: the hand and the order of its commands start again.
void ScriptedTableClient::StartNewHand(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (U8(p, 14) < 1) Error(command, "stay count 0");
    newHand_ = true;
    // Clears the marks of the last hand, so tiles that come before the new 3009 are reported.
    newDeal_ = dealt_ = false;
    // hands_ counts finished hands, so auto-play is switched on for the third, the seventh and so
    // on; ReadDiscard switches it off after four discards.
    if (requests_ && hands_ % 4 == 2) {
        autoplay_ = true;
        autoDiscards_ = 0;
        Reply(3030, 0, std::string(1, '\1'));
    }
    hand_.clear();
    melds_ = 0;
    lastDrawn_ = 0;
    return;
}

// The dealer of the new deal.
void ScriptedTableClient::ReadDealer(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!newHand_) Error(command, "a deal before the new hand");
    // Used up here, so a second 3009 in the same hand is an error.
    newHand_ = false;
    newDeal_ = true;
    // Forgets the last dealer, so a packet that names none does not pass with the old one.
    dealer_ = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t v = U32(p, 16 + 4 * std::size_t(i));
        // The low half is the seat's place, 0 for the dealer; the high half is the user:
        // 0x00120000 makes user 18 the dealer.
        if ((v & 0xFFFF) == 0) dealer_ = std::uint16_t(v >> 16);
    }
    if (!Seated(dealer_)) Error(command, "no seated dealer");
    return;
}

// Our tiles of the deal.
void ScriptedTableClient::ReadDeal(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!newDeal_) Error(command, "tiles before 3009");
    if (!own) Error(command, "another player's tiles");
    // Seventeen places, with 0 for an empty one, so a player who is not the dealer gets 16 tiles.
    for (int i = 0; i < 17; ++i)
        if (U8(p, 15 + std::size_t(i))) hand_.push_back(U8(p, 15 + std::size_t(i)));
    const std::size_t want = userId_ == dealer_ ? 17 : 16;
    if (hand_.size() != want) Error(command, "a deal of " + std::to_string(hand_.size()));
    dealt_ = true;
    return;
}

// The flowers laid out after the deal, and their replacements for us.
void ScriptedTableClient::ReadFlowers(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!dealt_) Error(command, "flowers before the deal");
    const std::uint32_t n = U32(p, 12);
    // Compared in size_t, so a huge count cannot wrap around and pass.
    if (p.size() < 16 + 4 * std::size_t(n)) return Error(command, "entries out of the packet");
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t e = U32(p, 16 + 4 * std::size_t(i));
        const auto who = std::uint16_t(e >> 16);
        const int code = (e >> 8) & 0xFF;
        if (i == 0 && who != dealer_) Error(command, "the first entry is not the dealer's");
        if (!Seated(who)) Error(command, "an unseated user");
        if (code >= 1 && code <= 5) continue;
        if (code < 61 || code > 68) Error(command, "no flower");
        if (who != userId_) continue;
        // The flower goes out before its replacement comes in. A replacement that is itself a
        // flower is then in the hand when a later entry lays it out.
        if (!Take(code)) Error(command, "a flower not in the hand");
        if (e & 0xFF) hand_.push_back(int(e & 0xFF));
    }
    return;
}

// A flower replaced: its drawn tile (3023) must come next.
void ScriptedTableClient::ReadFlowerReplacement(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!Seated(user)) Error(command, "an unseated user");
    // Handle reports other commands until 3023 clears this; a claim (3028) or a drawn game (3035)
    // may come instead.
    flowerPending_ = true;
    return;
}

// A drawn tile (after a flower replacement too).
void ScriptedTableClient::ReadDrawnTile(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!Seated(user)) Error(command, "an unseated user");
    // Cleared for any seat's draw, not just our own.
    flowerPending_ = false;
    if (own) {
        if (!U8(p, 12)) Error(command, "no tile for the own draw");
        // Becomes the first choice of Discard, unless a planned tile is held.
        hand_.push_back(U8(p, 12));
        lastDrawn_ = U8(p, 12);
    }
    return;
}

// Our turn to discard.
void ScriptedTableClient::AnswerDiscardPrompt(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    CheckSeconds(command, U8(p, 12));
    if (!own) return Error(command, "a discard prompt for another player");
    // A meld stands for three tiles, a kong too, since its fourth is made up by an extra draw: two
    // melds and 11 concealed tiles make 17.
    if (hand_.size() + 3 * std::size_t(melds_) != 17)
        Error(command, "a discard prompt for a hand of " + std::to_string(hand_.size()));
    // Discard takes the last tile of the hand, so it must not run on an empty one.
    if (hand_.empty()) return;
    // Under auto-play the answer names no tile; the server chooses, and the prompt is not counted.
    if (autoplay_) return Reply(3034, serial);
    ++discardPrompts_;
    // Asks for a tip at prompts 1, 6, 11 and so on, and still discards below.
    if (requests_ && discardPrompts_ % 5 == 1) {
        Reply(3032, 0);
        tipPending_ = true;
    }
    // At prompts 3, 10, 17 and so on the turn is passed. Returning without a discard matters, as
    // the server makes it for us.
    if (requests_ && discardPrompts_ % 7 == 3) {
        // The server answers, then discards for us.
        Reply(3029, 0);
        // The answer that must arrive before our next discard is shown.
        passPending_ = 3024;
        return;
    }
    Discard(serial);
    return Garbage(serial);
}

// A discard shown.
void ScriptedTableClient::ReadDiscard(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!Seated(user)) Error(command, "an unseated user");
    // The own tile leaves the hand here, so discards the server makes for us are followed the same
    // way as chosen ones.
    if (own && !Take(U8(p, 12))) Error(command, "the own discard is not in the hand");
    if (own && passPending_) Error(command, "a discard for us before the pass was answered");
    if (own) lastDrawn_ = 0;
    // Auto-play covers the first few turns of a hand; the hand the server built up is
    // then played on by the simple policy (and so may come to be declared ready).
    if (own && autoplay_ && ++autoDiscards_ == 4) {
        autoplay_ = false;
        Reply(3030, 0, std::string(1, '\0'));
    }
    return;
}

// The offer to declare a ready hand.
void ScriptedTableClient::AnswerListenOffer(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    CheckSeconds(command, U8(p, 12));
    if (!own) return Error(command, "a listen offer for another player");
    if (autoplay_) return Reply(3034, serial);
    // With the requests on, a ready hand is declared (its drawn tiles go out anyway).
    if (!plannedClaims_.empty() && plannedClaims_.front() == 8) {
        plannedClaims_.erase(plannedClaims_.begin());
        return Reply(3019, serial, std::string(1, '\x08'));
    }
    // 8 declares the hand ready, 0 declines.
    Reply(3019, serial, std::string(1, char(requests_ ? 8 : 0)));
    return Garbage(serial);
}

// Our turn to draw.
void ScriptedTableClient::AnswerDrawPrompt(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    CheckSeconds(command, U8(p, 12));
    if (!own) return Error(command, "a draw prompt for another player");
    // The prompt is counted only with the requests on and auto-play off: draws 2, 8, 14 and so on
    // are passed.
    if (requests_ && !autoplay_ && ++drawPrompts_ % 6 == 2) {
        // The server answers, shows the tile taken from the front, then deals it to us.
        Reply(3029, 0);
        passPending_ = 3025;
        return;
    }
    Reply(3021, serial);
    return Garbage(serial);
}

// Our draw shown.
void ScriptedTableClient::CheckDrawShown(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!own) Error(command, "a draw shown to another player");
    // 3025 has to come before the tile is shown, since ReadPassAnswer is what clears passPending_.
    if (passPending_) Error(command, "a draw shown before the pass was answered");
    return;
}

// The answer to a pass request.
void ScriptedTableClient::ReadPassAnswer(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!own) return Error(command, "a pass answer for another player");
    // passPending_ is 0 when nothing was asked, so a stray answer fails here, as does the 3024 of
    // a discard for a draw's 3025.
    if (command != passPending_) return Error(command, "a pass answer nobody asked for");
    if (U8(p, 12) != 1) Error(command, "a pass refused in turn");
    passPending_ = 0;
    return;
}

// The tip asked for.
void ScriptedTableClient::ReadTip(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!tipPending_) return Error(command, "a tip nobody asked for");
    if (std::find(hand_.begin(), hand_.end(), U8(p, 12)) == hand_.end())
        Error(command, "a tip of a tile not in the hand");
    // One request allows one tip, even when the tip itself was wrong.
    tipPending_ = false;
    return;
}

// The claims offered on a discard or a draw.
void ScriptedTableClient::AnswerClaimOffer(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    CheckSeconds(command, U8(p, 12));
    if (!own) return Error(command, "claim options for another player");
    if (autoplay_) return Reply(3034, serial);
    const int mask = U8(p, 13);
    const int count = U8(p, 14);
    // Entries are 11 bytes long and start at 15: two of them need a packet of 37 bytes.
    if (p.size() < 15 + 11 * std::size_t(count)) return Error(command, "entries cut off");
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 15 + 11 * std::size_t(i);
        const int kind = U8(p, at), n = U8(p, at + 1);
        // The kind is one bit of the mask, so mask 6 allows entries of kinds 2 and 4.
        if (!(kind & mask)) Error(command, "an entry outside the mask");
        if ((kind == 1 && (n < 1 || n > 3)) || (kind == 4 && (n < 1 || n > 4)))
            Error(command, "an entry count the client cannot show");
    }
    // The win with 16 goes before the one with 32; 0 passes.
    int action = mask & 16 ? 16 : mask & 32 ? 32 : 0;
    // With the requests on, every kong offered is taken too.
    if (!action && requests_ && (mask & 4)) action = 4;
    // A planned answer waits for an offer of its action (a planned pass: of a win).
    const int planned = plannedClaims_.empty() ? -1 : plannedClaims_.front();
    // The plan overrides the choice above: a planned 2 on mask 18 answers 2 instead of taking the
    // win. An offer without the planned action leaves the plan in place.
    if (planned >= 0 && (mask & (planned ? planned : 16 | 32))) {
        action = planned;
        plannedClaims_.erase(plannedClaims_.begin());
    }
    // Only a kong names its tile: the first one listed in the first entry of kind 4. Other answers
    // send 0.
    int tile = 0;
    for (int i = 0; i < count && action == 4 && !tile; ++i)
        if (U8(p, 15 + 11 * std::size_t(i)) == 4) tile = U8(p, 17 + 11 * std::size_t(i));
    Reply(3027, serial, std::string(2, '\0') + char(action) + char(tile) + std::string(4, '\0'));
    return Garbage(serial);
}

// A claim made (ours or another seat's).
void ScriptedTableClient::ReadClaim(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    if (!Seated(user)) Error(command, "an unseated user");
    // A claim may follow a laid-out flower without a 3023.
    flowerPending_ = false;
    const int action = U8(p, 14), t = U8(p, 15), t16 = U8(p, 16), t17 = U8(p, 17);
    ++actions_[action];
    // Sorts kongs by how they were made: 3 from four own tiles, 2 on a discard, 1 added to a pong,
    // 0 for what fits none of these. The order matters, as the mark above 100 is tested first.
    if (action == 4) ++kongs_[t > 100 ? 3 : t17 == 2 ? 2 : t16 == 1 ? 1 : 0];
    if (!own) return;
    // Only tiles from the own hand are taken, not the claimed discard: action 2 removes two. A
    // kong marked 111 removes four tiles of code 11.
    bool ok = true;
    if (action == 1)
        ok = Take(t) && Take(t17);
    else if (action == 2)
        ok = Take(t, 2);
    else if (action == 4 && t17 == 2)
        ok = Take(t, 3);
    else if (action == 4 && t > 100)
        ok = Take(t - 100, 4);
    else if (action == 4 && t16 == 1)
        ok = Take(t);
    // A tile added to a pong enlarges a meld that is already counted.
    if (action == 1 || action == 2 || (action == 4 && t16 != 1)) ++melds_;
    if (!ok) Error(command, "a meld of tiles not in the hand");
    return;
}

// A drawn game ends the hand.
void ScriptedTableClient::EndDrawnGame(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    flowerPending_ = false;
    // The other place where hands_ grows is CheckResult: a hand ends with either a 3035 or a
    // result.
    ++hands_;
    if (U8(p, 14) != 6) Error(command, "a drawn-game reason other than 6");
    return;
}

// The hands shown at the end of a hand.
void ScriptedTableClient::CheckHandEntries(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    // Checks the form of the entries only; CheckHandsShow has compared their contents already. The
    // start depends on the wall rest at 12, so a wrong rest shows up as bad entries.
    std::size_t at = 13 + std::size_t(U8(p, 12));
    for (int i = 0; i < 4; ++i) {
        if (!Seated(std::uint16_t(U16(p, at)))) Error(command, "an unseated user");
        const int length = U8(p, at + 3);
        if (length < 9 || at + std::size_t(length) > p.size())
            return Error(command, "a hand entry out of the packet");
        at += std::size_t(length);
    }
    return;
}

// The result of a hand: one winner, the points kept.
void ScriptedTableClient::CheckResult(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    ++hands_;
    int winners = 0;
    for (int i = 0; i < 4; ++i) {
        // Four blocks of 32 bytes from 96, the last ending at 224.
        const std::size_t at = 96 + 32 * std::size_t(i);
        if (!Seated(std::uint16_t(U16(p, at)))) Error(command, "an unseated user");
        const int kind = U8(p, at + 4);
        // Kinds 1 and 2 are winners; below, 3 and 4 are those who pay.
        winners += kind == 1 || kind == 2;
    }
    if (winners != 1) Error(command, std::to_string(winners) + " winners");
    // Points move between the seats, never in or out; the winner gets what the others pay.
    std::int64_t total = 0;
    std::uint32_t won = 0, paid = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = 96 + 32 * std::size_t(i);
        // The points are a signed 64-bit number sent low half first, so a seat may be below zero.
        total +=
            std::int64_t(std::uint64_t(U32(p, at + 16)) | std::uint64_t(U32(p, at + 20)) << 32);
        const int kind = U8(p, at + 4);
        if (kind == 1 || kind == 2) won += U32(p, at + 8);
        if (kind == 3 || kind == 4) paid += U32(p, at + 8);
    }
    // The first result sets the sum that later ones must match; 0 means not known yet.
    if (pointsTotal_ == 0) pointsTotal_ = total;
    if (total != pointsTotal_) Error(command, "the seats' points do not add up as before");
    if (won != paid) Error(command, "the winner's amount is not what the others pay");
    // Two bytes follow the fixed 224 for each item counted at 61: 5 items make 234.
    if (p.size() != 224 + 2 * std::size_t(U8(p, 61))) Error(command, "a wrong length");
    Reply(3038, serial);
    return Garbage(serial);
}

// A seated user left and another took the seat.
void ScriptedTableClient::ReadUserLeft(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    // The same change as FollowView makes in view_; both lists must follow it, or the next check
    // reports an unseated user.
    for (auto& u : users_)
        if (u == U16(p, 12)) u = std::uint16_t(U16(p, 14));
    return;
}

// A seat's user replaced.
void ScriptedTableClient::ReadUserReplaced(const Incoming& in) {
    // The new user stands before the old one here, the other way round from 3046.
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    for (auto& u : users_)
        if (u == U16(p, 18)) u = std::uint16_t(U16(p, 16));
    return;
}

// A table restored after a reconnection.
void ScriptedTableClient::ReadRestore(const Incoming& in) {
    [[maybe_unused]] const auto& [command, serial, user, own, p] = in;
    // Steps over the pool block to the four seat blocks, which hold the user at 8.
    std::size_t at = 23 + std::size_t(U8(p, 23));
    for (int i = 0; i < 4; ++i) {
        users_[i] = std::uint16_t(U16(p, at + 8));
        at += std::size_t(std::max(1, U8(p, at)));
    }
    for (int i = 0; i < 4; ++i) {
        const int length = std::max(1, U8(p, at));
        if (U16(p, at + 2) == userId_) {
            const int first = U8(p, at + 4), h = U8(p, at + 6);
            const int f = U8(p, at + 7), m = U8(p, at + 8);
            hand_.clear();
            // The tiles come after one byte for each meld and flower, numbered from 1 with the
            // meld tiles first. With one meld, two flowers, first 4 and h 16, the bytes from at +
            // 15 to at + 27 are read: 13 tiles.
            for (int k = first; k <= h; ++k)
                hand_.push_back(U8(p, at + 9 + std::size_t(m + f + k - 1)));
            melds_ = m;
            lastDrawn_ = hand_.empty() ? 0 : hand_.back();
        }
        at += std::size_t(length);
    }
    if (at > p.size()) Error(command, "blocks out of the packet");
    if (!Seated(userId_)) Error(command, "the own user is not seated");
    // The restore may fall anywhere in a hand, so all the order marks are set and whichever
    // command comes next is accepted.
    newHand_ = newDeal_ = dealt_ = true;
    // Sent under any policy and with an empty body, without serial or user.
    ReplyRaw(1521, std::string());
    return;
}

// Reads the common head once, checks the flower rule, updates view_ and then calls the command's
// handler. A handler's own reply can therefore change view_ only after the packet has been
// applied.
void ScriptedTableClient::Handle(std::uint16_t command, const std::string& p) {
    const std::uint16_t serial = std::uint16_t(U16(p, 8));
    const std::uint16_t user = std::uint16_t(U16(p, 10));
    const bool own = user == userId_;
    const Incoming in{command, serial, user, own, p};
    // The mark stays set after the error, so each further wrong command is reported until a tile,
    // a claim or a drawn game comes.
    if (flowerPending_ && command != 3023 && command != 3028 && command != 3035)
        Error(command, "a flower replacement without its drawn tile (3023)");
    if (command == 3036) CheckHandsShow(p);
    FollowView(command, p);
    switch (command) {
    case 3001:
        return ReadSeats(in);
    case 3004:
        CheckSeconds(command, U8(p, 12));
        if (own) Reply(3005, serial);
        return;
    case 3006:
        return CheckSeatWinds(in);
    case 3050:
        return StartNewHand(in);
    case 3007:
        CheckSeconds(command, U8(p, 12));
        if (own) Reply(3008, serial);
        return Garbage(serial);
    case 3009:
        return ReadDealer(in);
    case 3011:
        return ReadDeal(in);
    case 3012:
        return ReadFlowers(in);
    case 3013:
        return ReadFlowerReplacement(in);
    case 3023:
        return ReadDrawnTile(in);
    case 3014:
        return AnswerDiscardPrompt(in);
    case 3016:
        return ReadDiscard(in);
    case 3018:
        return AnswerListenOffer(in);
    case 3020:
        return AnswerDrawPrompt(in);
    case 3022:
        return CheckDrawShown(in);
    case 3024:
    case 3025:
        return ReadPassAnswer(in);
    case 3031:
        if (!Seated(user) || own) Error(command, "auto-play of an unseated user or the own");
        return;
    case 3033:
        return ReadTip(in);
    case 3042:
        // This packet has an account id where others have the serial. Without a known account id
        // we are not the master.
        master_ = accountId_ != 0 && U32(p, 8) == accountId_;
        return;
    case 3044:
        // The seats move; the master starts the next game.
        if (master_) Reply(3003, 0);
        return;
    case 3026:
        return AnswerClaimOffer(in);
    case 3028:
        return ReadClaim(in);
    case 3035:
        return EndDrawnGame(in);
    case 3036:
        return CheckHandEntries(in);
    case 3037:
        return CheckResult(in);
    case 3046:
        return ReadUserLeft(in);
    case 3047:
        return ReadUserReplaced(in);
    case 3043:
        return ReadRestore(in);
    default:
        // A command new to the server needs a case here, or runs with it report an error.
        return Error(command, "a command the table does not know");
    }
}

} // namespace testsupport
