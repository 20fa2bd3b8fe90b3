// What screen tests put in place of the server and the main dialog: a record of the requests a
// screen sends, and a screen host that records the screens asked for.
#pragma once

#include "net/packet.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct Sent {
    std::uint16_t command;
    std::string body; // from offset 8
};

inline bool operator==(const Sent& a, const Sent& b) {
    return a.command == b.command && a.body == b.body;
}
inline std::ostream& operator<<(std::ostream& out, const Sent& s) {
    out << s.command << " [";
    for (unsigned char c : s.body)
        out << ' ' << static_cast<int>(c);
    return out << " ]";
}

// The requests a screen sent, in order; a test screen records them in place of the network.
class SentRecorder {
public:
    std::vector<Sent> sent;

    int Count(std::uint16_t command) const {
        int n = 0;
        for (const Sent& s : sent)
            n += s.command == command;
        return n;
    }

protected:
    // Takes the packet as the network would, freeing it.
    void Record(Packet* packet) {
        if (!packet) return;
        const PacketPtr owned(packet);
        const std::string bytes(reinterpret_cast<const char*>(packet->Bytes()), packet->Length());
        sent.push_back({packet->command, bytes.substr(8)});
    }
};

// A screen host showing `screen`: it records the screens asked for next and, as the main
// dialog does, posts each switch to the main dialog (WM_APP_SCREEN_REQUEST); the community
// items are allowed while `community` is set.
class FakeScreenHost : public CScreenHost {
public:
    explicit FakeScreenHost(int screen) : screen_(screen) {}

    std::vector<int> pending;
    bool community = true;

    bool Login(const std::string&, const std::string&, const std::string&, const std::string&,
               std::uint16_t) override {
        return false;
    }
    void RequestScreen(int screen, int parameter) override {
        pending.push_back(screen);
        PostToMainDialog(WM_APP_SCREEN_REQUEST, static_cast<std::uintptr_t>(screen), parameter);
    }
    int CurrentScreen() const override { return screen_; }
    bool CommunityAllowed() const override { return community; }

private:
    int screen_;
};

} // namespace testsupport
