// The program's own client against the test server: a notify window that keeps what the
// session or list query posts, and a session that logs in over 127.0.0.1.
#pragma once

#include "server_fixture.h"

#include "foundation/app_globals.h"
#include "net/network_client.h"
#include "net/notify_post.h"
#include "net/packet.h"
#include "platform/core/loop.h"
#include "support/pump.h"

#include <cstdint>
#include <string>
#include <vector>

namespace servertest {

struct Posted {
    std::uintptr_t kind;
    std::intptr_t value = 0;
    std::string body; // a packet's body
};

// The notify window of a session or a list query: statuses and packets as they arrive.
class Recorder : public platform::MessageTarget {
public:
    explicit Recorder(std::uint32_t message) : message_(message) {}
    std::vector<Posted> posts;

    std::intptr_t OnMessage(const platform::Message& m) override {
        if (m.id != message_) return 0;
        if (m.wParam >= kNotifyLoginStatus && m.wParam <= kNotifyNetError) {
            posts.push_back({m.wParam, m.lParam, {}});
            return 0;
        }
        PacketPtr packet(reinterpret_cast<Packet*>(m.lParam));
        posts.push_back({m.wParam, 0,
                         std::string(reinterpret_cast<const char*>(packet->Bytes()) + 8,
                                     packet->Length() - 8)});
        return 0;
    }

    std::vector<std::intptr_t> Statuses(std::uintptr_t kind) const {
        std::vector<std::intptr_t> values;
        for (const Posted& p : posts)
            if (p.kind == kind) values.push_back(p.value);
        return values;
    }
    const Posted* PacketOf(std::uint16_t command) const {
        for (const Posted& p : posts)
            if (p.kind == command) return &p;
        return nullptr;
    }

private:
    std::uint32_t message_;
};

// One session of the program's own client, with its notify window.
struct ClientSession {
    Recorder recorder{WM_APP_NETWORK};
    CNetworkClient client;

    ClientSession() { client.SetNotifyWindow(recorder.Handle(), WM_APP_NETWORK); }
    ~ClientSession() {
        client.Close();
        testsupport::PumpFor(20);
    }

    // This login's own status, or 0 when none was posted; a session may try several times.
    std::intptr_t LogIn(std::uint16_t port, const std::string& account,
                        const std::string& password) {
        const std::size_t before = recorder.Statuses(kNotifyLoginStatus).size();
        LoginRecord record = RawClient::Record(account, password);
        record.host = "127.0.0.1";
        record.port = port;
        g_nConnectCancel = 0;
        client.Connect(record, 5000, &g_nConnectCancel);
        testsupport::PumpFor(30);
        const auto statuses = recorder.Statuses(kNotifyLoginStatus);
        return statuses.size() > before ? statuses[before] : 0;
    }
};

} // namespace servertest
