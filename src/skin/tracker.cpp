/*
 * Runs a drag as a nested message loop. Track captures the mouse for the owner and pumps messages;
 * Filter shows them to Handle, which passes them to the virtual hooks, and a non-zero answer ends
 * the loop. By default 1 is a release, 2 a release with Control held and -1 a cancel by the user,
 * while -2 means the drag was refused or broken off. Track turns a release without movement into
 * 3. OnUpdate is told of the start, of both sides of a mouse message and of the end.
 */
#include "skin/tracker.h"

#include "platform/ui/display.h"
#include "platform/ui/message_filter.h"

#include <algorithm>
#include <cstdlib>

using platform::Message;
using platform::Window;

namespace {

bool IsMouseMessage(std::uint32_t id) {
    return id >= platform::WM_MOUSEMOVE && id <= 0x020D;
}

bool IsKeyMessage(std::uint32_t id) {
    return id >= platform::WM_KEYDOWN && id <= 0x0109;
}

} // namespace

// Routes the program's messages to the tracker while its loop runs.
class CTracker::Filter : public platform::MessageFilter {
public:
    explicit Filter(CTracker& tracker) : tracker_(tracker) {}
    bool FilterMessage(platform::Hwnd target, const Message& message) override {
        bool taken = false;
        const int result = tracker_.Handle(target, message, &taken);
        // The first non-zero result stands; a later message cannot replace it.
        if (result != 0 && tracker_.result_ == 0) tracker_.result_ = result;
        return taken;
    }

private:
    CTracker& tracker_;
};

CTracker::CTracker(Window* owner) : owner_(owner) {}

CTracker::~CTracker() = default;

int CTracker::OnBeginTrack(std::uintptr_t, int, int) {
    return 0;
}

int CTracker::OnEndTrack(int result) {
    return result;
}

int CTracker::OnMouseMessage(std::uint32_t message, std::uintptr_t keyFlags, int, int) {
    // The button that drags ends the drag when released, and pressing the other one cancels it: in
    // a left-button drag a right press gives -1. Other mouse messages give 0 and the drag goes on.
    const std::uint32_t endMessage = leftButton_ ? platform::WM_LBUTTONUP : platform::WM_RBUTTONUP;
    const std::uint32_t cancelMessage =
        leftButton_ ? platform::WM_RBUTTONDOWN : platform::WM_LBUTTONDOWN;
    if (message == endMessage) return (keyFlags & platform::MK_CONTROL) ? 2 : 1;
    if (message == cancelMessage) return -1;
    return 0;
}

int CTracker::OnKeyMessage(std::uint32_t message, unsigned key, unsigned, unsigned) {
    return message == platform::WM_KEYDOWN && key == platform::VK_ESCAPE ? -1 : 0;
}

int CTracker::OnOtherMessage(platform::Hwnd, const Message&) {
    return 0;
}

void CTracker::OnUpdate(unsigned) {}

bool CTracker::OwnerHoldsCapture() const {
    // The saved handle is tested first because the owner may be destroyed during the loop. owner_
    // is only compared here, never followed, so a stale pointer does no harm.
    return platform::IsWindow(ownerHandle_) && Window::GetCapture() == owner_;
}

