// When a window object may go: deletion waits for every running handler of the window and of
// its children, so a handler that runs a nested loop comes back to a live object, sees
// IsClosing and returns.
#include "platform/ui/window_impl.h"

namespace platform {

namespace {

// The innermost running scope; main thread only, as every handler is.
HandlerScope* g_innermost = nullptr;

void DeleteOnceIdle(Window* window) {
    ReleaseWhenIdle([window] { delete window; });
}

} // namespace

HandlerScope::HandlerScope(Window& window) : outer_(g_innermost) {
    g_innermost = this;
    // A child window is a part of its parent's object: the parent must outlive the child's
    // handler too. A top-level window is no part of its owner.
    for (Window* w = &window; w; w = WindowAccess::ImplOf(*w).topLevel ? nullptr : w->Parent()) {
        if (chainLength_ < kChainHeldInPlace)
            chain_[chainLength_] = w;
        else
            deeperChain_.push_back(w);
        ++chainLength_;
        ++WindowAccess::ImplOf(*w).handlerDepth;
    }
}

HandlerScope::~HandlerScope() {
    g_innermost = outer_;
    for (std::size_t i = 0; i < chainLength_; ++i) {
        Window* window = ChainAt(i);
        if (!window) continue;
        Window::Impl& impl = WindowAccess::ImplOf(*window);
        if (--impl.handlerDepth == 0 && impl.deletePending) DeleteOnceIdle(window);
    }
}

Window*& HandlerScope::ChainAt(std::size_t index) {
    return index < kChainHeldInPlace ? chain_[index] : deeperChain_[index - kChainHeldInPlace];
}

void HandlerScope::Forget(const Window* window) {
    for (HandlerScope* scope = g_innermost; scope; scope = scope->outer_)
        for (std::size_t i = 0; i < scope->chainLength_; ++i)
            if (scope->ChainAt(i) == window) scope->ChainAt(i) = nullptr;
}

void DeleteWindowWhenIdle(Window* window) {
    if (!window) return;
    Window::Impl& impl = WindowAccess::ImplOf(*window);
    if (impl.deletePending) return;
    window->Destroy();
    // Marked after Destroy: its WM_DESTROY is a handler too, and its end must not release.
    impl.deletePending = true;
    if (impl.handlerDepth == 0) DeleteOnceIdle(window);
}

} // namespace platform
