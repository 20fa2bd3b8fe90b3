/*
 * Keeps messages per recipient in arrival order; Hold refuses when the box is full, and Take moves
 * the box out and erases its map entry.
 */
#include "testserver/chat_mailbox.h"

bool ChatMailbox::Hold(std::uint32_t recipientId, HeldMessage message) {
    std::vector<HeldMessage>& box = boxes_[recipientId];
    if (box.size() >= kMaxHeld) return false;
    box.push_back(std::move(message));
    return true;
}

std::vector<HeldMessage> ChatMailbox::Take(std::uint32_t recipientId) {
    const auto box = boxes_.find(recipientId);
    if (box == boxes_.end()) return {};
    std::vector<HeldMessage> held = std::move(box->second);
    boxes_.erase(box);
    return held;
}
