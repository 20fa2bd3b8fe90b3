#include "table/table_requests.h"

Packet* MakeTableRequest(std::uint16_t, std::uint16_t, std::uint16_t) { return nullptr; }
Packet* MakeDiscardRequest(std::uint16_t, std::uint16_t, TileCode) { return nullptr; }
Packet* MakeListenReply(std::uint16_t, std::uint16_t, std::uint8_t) { return nullptr; }
Packet* MakeClaimReply(std::uint16_t, std::uint16_t, std::uint8_t, const TileCode[3]) { return nullptr; }
Packet* MakeAutoPlayRequest(std::uint16_t, std::uint8_t) { return nullptr; }
Packet* MakeTableLeaveRequest(std::uint8_t) { return nullptr; }
Packet* MakeLeaveAfterGameRequest(std::uint8_t) { return nullptr; }
Packet* MakeSeatsAck() { return nullptr; }
