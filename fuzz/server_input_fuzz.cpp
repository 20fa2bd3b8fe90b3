// The test server's readers of client input: the HTTP request parser and the login request
// check. The first byte picks the reader; the rest is the input.
#include "net/packet.h"
#include "testserver/http_request.h"
#include "testserver/login_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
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
