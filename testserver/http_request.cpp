/*
 * Turns a connection's raw bytes into an HttpRequest, and an HttpResponse back into wire text.
 * ParseHttpRequest keeps no state between calls: it examines the buffer from its start each time,
 * so the caller must go on appending to the same buffer while the answer is kNeedMore. The target
 * is cut into path and query before either is decoded, so an escaped separator stays data.
 */
#include "testserver/http_request.h"

namespace {

// Gives 0-15, or -1 for a character that is no hex digit; UrlDecode tells a malformed escape by
// the negative value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* StatusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

// Cuts at '&' and at the first '=' before decoding, so escaped separators survive inside a value:
// "a=1%262&b" gives a = "1&2" and b = "".
void ParseQuery(std::string_view text, std::map<std::string, std::string>& query) {
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        const std::size_t equals = pair.find('=');
        // Without an '=' the position is npos, and substr then takes the whole pair as the name.
        std::string name = UrlDecode(pair.substr(0, equals));
        std::string value =
            equals == std::string_view::npos ? std::string() : UrlDecode(pair.substr(equals + 1));
        // emplace leaves an existing entry alone, where an assignment would let a later duplicate
        // win.
        if (!name.empty()) query.emplace(std::move(name), std::move(value));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

} // namespace

// A single pass, so decoded text is not decoded again: "%2541" becomes "%41", not "A".
std::string UrlDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, 'A'; the two digits are then skipped.
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

HttpParse ParseHttpRequest(std::string_view received, HttpRequest& request,
                           std::size_t maxHeaderBytes) {
    // Bare line feeds are taken as well as CR LF; whichever blank line comes first ends the
    // header block.
    const std::size_t crlf = received.find("\r\n\r\n");
    const std::size_t lf = received.find("\n\n");
    // npos is the largest size_t, so when no CR LF pair was found the comparison for bare line
    // feeds still accepts any position.
    std::size_t blockSize = std::string_view::npos;
    if (crlf != std::string_view::npos) blockSize = crlf + 4;
    if (lf != std::string_view::npos && lf + 2 < blockSize) blockSize = lf + 2;
    if (blockSize == std::string_view::npos)
        return received.size() > maxHeaderBytes ? HttpParse::kTooLarge : HttpParse::kNeedMore;
    if (blockSize > maxHeaderBytes) return HttpParse::kTooLarge;

    // A blank line has been found by now, so there is a '\n' to cut at. Input that starts with the
    // blank line gives an empty request line, which fails the blank test below.
    std::string_view line = received.substr(0, received.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(' ');
    // Needs two separate blanks. The first and the last one are used, so blanks in between stay
    // part of the target.
    if (first == std::string_view::npos || first == last) return HttpParse::kBad;
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, last - first - 1);
    const std::string_view version = line.substr(last + 1);
    if (method.empty() || target.empty() || target[0] != '/' || version.substr(0, 7) != "HTTP/1." ||
        version.size() != 8)
        return HttpParse::kBad;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be refused
    // as control characters.
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20) return HttpParse::kBad;

    // The caller's request is first written here, so any result but kComplete leaves it untouched.
    request.method = std::string(method);
    const std::size_t question = target.find('?');
    request.path = UrlDecode(target.substr(0, question));
    request.query.clear();
    if (question != std::string_view::npos) ParseQuery(target.substr(question + 1), request.query);
    return HttpParse::kComplete;
}

// Content-Length is the full length even with headOnly, so the same header text serves a HEAD
// reply and the start of a body sent separately.
std::string FormatHttpResponse(const HttpResponse& response, bool headOnly) {
    std::string text =
        "HTTP/1.0 " + std::to_string(response.status) + " " + StatusText(response.status) + "\r\n";
    text += "Content-Type: " + response.contentType + "\r\n";
    text += "Content-Length: " + std::to_string(response.Length()) + "\r\n";
    if (!response.location.empty()) text += "Location: " + response.location + "\r\n";
    text += "Connection: close\r\n\r\n";
    if (!headOnly) {
        text += response.body;
        // Length() is never below the body's size, so the difference cannot wrap; it is 0 when
        // there is no zero fill.
        text.resize(text.size() + (response.Length() - response.body.size()), '\0');
    }
    return text;
}

// Works character by character into a new string, so the '&' of an inserted entity is not escaped
// again.
std::string HtmlEscape(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
