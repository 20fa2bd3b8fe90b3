// The test server's readers of client input: the HTTP request parser, the login request check
// and a table's game. The first byte picks the reader; the rest is the input.
#include "net/packet.h"
#include "testserver/event_loop.h"
#include "testserver/http_request.h"
#include "testserver/login_check.h"
#include "testserver/table_game.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct QuietListener : TableGame::Listener {
    void OnPointsChanged(const std::array<std::int64_t, 4>&) override {}
    void OnGameOver() override {}
};

// A game of one human (seat 0, user 10) and three computer players, fed the requests cut from
// the input: each a length byte, then the command (u16) and the body from offset 8. A serial
// of 0xFFFF stands for the one of the last prompt the seat received, so that the input can
// reach every prompt's answer.
void FeedTable(std::string_view input) {
    EventLoop loop;
    QuietListener listener;
    std::uint16_t lastSerial = 0;
    std::array<TableSeat, 4> seats;
    for (int i = 0; i < 4; ++i) {
        seats[std::size_t(i)].userId = std::uint16_t(0xFFFC + i);
        seats[std::size_t(i)].computer = i != 0;
        seats[std::size_t(i)].points = 100000;
    }
    seats[0].userId = 10;
    seats[0].accountId = 1001;
    seats[0].name = "a";
    seats[0].master = true;
    seats[0].send = [&lastSerial](std::string_view bytes) {
        // Commands without a serial carry 0 there.
        const auto serial =
            bytes.size() >= 10 ? std::uint16_t(std::uint8_t(bytes[8]) | std::uint8_t(bytes[9]) << 8)
                               : std::uint16_t{0};
        if (serial) lastSerial = serial;
    };
    TableGame game(loop, 1, TableGameSettings(), seats, listener);
    game.Start();
    while (!input.empty() && !game.Over()) {
        const std::size_t n = std::min<std::size_t>(std::uint8_t(input[0]), input.size() - 1);
        std::string chunk(input.substr(1, n));
        input.remove_prefix(1 + n);
        if (chunk.size() < 2) continue;
        if (chunk.size() >= 4 && chunk[2] == '\xFF' && chunk[3] == '\xFF') {
            chunk[2] = char(lastSerial & 0xFF);
            chunk[3] = char(lastSerial >> 8);
        }
        const auto length = static_cast<std::uint32_t>(kPacketHeadSize + chunk.size() - 2);
        PacketPtr packet(AllocPacket(length));
        if (!packet) return;
        packet->header = length;
        packet->command = std::uint16_t(std::uint8_t(chunk[0]) | std::uint8_t(chunk[1]) << 8);
        std::copy(chunk.begin() + 2, chunk.end(), packet->Bytes() + kPacketHeadSize);
        game.OnPacket(0, *packet, length);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 2) {
        FeedTable(input);
        return 0;
    }
    if (data[0] & 1) {
        HttpRequest request;
        if (ParseHttpRequest(input, request) == HttpParse::kComplete) {
            HttpResponse response;
            response.body = HtmlEscape(request.path);
            FormatHttpResponse(response, request.method == "HEAD");
        }
        UrlDecode(input);
        return 0;
    }
    // A login request as the framing hands it over: the bytes after the 8-byte head.
    const std::uint32_t length = static_cast<std::uint32_t>(kPacketHeadSize + input.size());
    PacketPtr packet(AllocPacket(length));
    if (!packet) return 0;
    packet->header = length;
    packet->command = NET_LOGIN_REQ;
    std::copy(input.begin(), input.end(), packet->Bytes() + kPacketHeadSize);
    LoginRequest request;
    std::string defect;
    ReadLoginRequest(*packet, length, "ABCDEFGH", request, defect);
    return 0;
}
