// The main dialog under test: its seams record instead of showing (system messages, the
// statistics and buy-time dialogs, browser pages, the program's end), its message boxes are
// real and answered by a driver that reads them, and its screens are fakes that record the
// packets they receive. The registry lives in a private folder.
#pragma once

#include "net/network_client.h"
#include "net/notify_post.h"
#include "platform/ui/window.h"
#include "shell/forwarding_services.h"
#include "shell/main_dialog.h"
#include "shell/screen_registry.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "support/net_frames.h"
#include "support/pump.h"
#include "support/scripted_peer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace shelltest {

struct Delivery {
    int screen;
    int command;
    bool operator==(const Delivery& o) const { return screen == o.screen && command == o.command; }
};

inline std::ostream& operator<<(std::ostream& out, const Delivery& d) {
    return out << "{" << d.screen << "," << d.command << "}";
}

// What every fake screen shares with the test.
struct ScreenLog {
    std::vector<Delivery> deliveries;
    std::vector<int> created;
    std::vector<std::string> events;
    std::vector<Packet*> kept;
    // Runs inside OnPacket (a handler that opens a modal box, for instance).
    std::function<void(int screen, Packet&)> onPacket;
    bool lobbyHasContents = true;
    std::vector<std::uint16_t> seats{1, 2, 3, 4};
    ~ScreenLog() {
        for (Packet* packet : kept)
            FreePacket(packet);
    }
};

class FakeScreen : public CScreenWnd {
public:
    FakeScreen(int screen, ScreenLog& log) : screen_(screen), log_(log) {}

    bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) override {
        log_.created.push_back(screen_);
        return CreateChild(parent, rect, controlId);
    }
    int OnPacket(Packet* packet) override {
        log_.deliveries.push_back({screen_, packet->command});
        if (log_.onPacket) log_.onPacket(screen_, *packet);
        // The table keeps its packets in its own queue.
        if (screen_ == kScreenTable) {
            log_.kept.push_back(packet);
            return 0;
        }
        return 1;
    }
    void UpdatePoints() override { log_.events.push_back("points " + std::to_string(screen_)); }
    void LeaveTable(int mode) override { log_.events.push_back("leave " + std::to_string(mode)); }
    void AppendChatLine(const std::string& text, COLORREF) override {
        log_.events.push_back("chat " + text);
    }
    bool HasLobbyContents() const override { return log_.lobbyHasContents; }
    int SeatUserIds(std::uint16_t ids[4]) const override {
        for (int i = 0; i < 4; ++i)
            ids[i] = log_.seats[i];
        return screen_ == kScreenTable ? 4 : 0;
    }
    int StartParameter() const { return m_nStartParameter; }
    bool FromWelcome() const { return m_bFromWelcome; }

private:
    int screen_;
    ScreenLog& log_;
};

class TestDialog : public CQinvar16Dlg {
public:
    std::vector<std::string> systemMessages;
    std::vector<std::string> urls;
    std::vector<PlayerStats> stats;
    int quits = 0;
    // How often the dialog asked the desktop for the user's attention.
    int flashes = 0;
    // The buy-time dialog: what it answers, and what runs while it is open.
    int buyResult = platform::IDCANCEL;
    int buyOption = 0;
    int buyTimeDialogs = 0;
    std::function<void()> whileBuying;
    // Runs the whole start-up of the dialog instead of making its window alone.
    bool fullStart = false;
    // What every popup menu answers instead of showing (0: nothing chosen).
    int menuChoice = 0;
    // The main window's shake on a claim lasts this fraction of its time (tests that play
    // many hands quicken the table's pauses alike).
    unsigned shakeDivisor = 1;

    using CQinvar16Dlg::OnTimer;

