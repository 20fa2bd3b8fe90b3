// The player's picture end to end: the program's main dialog logged in to the test server
// running in this process, its profile dialogs opened from the character menu and driven by
// clicks (the picture upload's file chooser answered as a user answers it), and the waiting
// room and the table showing the other players' pictures.
#pragma once

#include "lobby/e2e_fixture.h"

#include "chooser_answer.h"

#include "lobby/seat_picture.h"
#include "lobby/seat_record.h"
#include "lobby/wait_wnd.h"
#include "profile/face_diy_dlg.h"
#include "profile/profile_dialog_makers.h"
#include "profile/select_icon_dlg.h"
#include "profile/upload_picture_dlg.h"
#include "table/qinvar16_wnd.h"
#include "table/table_layout.h"
#include "table/table_painter.h"

#include <memory>
#include <string>

namespace profilee2e {

using namespace e2e;

constexpr std::uint16_t kTable = 9; // nobody has opened it
// The entries of the main dialog's character menu.
constexpr int kMenuStockIcon = 10, kMenuFaceDIY = 11, kMenuUpload = 12;

struct ProfileEndToEnd : EndToEnd {
    testsupport::TempDir files;

    void RegisterScreens() override {
        RegisterScreenMaker(kScreenWait, [] { return std::make_unique<CWaitWnd>(); });
        RegisterScreenMaker(kScreenTable, [] { return std::make_unique<CQinvar16Wnd>(); });
        RegisterProfileDialogMakers();
    }
    void TearDown() override {
        for (int id : {CFaceDIYDlg::kTemplateId, CSelectIconDlg::kTemplateId,
                       CUploadPictureDlg::kTemplateId})
            RegisterChildDialogMaker(id, nullptr);
        EndToEnd::TearDown();
    }

    CWaitWnd* Wait() const { return dynamic_cast<CWaitWnd*>(dlg->Screen()); }
    CQinvar16Wnd* Table() const { return dynamic_cast<CQinvar16Wnd*>(dlg->Screen()); }

    // The program sits down at a seat of the table and has the seat list.
    void SitDown(int seat) {
        ClickSeat(kTable, seat);
        ASSERT_TRUE(PumpUntil([&] { return Wait() != nullptr; }));
        ASSERT_TRUE(PumpUntil([&] { return Sent(1521) >= 1; })) << "the seat list came";
        testsupport::PumpFor(50);
    }

    // Chooses an entry of the character menu, as the user does.
    void ChooseFromMenu(int entry) {
        dlg->menuChoice = entry;
        platform::SendMessage(
            dlg->Handle(),
            platform::Message{platform::WM_COMMAND,
                              platform::MakeWParam(CQinvar16Dlg::IDC_SELECTROLE, 0), 0});
        dlg->menuChoice = 0;
        testsupport::PumpFor(20);
    }
    template <typename Dialog>
    Dialog* Opened(int templateId) const {
        return dynamic_cast<Dialog*>(dlg->ChildDialog(templateId));
    }
    bool Closed(int templateId) {
        return PumpUntil([&] { return dlg->ChildDialog(templateId) == nullptr; });
    }

    // The seat record (1-3) holding the account, or -1.
    static int RecordOf(std::uint32_t accountId) {
        for (int i = 1; i < 4; ++i)
            if (g_Users[i].m_dwAccountID == accountId) return i;
        return -1;
    }

    // What a seat's 100x100 picture of this record looks like, drawn as the seats draw it.
    static std::unique_ptr<CImage> ExpectedPicture(const CQinvarUser& record) {
        auto picture = std::make_unique<CImage>(kSeatPictureSize, kSeatPictureSize);
        picture->Fill(RGB(1, 2, 3));
        DrawSeatPicture(*picture, CPoint(0, 0), record, nullptr, CRect());
        return picture;
    }

    static int Distance(COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b));
    }

    // How many pixels of the 100x100 block at `place` of the window's screen image differ from
    // the picture by more than a little.
    static int Differences(const platform::Window& window, const CRect& place,
                           const CDib& expected) {
        const QImage image = fixtures::ScreenImage(window);
        int wrong = 0;
        for (int y = 0; y < kSeatPictureSize; ++y) {
            for (int x = 0; x < kSeatPictureSize; ++x) {
                const QPoint p =
                    fixtures::InTopLevel(window, CPoint(place.left + x, place.top + y));
                wrong +=
                    Distance(fixtures::PixelAt(image, p.x(), p.y()), expected.GetPixel(x, y)) > 24;
            }
        }
        return wrong;
    }

    // The same for the table's picture of a seat panel, in the part of the picture clear of the
    // marks the table lays on its corners and its lower left (master, auto-play).
    int TableDifferences(int seat, const CDib& expected) {
        const CRect panel = Table()->Painter().PanelRect(seat);
        const CDib& picture = Table()->GetScreenPicture();
        const int left = panel.left + table_layout::kPanelPicture.left;
        const int top = panel.top + table_layout::kPanelPicture.top;
        int wrong = 0;
        for (int y = 10; y < 70; ++y)
            for (int x = 30; x < 90; ++x)
                wrong +=
                    Distance(picture.GetPixel(left + x, top + y), expected.GetPixel(x, y)) > 24;
        return wrong;
    }
};

} // namespace profilee2e
