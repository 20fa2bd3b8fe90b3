// The modal loop of a window.
#include "platform/ui/window_impl.h"

namespace platform {

int RunModal(Window& window) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    if (!impl.widget || impl.modal || QuitRequested()) return -1;
    // The loop counts as a handler of the window: its object outlives the loop.
    HandlerScope running(window);
    ModalState state;
    impl.modal = &state;

    Window* owner = impl.topLevel ? impl.parent : nullptr;
    const Hwnd ownerHandle = owner ? owner->Handle() : Hwnd();
    const bool disableOwner = owner && owner->IsEnabled();
    if (disableOwner) owner->Enable(false);
    window.Show(true);

    while (!state.ended && !QuitRequested())
        PumpOne(-1);

    if (!state.gone) impl.modal = nullptr;
    Window* ownerNow = Window::FromHandle(ownerHandle);
    if (disableOwner && ownerNow) ownerNow->Enable(true);
    if (!state.gone) window.Show(false);
    if (ownerNow && ownerNow->IsVisible()) ownerNow->SetFocus();
    return state.code;
}

} // namespace platform
