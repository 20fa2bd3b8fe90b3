// Private messages written to players who are not logged in, held until their next login.
//
// Each account holds at most kMaxHeld messages; what comes beyond them is refused (the
// sender's client has no answer to show, so the log says it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct HeldMessage {
    std::uint32_t senderId = 0;
    std::string sender; // as the accounts file spells it
    std::string text;
};

class ChatMailbox {
public:
    static constexpr std::size_t kMaxHeld = 20;

    // False when the recipient's box is full.
    bool Hold(std::uint32_t recipientId, HeldMessage message);
    // The recipient's messages in the order they came; the box is empty afterwards.
    std::vector<HeldMessage> Take(std::uint32_t recipientId);

private:
    std::map<std::uint32_t, std::vector<HeldMessage>> boxes_;
};
