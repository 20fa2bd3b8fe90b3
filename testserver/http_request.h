// HTTP/1.x requests as the test server's web service reads them: the request line and the
// end of the header block; header fields are not interpreted.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

struct HttpRequest {
    std::string method;
    std::string path;                         // decoded, without the query
    std::map<std::string, std::string> query; // decoded; a repeated name keeps its first value
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/html; charset=big5";
    std::string body;
    std::string location; // a redirect's target, sent as the Location header
    // A body sent paceBytes at a time, one piece every paceMs, for a slow server; 0: at once.
    std::size_t paceBytes = 0;
    unsigned paceMs = 0;
    // The body continues with zero bytes up to this length (0: none), made as they are sent,
    // so a large answer costs no memory of its own.
    std::size_t zeroFillTo = 0;

    std::size_t Length() const { return body.size() > zeroFillTo ? body.size() : zeroFillTo; }
};

enum class HttpParse { kNeedMore, kComplete, kBad, kTooLarge };

// Looks at the bytes received so far. kComplete once the blank line ending the header block
// has arrived and the request line is sound. kTooLarge as soon as the request line and the
// headers (up to and with the blank line) are longer than `maxHeaderBytes`, whether they are
// complete or not: however the bytes were cut into reads, the same request gets the same answer.
HttpParse ParseHttpRequest(std::string_view received, HttpRequest& request,
                           std::size_t maxHeaderBytes = std::string_view::npos);

// "%XX" escapes and '+' for a blank; a malformed escape is kept as it is.
std::string UrlDecode(std::string_view text);

// The whole response as it goes on the wire (HTTP/1.0, closing the connection); only the
// status line and headers for a HEAD request.
std::string FormatHttpResponse(const HttpResponse& response, bool headOnly);

std::string HtmlEscape(std::string_view text);
