/*
 * Turns a message into its page: the format is first resolved to a template, looked up by element
 * name after a "#", and the template is then filled in one pass.
 */
#include "skin/html_message_format.h"

#include "foundation/app_globals.h"
#include "foundation/text_utils.h"

namespace {

std::string FillTemplate(const std::string& pattern, const std::string& message) {
    std::string out;
    out.reserve(pattern.size() + message.size());
    bool filled = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Tested before "%s", so "%%s" comes out as a literal "%s".
        if (c == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && next == 's' && !filled) {
            // The message is appended unread, so percent signs in it stay.
            out += message;
            filled = true;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string FormatHtmlMessage(const std::string& format, const std::string& message) {
    if (format.empty()) return message;
    std::string pattern = format;
    if (format[0] == '#') {
        std::string document = g_strHtmlFormat;
        pattern = GetTagText(document, format.substr(1), false);
        if (pattern.empty()) return message;
    }
    return FillTemplate(pattern, message);
}
