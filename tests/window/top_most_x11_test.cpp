// Stay-on-top on a real X server: the window keeps its X window, is never unmapped, and asks
// the window manager for the change as the window-manager convention says (a _NET_WM_STATE
// message to the root window). A second connection of the test's own watches the root window
// as a window manager would. Runs under Xvfb (a CTest entry starts it with xvfb-run); on the
// offscreen platform it skips.
#include "platform/ui/window.h"

#include "window_fixtures.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace fixtures;

namespace {

// What a window manager would see of the root window's children: their unmaps and
// destructions, and the _NET_WM_STATE requests sent to it.
class RootWatch {
public:
    struct StateRequest {
        xcb_window_t window;
        std::uint32_t action; // 1 add, 0 remove
        xcb_atom_t property;
    };

    RootWatch() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask =
            XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        state_ = Atom("_NET_WM_STATE");
        above = Atom("_NET_WM_STATE_ABOVE");
    }
    ~RootWatch() { xcb_disconnect(connection_); }
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;

    bool Ready() const { return root_ != 0 && state_ != 0; }

    // Takes what has arrived, after a round trip that makes sure the server has handled the
    // requests this connection sent before.
    void Read() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            switch (event->response_type & 0x7f) {
            case XCB_UNMAP_NOTIFY:
                unmapped.push_back(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
                break;
            case XCB_DESTROY_NOTIFY:
                destroyed.push_back(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
                break;
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == state_ && message->format == 32)
                    requests.push_back(
                        {message->window, message->data.data32[0], message->data.data32[1]});
                break;
            }
            default:
                break;
            }
            free(event);
        }
    }

    void Forget() {
        unmapped.clear();
        destroyed.clear();
        requests.clear();
    }

    xcb_atom_t above = 0;
    std::vector<xcb_window_t> unmapped, destroyed;
    std::vector<StateRequest> requests;

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : 0;
        free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t state_ = 0;
};

struct TopMostOnX11 : WindowTest {
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
};

TEST_F(TopMostOnX11, ShownWindowChangesInPlace) {
    RootWatch watch;
    ASSERT_TRUE(watch.Ready());
    Recorder owner, window;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 300, 300)));
    ASSERT_TRUE(window.CreateTopLevel(CRect(40, 50, 240, 150), &owner));
    owner.Show(true);
    window.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(window)));
    QWidget* widget = WidgetOf(window);
    const auto id = static_cast<xcb_window_t>(widget->winId());
    Settle();
    watch.Read();
    watch.Forget();

    for (const bool on : {true, false}) {
        window.SetTopMost(on);
        Settle();
        EXPECT_EQ(static_cast<xcb_window_t>(widget->winId()), id) << on;
        EXPECT_TRUE(window.IsVisible()) << on;
        EXPECT_EQ(window.GetWindowRect(), CRect(40, 50, 240, 150)) << on;
    }
    // Asked to stay above, then not (Qt also clears the stay-below state each time).
    std::vector<RootWatch::StateRequest> above;
    ASSERT_TRUE(PumpUntil([&] {
        watch.Read();
        above.clear();
        for (const RootWatch::StateRequest& request : watch.requests)
            if (request.property == watch.above) above.push_back(request);
        return above.size() >= 2;
    }));
    EXPECT_TRUE(watch.unmapped.empty());
    EXPECT_TRUE(watch.destroyed.empty());
    ASSERT_EQ(above.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(above[i].window, id) << i;
        EXPECT_EQ(above[i].action, i == 0 ? 1u : 0u) << i;
    }
}

} // namespace
