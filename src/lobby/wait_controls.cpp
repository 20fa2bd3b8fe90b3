// The waiting room's controls: made from the skin, shown and filled.
#include "lobby/wait_controls.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "lobby/wait_seats.h"
#include "lobby/wait_wnd.h"
#include "room/table_settings.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"

namespace {

// Makes the waiting room's child windows from the skin section and hands later changes on to them.
// Create has to run first: it makes the buttons, the bold font, the labels that use that font, the
// chat and the seat animations, and gathers one failure bit per control into the mask it returns.
// A control that fails doesn't stop the others, and the skin may leave out the labels and the
// chat, so the methods that change buttons, labels or chat text ask IsCreated first.
constexpr int kBoldHeight = 15;
constexpr int kBoldWeight = 700;

// The default is an empty rectangle, which Create and CreateLabels take to mean that the skin has
// no place for the control.
CRect SkinRect(const char* key) {
    return g_SkinIni.GetRect(CWaitWnd::kSkinSection, key, CRect());
}

COLORREF SkinColour(const std::string& key) {
    return g_SkinIni.GetColor(CWaitWnd::kSkinSection, key, CLR_NO_COLOR);
}

// Takes 64 bits so that a signed 32-bit value keeps its sign when it is widened.
std::string Decimal(std::int64_t value) {
    return std::to_string(value);
}

} // namespace

std::uint32_t WaitControls::Create(platform::Window& parent, bool master,
                                   const platform::Font* baseFont) {
    std::uint32_t mask = CreateButtons(parent, master);

    platform::FontRequest bold;
    bold.face = baseFont ? baseFont->Request().face : platform::Font().Request().face;
    bold.height = kBoldHeight;
    bold.weight = kBoldWeight;
    // CreateLabels hands the address of m_boldFont to the labels, so the font is filled in before
    // that call and has to stay a member that lives as long as they do.
    m_boldFont = platform::Font(bold);

    mask |= CreateLabels(parent);

    const CRect chat = SkinRect("ChatAreaPosition");
    // Without a chat area in the skin no chat is made and no failure bit is set; AppendChat then
    // does nothing.
    if (!chat.IsRectEmpty()) {
        if (m_chat.Create(parent, chat, CWaitWnd::kChatId))
            m_chat.Show(true);
        else
            mask |= CWaitWnd::kFailChat;
    }
    for (int position = 0; position < 4; ++position) {
        CGifEx& animation = m_animations[static_cast<std::size_t>(position)];
        // The place comes from the seat layout, not the skin, so the animation covers just the
        // picture square that DrawSeat uses. Id and failure bit both follow the position: position
        // 2 gets id 2006 + 2 = 2008 and bit 0x200 << 2 = 0x800.
        if (!animation.CreateChild(parent, WaitSeats::PictureRect(position),
                                   CWaitWnd::kFirstAnimationId + position))
            mask |= CWaitWnd::kFailFirstAnimation << position;
    }
    return mask;
}

std::uint32_t WaitControls::CreateButtons(platform::Window& parent, bool master) {
    std::uint32_t mask = 0;
    struct ButtonSetup {
        // A reference, so the loop below works on the member buttons themselves and not on copies.
        CSkinButton& button;
        const char* name;
        int id;
        std::uint32_t failure;
        bool visible;
    };
    const ButtonSetup buttons[] = {
        {m_btnExit, "Exit", CWaitWnd::kExitId, CWaitWnd::kFailExit, true},
        {m_btnOption, "Option", CWaitWnd::kOptionId, CWaitWnd::kFailOption, true},
        {m_btnStart, "Start", CWaitWnd::kStartId, CWaitWnd::kFailStart, master},
        {m_btnMaster, "Master", CWaitWnd::kMasterId, CWaitWnd::kFailMaster, master},
    };
    // Start and Master are made for every player and merely stay hidden from one who isn't the
    // master, so that ShowMasterButtons can bring them up when the role changes.
    for (const ButtonSetup& b : buttons) {
        if (!b.button.Create(parent, CRect(), b.id)) {
            mask |= b.failure;
            continue;
        }
        const DialogButtonSkin skinned = SkinDialogButton(b.button, CWaitWnd::kSkinSection, b.name);
        if (skinned == DialogButtonSkin::Failed) mask |= b.failure;
        // Anything but Skinned keeps the button hidden, even for the master; only Failed also sets
        // the bit.
        b.button.Show(skinned == DialogButtonSkin::Skinned && b.visible);
    }
    return mask;
}

std::uint32_t WaitControls::CreateLabels(platform::Window& parent) {
    std::uint32_t mask = 0;
    struct LabelSetup {
        CStaticEx& label;
        const char* name;
        int id;
        std::uint32_t failure;
        std::uint32_t value;
    };
    const LabelSetup labels[] = {
        {m_stcDi, "Di", CWaitWnd::kDiId, CWaitWnd::kFailDi, g_TableSettings.base},
        {m_stcTai, "Tai", CWaitWnd::kTaiId, CWaitWnd::kFailTai, g_TableSettings.tai},
    };
    for (const LabelSetup& l : labels) {
        const std::string name = l.name;
        const CRect place = SkinRect((name + "Position").c_str());
        // A label without a place is left out on purpose and sets no failure bit.
        if (place.IsRectEmpty()) continue;
        // The stake is stored unsigned but shown signed: 0xFFFFFFFF reads "-1". ShowStake makes
        // the same cast, so the first text and later ones agree.
        if (!l.label.Create(parent, place, l.id, Decimal(static_cast<std::int32_t>(l.value)))) {
            mask |= l.failure;
            continue;
        }
        const COLORREF text = SkinColour(name + "TextColor");
        const COLORREF back = SkinColour(name + "BackColor");
        l.label.SetTextColor(text, text, text);
        l.label.SetBackColor(back, back, back);
        l.label.SetTextFont(&m_boldFont);
        // A press on a label is a press on the room (the main window is dragged by it).
        l.label.SetMessageHook(&CStaticEx::ForwardLeftButtonDown);
        l.label.Show(true);
    }
    return mask;
}

CSkinButton& WaitControls::GetButton(int id) {
    // The result is a reference, so there must be a button for any id. The label ids 2003 and 2004
    // lie between the button ids and end at Exit like any unknown one.
    switch (id) {
    case CWaitWnd::kOptionId:
        return m_btnOption;
    case CWaitWnd::kStartId:
        return m_btnStart;
    case CWaitWnd::kMasterId:
        return m_btnMaster;
    default:
        return m_btnExit;
    }
}

void WaitControls::ShowMasterButtons(bool show) {
    for (CSkinButton* button : {&m_btnStart, &m_btnMaster}) {
        // A button that couldn't be created is passed over, and the other one still changes.
        if (!button->IsCreated()) continue;
        button->Show(show);
        button->Enable(show);
    }
}

void WaitControls::ShowStake(std::uint32_t base, std::uint32_t tai) {
    if (m_stcDi.IsCreated()) m_stcDi.SetText(std::to_string(static_cast<std::int32_t>(base)));
    if (m_stcTai.IsCreated()) m_stcTai.SetText(std::to_string(static_cast<std::int32_t>(tai)));
}

void WaitControls::AppendChat(const std::string& text, COLORREF colour, bool bold, bool italic,
                              bool underline) {
    if (!m_chat.IsCreated()) return;
    m_chat.AppendLine(text, colour, bold, italic, underline, false, CChatRichEdit::kDefaultFace, 12,
                      true);
}

void WaitControls::StopAnimations() {
    for (CGifEx& animation : m_animations)
        animation.Stop();
}
