// The rich-text log: a read-only, multi-line text view as a child window, to which text runs
// (each in its own colour, face, size and effects) and small pictures are appended at the end.
// Texts are Big5.
//
// Pictures are registered once under a number and then inserted by that number as often as
// needed: the document keeps one copy of each picture however many lines show it.
//
// The log keeps its last kMaxLines lines (paragraphs) at least and kMaxLines + kTrimLines at
// most: a new line that would pass that drops the oldest down to kMaxLines. Alike in
// characters: once the log holds more than kMaxTextLength + kTrimTextLength, a new line drops
// the oldest lines until at most kMaxTextLength are left. So its memory and the cost of each
// append stay bounded however long a chat runs and however long its lines are (a single line's
// length is its writer's to bound).
//
// The log never takes Enter or Escape for itself (they stay with its dialog), and takes no
// dropped files.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/pixels.h"
#include "platform/ui/window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How a run of text looks.
struct RichTextFormat {
    COLORREF colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    std::string face;    // Big5, as the skins name it; empty keeps the log's own face
    double points = 9.6; // the character height in points
};

class RichLog : public Window {
public:
    static constexpr int kMaxLines = 1000;
    static constexpr int kTrimLines = 500;
    // A thousand lines of 256 characters, far more than people type (a chat input takes 80
    // bytes): a server's long lines fill the log in characters before they fill it in lines.
    static constexpr int kMaxTextLength = 256 * 1024;
    static constexpr int kTrimTextLength = 128 * 1024;

    RichLog();
    ~RichLog() override;

    // Makes the hidden log in the parent's client area, read-only, with a vertical scroll bar
    // shown when the text is taller than the log.
    bool Create(Window& parent, const CRect& rect, int controlId);

    // Characters in the log (a picture and a line break count one each).
    std::size_t TextLength() const;
    // Starts a new line at the end.
    void AppendLineBreak();
    // Appends the text in that format at the end. A byte that is not Big5 shows as U+FFFD.
    void AppendText(std::string_view big5, const RichTextFormat& format);
    // Whether a picture is registered under that number.
    bool HasPicture(int number) const;
    // Registers (or replaces) the picture under that number; its pixels are copied.
    void RegisterPicture(int number, const PixelView& pixels);
    // Appends the registered picture at the end; false when there is none under that number.
    bool AppendPicture(int number);
    // Appends between BeginAppend and EndAppend are laid out once, at EndAppend, instead of
    // after each: a line of many pieces costs one layout, not one per piece.
    void BeginAppend();
    void EndAppend();
    // Empties the log; registered pictures stay.
    void Clear();

    // The background behind the text; CLR_NO_COLOR or above gives the system's window colour.
    void SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const;

    // The vertical scroll bar: its largest position (0 when the text fits), its page and its
    // position, all in pixels.
    struct ScrollState {
        int maximum = 0;
        int page = 0;
        int position = 0;
    };
    bool GetScrollState(ScrollState& state) const;
    // Scrolls so that the last line shows.
    void ScrollToEnd();

    // What the log holds, for tests and the chat history: one item per text run or picture.
    struct Item {
        bool picture = false;
        int number = -1;       // the picture's number
        std::string text;      // Big5; a line break is "\n"
        RichTextFormat format; // of a text run; its face is the font family shown
    };
    std::vector<Item> Items() const;

    struct Data;

private:
    friend struct RichLogAccess;
    std::unique_ptr<Data> data_;
};

} // namespace platform
