#include "platform/ui/key_router.h"

#include "platform/ui/key_codes.h"
#include "platform/ui/window_impl.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform {

namespace {

// Sees every key before the widget it is meant for: the top-level window's
// PreTranslateMessage first, then Enter and Escape for dialogs.
// It sees the objects of every library, among them the browser engine's live items, whose
// classes are built without type information: the sanitizer's dynamic-type check cannot tell
// those apart from garbage, so it is off here. It covers this function's own code only, not
// the toolkit's inline members (QObject::isWidgetType) compiled into it, so whether the object
// is a widget is asked of the toolkit's library through the meta-object.
class KeyRouter : public QObject {
public:
    __attribute__((no_sanitize("vptr"))) bool eventFilter(QObject* object, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        if (!QWidget::staticMetaObject.cast(object)) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->isEnabled()) return false;
        Window* target = WindowAccess::FromWidget(widget);
        if (!target) return false;
        Window* top = target->TopLevel();
        if (!top || !top->IsEnabled()) return false;

        LoopEntry entry;
        auto* key = static_cast<QKeyEvent*>(e);
        const bool press = e->type() == QEvent::KeyPress;
        const unsigned vk = VirtualKey(key->key());
        const Hwnd targetHandle = target->Handle();
        const Hwnd topHandle = top->Handle();
        if (vk != 0) {
            Message keyMessage;
            keyMessage.id = press ? WM_KEYDOWN : WM_KEYUP;
            keyMessage.wParam = vk;
            keyMessage.lParam = press ? (key->isAutoRepeat() ? (1 | (1 << 30)) : 1)
                                      : static_cast<std::intptr_t>(0xC0000001u);
            if (SendTo(topHandle, kPreTranslate, reinterpret_cast<std::uintptr_t>(&keyMessage),
                       HwndToLParam(targetHandle))) {
                return true;
            }
        }
        if (!press || (vk != VK_RETURN && vk != VK_ESCAPE)) return false;
        if (key->modifiers() & Qt::AltModifier) return false;
        top = Window::FromHandle(topHandle);
        if (!top) return true; // the window went in its own PreTranslateMessage
        if (!(WindowAccess::ImplOf(*top).styleBits & kWindowDialog)) return false;
        target = Window::FromHandle(targetHandle);
        if (target && target->WantsDialogKey(vk)) return false;
        SendTo(topHandle, WM_COMMAND, MakeWParam(vk == VK_RETURN ? IDOK : IDCANCEL, 0), 0);
        return true;
    }
};

} // namespace

void InstallKeyRouter() {
    static KeyRouter* router = nullptr;
    if (router) return;
    router = new KeyRouter;
    QCoreApplication::instance()->installEventFilter(router);
}

} // namespace platform
