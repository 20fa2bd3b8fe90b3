/*
 * Wraps a status value or a packet in a message for the target's window, with a packet's message
 * also carrying the function that frees it.
 */
#include "net/notify_post.h"

namespace {

void FreePostedPacket(const platform::Message& message) {
    FreePacket(reinterpret_cast<Packet*>(message.lParam));
}

} // namespace

void PostNotify(const NotifyTarget& target, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!target.IsSet()) return;
    platform::PostMessage(target.window, {target.message, wParam, lParam});
}

void PostPacket(const NotifyTarget& target, std::uint16_t command, Packet* packet) {
    platform::Message message{target.message, command, reinterpret_cast<std::intptr_t>(packet),
                              FreePostedPacket};
    // Without a target nothing is posted, so the packet has to be freed here.
    if (!target.IsSet()) {
        FreePostedPacket(message);
        return;
    }
    platform::PostMessage(target.window, message);
}
