// What the benchmarks of the whole table window share: the default skin from the built
// program folder, a program-data store of their own, a screen host and a parent window that
// stand in for the main dialog, shown on the display, and whole packets made from recorded
// bytes.
#pragma once

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "media/image_cache.h"
#include "net/packet.h"
#include "platform/core/files.h"
#include "program_art_table.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "support/temp_dir.h"
#include "x_server_sync.h"

#include <QApplication>

#include <chrono>
#include <cstring>
#include <string>

namespace tablebench {

class ScreenHost : public CScreenHost {
public:
    bool Login(const std::string&, const std::string&, const std::string&, const std::string&,
               std::uint16_t) override {
        return false;
    }
    void RequestScreen(int, int) override {}
    int CurrentScreen() const override { return kScreenTable; }
};

class ParentWindow : public platform::Window {
public:
    int paints = 0;

protected:
    void OnPaint(const platform::PixelView&, const CRect&) override { ++paints; }
};

// A packet holding `bytes` (head and body) as the network client hands one over.
inline Packet* CopyPacket(const std::string& bytes) {
    Packet* packet = AllocPacket(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(packet->Bytes(), bytes.data(), bytes.size());
    packet->header = static_cast<std::uint32_t>(bytes.size());
    return packet;
}

struct TableWindowStage {
    testsupport::TempDir store;
    ParentWindow parent;
    ScreenHost host;
    bool skinLoaded = false;

    TableWindowStage() {
        const std::string exe = platform::GetProgramFilePath();
        const std::string folder = exe.substr(0, exe.rfind('/') + 1) + "../Qinvar16/";
        if (!g_Pack.Open(folder + "Qinvar16.pkg", "")) return;
        g_SkinIni.SetFileName(g_Pack.GetFile("Qinvar16.ini"));
        RegisterProgramArt();
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
        g_ConfigStore.Load("table", store.File("Qinvar16.sys"));
        g_pScreenHost = &host;
        parent.CreateTopLevel(CRect(0, 0, 660, 500));
        g_pMainDlg = &parent;
        skinLoaded = true;
    }

    // The parent shown and painted once on the display; false when it never was.
    bool ShowOnScreen() {
        parent.Show(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (parent.paints == 0 && std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            benchx::WaitForXServer();
        }
        return parent.paints > 0;
    }
};

} // namespace tablebench
