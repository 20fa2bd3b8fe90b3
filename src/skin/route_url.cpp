/*
 * Joins a base address, a page type and the percent-encoded edition into one address; RouteUrl
 * supplies the configured base and the global edition.
 */
#include "skin/route_url.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"

#include <cstdio>

namespace {

// Where the service runs when the program data names no other place.
constexpr char kDefaultBase[] = "http://127.0.0.1:7880/";

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

std::string PercentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Unsigned, because a negative char would index kHex out of bounds; byte 0xA4 gives digits
        // 10 and 4, so "%A4".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

} // namespace

std::string MakeRouteUrl(const std::string& base, int type, const std::string& edition) {
    std::string url = base;
    // The empty test comes first, as back() on an empty string is undefined.
    if (url.empty() || url.back() != '/') url += '/';
    char query[64];
    // Even an 11-character type needs just 47 bytes with the terminator; the edition, of no fixed
    // length, is appended outside the buffer.
    std::snprintf(query, sizeof query, "route.php?type=%d&gametype=%d&edition=", type, 0);
    return url + query + PercentEncode(edition);
}

std::string RouteUrl(int type) {
    return MakeRouteUrl(g_ConfigStore.GetString("System", "RouteUrl", kDefaultBase), type,
                        g_strEdition);
}
