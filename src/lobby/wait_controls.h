// WaitControls: the waiting room's child controls: the Exit, Option, Start and Master buttons,
// the Di and Tai labels in the room's bold font, the chat and the four seat animations. They
// are made from the skin's waiting-room section.
#pragma once

#include "media/gif_ex.h"
#include "platform/gfx/gdi.h"
#include "skin/chat_rich_edit.h"
#include "skin/skin_button.h"
#include "skin/static_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class WaitControls {
public:
    // Makes the controls in `parent`, the bold font from `baseFont`'s face (the platform's
    // default face without one), Start and Master shown for the table master only; returns
    // CWaitWnd's failure bits of the controls that failed.
    std::uint32_t Create(platform::Window& parent, bool master, const platform::Font* baseFont);

    // Start and Master shown and enabled, or hidden and disabled.
    void ShowMasterButtons(bool show);
    // The stake's two numbers into the Di and Tai labels.
    void ShowStake(std::uint32_t base, std::uint32_t tai);
    // A line at the end of the chat, in the chat's size (nothing without a chat).
    void AppendChat(const std::string& text, COLORREF colour, bool bold, bool italic,
                    bool underline);
    void StopAnimations();

    // The button of a command id (Exit for an unknown one).
    CSkinButton& GetButton(int id);
    CStaticEx& GetDiLabel() { return m_stcDi; }
    CStaticEx& GetTaiLabel() { return m_stcTai; }
    CChatRichEdit& GetChat() { return m_chat; }
    CGifEx& GetAnimation(int position) { return m_animations[static_cast<std::size_t>(position)]; }
    std::array<CGifEx, 4>& Animations() { return m_animations; }
    const platform::Font& BoldFont() const { return m_boldFont; }

private:
    std::uint32_t CreateButtons(platform::Window& parent, bool master);
    std::uint32_t CreateLabels(platform::Window& parent);

    CSkinButton m_btnExit, m_btnOption, m_btnStart, m_btnMaster;
    CStaticEx m_stcDi, m_stcTai;
    CChatRichEdit m_chat;
    std::array<CGifEx, 4> m_animations;
    platform::Font m_boldFont;
};
