// CChatRichEdit: the read-only chat log of every chat area. Lines are appended one at a time,
// each in its own colour, face, size and effects, with the emoticon codes of g_Emoticons
// shown as their pictures (see emoticon_scan.h for how codes are found).
//
// Bounds: a line keeps its first kMaxLineBytes bytes (never splitting a double-byte
// character), and the log its last RichLog::kMaxLines lines and RichLog::kMaxTextLength
// characters (see rich_log.h), so server text of any length and any number of lines leaves the
// log's size bounded.
//
// Codes whose picture index is above CEmoticon::kMaxPictureIndex vanish from the line and show
// nothing. A code whose picture the icon list lacks (its bitmap failed to load) stays in the
// line as text.
#pragma once

#include "platform/ui/rich_log.h"
#include "texts/texts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CChatRichEdit : public platform::RichLog {
public:
    // Far above any chat line a player can type, and short enough that laying out a line with
    // no place to break it stays cheap: the layout of such a run grows with its square.
    static constexpr std::size_t kMaxLineBytes = 1024;
    static constexpr std::size_t kMaxFaceBytes = 31;
    // The face AppendLines uses, 新細明體.
    static constexpr const char* kDefaultFace = texts::kFontNewMingLiU;

    // Makes the hidden, read-only log in the parent's client area.
    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // Appends one line: a line break first unless the log is empty, then the text in the
    // colour, effects, face (at most 31 bytes) and size (points x 0.8, as the size counts
    // units of 16 twips) given, with or without emoticon pictures; then shows the last line.
    void AppendLine(std::string_view text, COLORREF colour, bool bold, bool italic, bool underline,
                    bool strikeout, std::string_view face, int size, bool emoticons);
    // Each string as a line in black, no effects, the default face, size 12, emoticons on.
    void AppendLines(const std::vector<std::string>& lines);
    // Inserts emoticon picture `index` at the end of the log; nothing above index 72.
    void InsertEmoticon(int index);
    // Shows the last line. When the text has just come to fit again (its scroll bar goes), the
    // parent is repainted once where the scroll bar was.
    void ScrollToBottom();
    void Clear();

    // Whether the text was taller than the log when ScrollToBottom last looked.
    bool IsScrolling() const { return scrolling_; }

    // WM_SIZE: shows the last line again.
    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    bool scrolling_ = false;
};