    // While set, a screen's posted switch waits here instead of being made, so a test can see
    // what is held for the new screen before it exists; ReleaseScreenRequests posts them again.
    bool holdScreenRequests = false;
    void ReleaseScreenRequests() {
        holdScreenRequests = false;
        for (const platform::Message& request : heldScreenRequests_)
            platform::PostMessage(Handle(), request);
        heldScreenRequests_.clear();
    }
    std::intptr_t OnMessage(const platform::Message& message) override {
        if (message.id == WM_APP_SCREEN_REQUEST && holdScreenRequests) {
            heldScreenRequests_.push_back(message);
            return 0;
        }
        return CQinvar16Dlg::OnMessage(message);
    }

protected:
    // The dialog's own window and the session's notify window; the rest of start-up (skin,
    // stores, sound) is tested on its own.
    bool OnInitDialog() override {
        if (fullStart) return CQinvar16Dlg::OnInitDialog();
        CSkinDialog::OnInitDialog();
        theNetworkClient.SetNotifyWindow(Handle(), WM_APP_NETWORK);
        SetTimer(TIMER_PROCESS_NETWORK, 10);
        return true;
    }

private:
    // The seams record into the fields above instead of showing.
    class TestServices : public ForwardingServices {
    public:
        explicit TestServices(TestDialog& dialog) : ForwardingServices(dialog), d_(dialog) {}
        void ShowSystemMessage(const std::string& text) override {
            d_.systemMessages.push_back(text);
        }
        void ShowStatistics(const PlayerStats& s) override { d_.stats.push_back(s); }
        int RunBuyTimeDialog(const BuyTimeOffer&, int& option) override {
            ++d_.buyTimeDialogs;
            if (d_.whileBuying) d_.whileBuying();
            option = d_.buyOption;
            return d_.buyResult;
        }
        void OpenUrl(const std::string& url) override { d_.urls.push_back(url); }
        void QuitProgram() override { ++d_.quits; }
        void FlashMainWindow() override {
            ++d_.flashes;
            ForwardingServices::FlashMainWindow();
        }
        int TrackMenu(CMenuXP&, unsigned, CPoint) override { return d_.menuChoice; }
        void ShakeMainWindow(unsigned durationMs, unsigned amplitude) override {
            ForwardingServices::ShakeMainWindow(durationMs / d_.shakeDivisor, amplitude);
        }

    private:
        TestDialog& d_;
    };

    std::vector<platform::Message> heldScreenRequests_;
    TestServices services_{*this};
};

// Answers the dialog's modal message boxes: each box shown is read (title, text) and closed
// with OK, or with Cancel when `answer` says so.
class BoxAnswerer : public platform::Window {
public:
    struct Seen {
        std::string title;
        std::string text;
        unsigned style;
        int autoClose;
    };
    std::vector<Seen> seen;
    int answer = platform::IDOK;

    explicit BoxAnswerer(CQinvar16Dlg& dialog) : dialog_(dialog) {
        CreateTopLevel(CRect(0, 0, 10, 10));
        SetTimer(1, 15);
    }
    void OnTimer(std::uint32_t) override {
        CMessageBoxDlg* box = dialog_.ActiveMessageBox();
        // Boxes of one call site share an address: a box is known by its window's handle.
        if (!box || !box->IsCreated() || box->Handle() == last_) return;
        last_ = box->Handle();
        // What the box shows: its title label and, for a text body, its body label (a box
        // without its skin has none that shows: then what it was given).
        auto shown = [](CStaticEx& label, const std::string& given) {
            return label.IsCreated() && !label.GetText().empty() ? label.GetText() : given;
        };
        const std::string title = shown(box->GetTitleLabel(), box->m_strTitle);
        const std::string text = shown(box->GetTextBody(), box->m_strMessage);
        seen.push_back({title, text, box->GetStyle(), box->m_nAutoClose});
        if (answer == platform::IDOK)
            box->OnOK();
        else
            box->OnCancel();
    }

private:
    CQinvar16Dlg& dialog_;
    platform::Hwnd last_;
};

// The hello of user 0x1234 with the session key "ABCDEFGH", as a server sends it.
inline const std::string kHello("\x12\x00\x00\x09\xA8\x00\x00\x00\x34\x12\x10\x3A\xA6\x56\x7E\xBA"
                                "\x59\xAB",
                                18);

inline std::uint16_t WireU16(const std::string& bytes, std::size_t at) {
    std::uint16_t v = 0;
    if (bytes.size() >= at + 2) std::memcpy(&v, bytes.data() + at, 2);
    return v;
}