int CTracker::Handle(platform::Hwnd target, const Message& message, bool* taken) {
    if (result_ != 0) {
        // Ended: what follows belongs to the windows again once the loop returns.
        *taken = IsMouseMessage(message.id) || IsKeyMessage(message.id);
        return 0;
    }
    if (message.id == platform::WM_CANCELMODE) {
        *taken = true;
        return -2;
    }
    if (IsMouseMessage(message.id)) {
        *taken = true;
        CPoint point(platform::GetXLParam(message.lParam), platform::GetYLParam(message.lParam));
        // Putting the pointer back moves it: a move to where it was put is no new input.
        const bool warp = warped_ && message.id == platform::WM_MOUSEMOVE;
        // The flag covers one move only: the next move clears it whether or not it matches, and a
        // move to another place is handled as real input.
        if (warp) warped_ = false;
        if (warp && point == warpedTo_) return 0;
        OnUpdate(kPhaseBeforeMouse | keyFlags_);
        if (clip_) {
            // The right and bottom edges lie outside the client: with right at 200, an x of 250 is
            // held at 199. The inner max keeps the upper bound from falling below the lower in an
            // empty client, which std::clamp does not allow.
            const CRect client = owner_->GetClientRect();
            const CPoint held(
                std::clamp(point.x, client.left, std::max(client.left, client.right - 1)),
                std::clamp(point.y, client.top, std::max(client.top, client.bottom - 1)));
            // The pointer itself goes back inside, so the drag goes on from where it shows.
            if (held != point && message.id == platform::WM_MOUSEMOVE) {
                warped_ = true;
                warpedTo_ = held;
                Window::SetCursorPos(owner_->ClientToScreen(held));
            }
            point = held;
        }
        // Measured from the last accepted point, not from the start. With a threshold of 4 and
        // current_ at 10, a move to 14 is ignored and one to 15 counts, after which 15 is the new
        // base. OnMouseMessage gets the actual point either way.
        if (std::abs(point.x - current_.x) > threshold_.cx ||
            std::abs(point.y - current_.y) > threshold_.cy) {
            previous_ = current_;
            current_ = point;
            moved_ = true;
        }
        // Cut to the low seven bits, as in Track, because OnUpdate receives these flags and the
        // phase in one number.
        keyFlags_ = static_cast<unsigned>(message.wParam & 0x7F);
        const int result = OnMouseMessage(message.id, keyFlags_, point.x, point.y);
        OnUpdate(keyFlags_ + kPhaseAfterMouse);
        return result;
    }
    if (IsKeyMessage(message.id)) {
        *taken = true;
        const auto lParam = static_cast<std::uint32_t>(message.lParam);
        // The low word of lParam is the repeat count, the high word the key's flags.
        return OnKeyMessage(message.id, static_cast<unsigned>(message.wParam), lParam & 0xFFFF,
                            lParam >> 16);
    }
    *taken = false;
    // The hook is asked first, and its non-zero answer wins over the capture test. The message is
    // not taken, so its window still receives it.
    const int result = OnOtherMessage(target, message);
    if (result == 0 && !OwnerHoldsCapture() && message.id == platform::WM_CAPTURECHANGED) return -2;
    return result;
}

int CTracker::Track(std::uintptr_t keyFlags, int x, int y, bool clipCursor, bool leftButton) {
    // tracking_ refuses a second Track from inside a hook, and a capture already held by a window
    // is not taken from it. A refusal by OnBeginTrack is returned as it is, without OnUpdate or
    // OnEndTrack.
    if (!owner_ || !owner_->IsCreated() || tracking_) return -2;
    if (Window::GetCapture()) return -2;
    if (const int refusal = OnBeginTrack(keyFlags, x, y)) return refusal;

    moved_ = false;
    leftButton_ = leftButton;
    clip_ = clipCursor;
    warped_ = false;
    threshold_ = platform::GetDragThreshold();
    current_ = previous_ = start_ = CPoint(x, y);
    keyFlags_ = static_cast<unsigned>(keyFlags & 0x7F);
    ownerHandle_ = owner_->Handle();
    result_ = 0;
    tracking_ = true;

    OnUpdate(kPhaseBegin + keyFlags_);
    owner_->SetCapture();
    {
        // The filter lives only in this block, so it is gone before the capture is released and
        // the messages that follow go straight to their windows.
        Filter filter(*this);
        platform::MessageFilterScope scope(filter);
        while (result_ == 0) {
            // Tested before each pump, so a lost capture or a quit ends the drag even when no
            // message reported it to Handle.
            if (!OwnerHoldsCapture() || platform::QuitRequested()) {
                result_ = -2;
                break;
            }
            platform::PumpOne(-1);
        }
    }
    // Released only while the owner still holds it; otherwise another window would lose its
    // capture.
    if (OwnerHoldsCapture()) Window::ReleaseCapture();
    tracking_ = false;
    OnUpdate(kPhaseEnd | keyFlags_);

    int result = result_;
    // Only a positive result becomes 3, Control held or not; a cancel stays negative even when
    // nothing moved. OnEndTrack has the last word on what the caller gets.
    if (result > 0 && !moved_) result = 3;
    return OnEndTrack(result);
}
