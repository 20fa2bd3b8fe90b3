#include "skin/chat_rich_edit.h"

#include "platform/core/text.h"
#include "skin/emoticon.h"
#include "skin/emoticon_scan.h"

namespace {

// Whether a code's picture is one the icon list lacks (so the code stays text). Indices above
// the program's range are not missing: they vanish.
bool PictureMissing(int index) {
    if (index > CEmoticon::kMaxPictureIndex) return false;
    const CImageList* list = g_Emoticons.GetImageList();
    return !list || index < 0 || index >= list->GetImageCount();
}

} // namespace

bool CChatRichEdit::Create(platform::Window& parent, const CRect& rect, int controlId) {
    scrolling_ = false;
    return RichLog::Create(parent, rect, controlId);
}

void CChatRichEdit::AppendLine(std::string_view text, COLORREF colour, bool bold, bool italic,
                               bool underline, bool strikeout, std::string_view face, int size,
                               bool emoticons) {
    if (!IsCreated()) return;
    BeginAppend();
    if (TextLength() > 0) AppendLineBreak();
    platform::RichTextFormat format;
    format.colour = colour & 0xFFFFFF;
    format.bold = bold;
    format.italic = italic;
    format.underline = underline;
    format.strikeout = strikeout;
    format.face = std::string(platform::Big5Truncate(face, kMaxFaceBytes));
    // size x 16 twips, 20 twips a point.
    format.points = size > 0 ? size * 16 / 20.0 : 0;
    // A server's line may be of any length: cut so that laying it out stays cheap.
    const std::string_view line = platform::Big5Truncate(text, kMaxLineBytes);
    if (!emoticons) {
        AppendText(line, format);
    } else {
        for (const EmoticonPiece& piece : ScanEmoticons(line, g_Emoticons)) {
            if (piece.picture < 0 || PictureMissing(piece.picture)) {
                AppendText(piece.text, format);
            } else {
                InsertEmoticon(piece.picture);
            }
        }
    }
    EndAppend();
    ScrollToBottom();
}

void CChatRichEdit::AppendLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        AppendLine(line, RGB(0, 0, 0), false, false, false, false, kDefaultFace, 12, true);
}

void CChatRichEdit::InsertEmoticon(int index) {
    if (index < 0 || index > CEmoticon::kMaxPictureIndex) return;
    if (!HasPicture(index)) {
        const auto picture = g_Emoticons.GetBitmap(index, GetBackgroundColor());
        if (!picture) return;
        RegisterPicture(index, picture->View());
    }
    AppendPicture(index);
}

void CChatRichEdit::ScrollToBottom() {
    ScrollState state;
    if (!GetScrollState(state)) return;
    if (state.maximum > 0 && state.page != 0) {
        scrolling_ = true;
    } else if (scrolling_) {
        // The scroll bar is gone: what it covered of the parent is the parent's to paint again.
        if (platform::Window* parent = Parent()) {
            parent->Invalidate();
            parent->UpdateWindow();
        }
        scrolling_ = false;
    }
    ScrollToEnd();
}

void CChatRichEdit::Clear() {
    RichLog::Clear();
}

std::intptr_t CChatRichEdit::OnMessage(const platform::Message& message) {
    const std::intptr_t result = RichLog::OnMessage(message);
    if (message.id == platform::WM_SIZE) ScrollToBottom();
    return result;
}
