// The popup's tracking loop. It is the window's modal loop state (ModalState), so the window's
// destruction ends it the way it ends RunModal: the state lives on Track's stack and is all
// Track reads once the popup may be gone.
#include "platform/ui/popup_window.h"

#include "platform/ui/window_impl.h"

namespace platform {

bool PopupWindow::Create(const CRect& rect, Window* owner) {
    return CreateTopLevel(rect, owner, kWindowPopup);
}

int PopupWindow::Track() {
    Window::Impl& impl = WindowAccess::ImplOf(*this);
    if (!impl.widget || impl.modal || QuitRequested()) return 0;
    ModalState state;
    state.code = 0;
    impl.modal = &state;
    Show(true);

    // Qt may hide a popup without closing it (another popup taking over): that ends it too.
    while (!state.ended && !QuitRequested() && IsVisible())
        PumpOne(-1);

    if (state.gone) return 0;
    impl.modal = nullptr;
    Show(false);
    return state.ended ? state.code : 0;
}

void PopupWindow::EndPopup(int command) {
    ModalState* state = WindowAccess::ImplOf(*this).modal;
    if (state && state->ended) return;
    if (state) {
        state->code = command;
        state->ended = true;
    }
    Show(false);
}

bool PopupWindow::IsTracking() const {
    return WindowAccess::ImplOf(*this).modal != nullptr;
}

std::intptr_t PopupWindow::OnMessage(const Message& message) {
    if (message.id != WM_CLOSE) return Window::OnMessage(message);
    EndPopup(0);
    return 0;
}

} // namespace platform
