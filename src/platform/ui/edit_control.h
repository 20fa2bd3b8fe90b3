// The single-line edit: a native text field (caret, selection, clipboard, input method) as a
// child window, whose text the program reads and writes in Big5.
//
// Rules kept from the edit the program was written for:
//  - the length limit counts bytes of the Big5 text, a double-byte character counting two;
//    typing, pasting or composing that would pass it keeps only what fits, and a double-byte
//    character is never split;
//  - caret and selection positions are byte offsets into the Big5 text;
//  - the parent hears of changes through WM_COMMAND (control id, EN_CHANGE) sent with the
//    edit's handle in lParam, also when the program sets the text; focus through
//    EN_SETFOCUS / EN_KILLFOCUS;
//  - Enter and Escape belong to the dialog the edit is in (OnOK / OnCancel) unless the edit
//    is asked to take Enter itself, which it then reports as EN_RETURN.
// In password mode the field shows one mask character per character typed; the text read back
// is the text typed. The input method is on except in password mode.
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class EditControl : public Window {
public:
    EditControl();
    ~EditControl() override;

    // Makes the hidden edit in the parent's client area.
    bool Create(Window& parent, const CRect& rect, int controlId);

    void SetText(std::string_view big5); // cut to the limit
    std::string GetText() const;

    // The most bytes the Big5 text may hold; 0 for no limit. A longer text is cut at once.
    void SetLimit(std::size_t bytes);
    std::size_t GetLimit() const;

    // Selection as byte offsets; an end of -1 (or beyond the text) is the end of the text.
    void SetSel(int startByte, int endByte);
    void GetSel(int& startByte, int& endByte) const;

    void SetPasswordMode(bool on, char mask = '*');
    bool IsPasswordMode() const;
    void SetReadOnly(bool on);

    // Text and background colours; a background of CLR_NO_COLOR or above leaves the
    // background transparent, so the parent's picture shows under the text.
    void SetColors(COLORREF text, COLORREF background);
    void SetFont(const Font& font);
    // A one-pixel sunken frame around the field (none by default).
    void SetFrame(bool on);
    // The text centred in the field instead of starting at its left edge.
    void SetCentred(bool on);
    // Takes Enter itself (reported as EN_RETURN) instead of leaving it to the dialog.
    void SetWantReturn(bool on);
    // The right button's context menu (on by default).
    void SetContextMenu(bool on);

    bool WantsDialogKey(unsigned vk) const override;
    // Passes focus changes on to the parent as EN_SETFOCUS / EN_KILLFOCUS.
    std::intptr_t OnMessage(const Message& message) override;

    struct Data; // the settings, kept across Destroy and Create

private:
    friend struct EditAccess;
    std::unique_ptr<Data> data_;
};

} // namespace platform