// A scripted game server on 127.0.0.1 that greets, takes any login (or answers it with
// `status`) and keeps every packet the client sends after it.
class SessionPeer {
public:
    explicit SessionPeer(std::uint16_t status = 11000)
        : peer_([this, status](testsupport::ScriptedPeer& p) {
              auto c = p.Accept();
              if (!c) return;
              c->Write(kHello);
              testsupport::ReadPeerPacket(*c);
              std::string reply(reinterpret_cast<const char*>(&status), 2);
              reply += '\x01';
              c->Write(testsupport::Frame(1502, reply));
              while (!p.Stopping()) {
                  std::string packet = testsupport::ReadPeerPacket(*c, 300);
                  if (packet.size() < 8) continue;
                  std::lock_guard<std::mutex> lock(lock_);
                  sent_.push_back(packet);
                  ++received_;
              }
          }) {}

    std::uint16_t Port() const { return peer_.Port(); }
    int Received() const { return received_; }
    // The next packet the server received; empty when none came within the time.
    std::string Next() {
        const int want = taken_ + 1;
        testsupport::PumpUntil([&] { return received_ >= want; }, 5000);
        std::lock_guard<std::mutex> lock(lock_);
        return taken_ < static_cast<int>(sent_.size()) ? sent_[taken_++] : std::string();
    }

private:
    std::mutex lock_;
    std::vector<std::string> sent_;
    std::atomic<int> received_{0};
    int taken_ = 0;
    testsupport::ScriptedPeer peer_; // last: its thread uses the members above
};

// Ends a test's dialog and what it leaves behind: its box answerer, the session's connection and
// notify window, the screen makers.
inline void EndDialog(std::unique_ptr<TestDialog>& dlg, std::unique_ptr<BoxAnswerer>& answerer) {
    answerer.reset();
    dlg.reset();
    theNetworkClient.Close();
    theNetworkClient.SetNotifyWindow(platform::Hwnd(), 0);
    ClearScreenMakers();
}

struct DialogFixture : ::testing::Test {
    testsupport::TempDir home;
    ScreenLog log;
    std::unique_ptr<TestDialog> dlg;
    std::unique_ptr<BoxAnswerer> answerer;
    std::size_t packetsBefore = 0;

    void SetUp() override {
        setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        SetPlainMessageBox([](const std::string&) {});
        for (int screen = kScreenWelcome; screen <= kScreenTable; ++screen)
            RegisterScreenMaker(
                screen, [this, screen] { return std::make_unique<FakeScreen>(screen, log); });
        packetsBefore = LivePacketCount();
        dlg = std::make_unique<TestDialog>();
        ASSERT_TRUE(dlg->Create());
        answerer = std::make_unique<BoxAnswerer>(*dlg);
    }
    void TearDown() override {
        EndDialog(dlg, answerer);
        SetPlainMessageBox(nullptr);
        for (Packet* packet : log.kept)
            FreePacket(packet);
        log.kept.clear();
        testsupport::PumpFor(20);
        EXPECT_EQ(LivePacketCount(), packetsBefore) << "a packet leaked or was freed twice";
    }

    FakeScreen* Screen() const { return static_cast<FakeScreen*>(dlg->Screens().Screen()); }

    // A received packet of `length` bytes (at least the head), posted as the session does.
    void Post(std::uint16_t command, std::uint32_t length = 8,
              const std::function<void(unsigned char*)>& fill = nullptr) {
        Packet* packet = AllocPacket(length);
        packet->header = length;
        packet->command = command;
        if (fill) fill(packet->Bytes());
        PostPacket(NotifyTarget{dlg->Handle(), WM_APP_NETWORK}, command, packet);
    }
    void PostStatus(std::uintptr_t kind, std::intptr_t value) {
        PostNotify(NotifyTarget{dlg->Handle(), WM_APP_NETWORK}, kind, value);
    }
    bool PumpUntil(const std::function<bool()>& done, std::uint32_t ms = 5000) {
        return testsupport::PumpUntil(done, ms);
    }
    // Waits until the dialog's queue is empty and nothing more arrives for a moment.
    void Drain() {
        PumpUntil([&] { return dlg->Packets().QueuedPacketCount() == 0; });
        testsupport::PumpFor(40);
    }
};

} // namespace shelltest
