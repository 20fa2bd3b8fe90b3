// Bodies of what the server shows the user unasked: marquee notices, notices, message boxes
// and the server information block. Offsets in the comments count from the packet start (the
// body begins at 8); texts are Big5 and end with a zero byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct MarqueeColours {
    std::uint32_t text = 0x0000FF00; // COLORREF 0x00BBGGRR: green
    std::uint32_t background = 0;
    std::uint32_t blinkBackground = 0;
    std::uint32_t blinkText = 0x000000FF; // red
};

// NET_MARQUEE_NOTICE: 8 u32 text colour, 12 u32 background, 16 u32 blink background, 20 u32
// blink text colour, 24 u8 seconds shown, 25 the text.
std::string MarqueeNoticeBody(const MarqueeColours& colours, std::uint8_t seconds,
                              std::string_view text);

// NET_NOTICE: 8 u8 kind, 9 zero, 10 u16 width, 12 u16 height, 14 title, 0x01, body.
std::string NoticeBody(std::uint8_t kind, std::uint16_t width, std::uint16_t height,
                       std::string_view title, std::string_view body);

// NET_MESSAGE_BOX: 8 zero, 9 u8 auto-close seconds, 10 u16 width, 12 u16 height, 14 title,
// 0x01, the message as HTML.
std::string MessageBoxBody(std::uint8_t autoCloseSeconds, std::uint16_t width, std::uint16_t height,
                           std::string_view title, std::string_view html);

// NET_SERVER_INFO: 8 the block's text.
std::string ServerInfoBody(std::string_view block);
