// LobbyControls: the lobby window's child controls: the Exit button, the server name, user
// count and points labels, the lobby chat and the grid's scroll bar. They are made from the
// skin's lobby section and shown and hidden together.
#pragma once

#include "platform/gfx/gdi.h"
#include "skin/bitmap_slider.h"
#include "skin/chat_rich_edit.h"
#include "skin/skin_button.h"
#include "skin/static_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

class LobbyControls {
public:
    // Makes the controls in `parent` (the labels in `labelFont`, which must outlive them);
    // returns CLobbyWnd's failure bits of the controls that failed.
    std::uint32_t Create(platform::Window& parent, const platform::Font* labelFont);
    // Shows or hides every control made.
    void Show(bool show);

    void ShowUserCount(std::size_t count);
    void ShowPoints(const std::string& text);
    // A line at the end of the chat, in the chat's size (nothing without a chat).
    void AppendChat(const std::string& text, COLORREF colour, bool bold, bool italic,
                    bool underline);

    CSkinButton& GetExitButton() { return m_btnExit; }
    CStaticEx& GetServerNameLabel() { return m_stcServerName; }
    CStaticEx& GetUserCountLabel() { return m_stcUserCount; }
    CStaticEx& GetPointsLabel() { return m_stcPoints; }
    CChatRichEdit& GetChat() { return m_chat; }
    CBitmapSlider& GetScrollBar() { return m_slider; }

private:
    CSkinButton m_btnExit;
    CStaticEx m_stcServerName;
    CStaticEx m_stcUserCount;
    CStaticEx m_stcPoints;
    CChatRichEdit m_chat;
    CBitmapSlider m_slider;
};
