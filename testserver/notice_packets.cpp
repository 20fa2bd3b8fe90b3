/*
 * Lays out the notice bodies by chaining writes to a BodyWriter, where the order of the calls
 * alone fixes each field's offset.
 */
#include "testserver/notice_packets.h"

#include "testserver/body_writer.h"

namespace {

// The client splits title and body at the first 0x01.
std::string TitledText(std::string_view title, std::string_view body) {
    // A 0x01 inside the title would move the client's split forward, so callers must keep it out.
    std::string text(title);
    text += '\x01';
    text += body;
    return text;
}

} // namespace

std::string MarqueeNoticeBody(const MarqueeColours& colours, std::uint8_t seconds,
                              std::string_view text) {
    BodyWriter body;
    // Four colours of 4 bytes each put the seconds at 24 and the text at 25.
    body.U32(colours.text).U32(colours.background).U32(colours.blinkBackground);
    body.U32(colours.blinkText).U8(seconds).Text(text);
    return body.Take();
}

std::string NoticeBody(std::uint8_t kind, std::uint16_t width, std::uint16_t height,
                       std::string_view title, std::string_view body) {
    BodyWriter writer;
    writer.U8(kind).U8(0).U16(width).U16(height).Text(TitledText(title, body));
    return writer.Take();
}

std::string MessageBoxBody(std::uint8_t autoCloseSeconds, std::uint16_t width, std::uint16_t height,
                           std::string_view title, std::string_view html) {
    BodyWriter body;
    // The zero comes first here, whereas NoticeBody has its kind first and the zero second.
    body.U8(0).U8(autoCloseSeconds).U16(width).U16(height).Text(TitledText(title, html));
    return body.Take();
}

std::string ServerInfoBody(std::string_view block) {
    return BodyWriter().Text(block).Take();
}
