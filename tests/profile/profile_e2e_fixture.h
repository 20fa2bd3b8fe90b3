// The player's picture end to end: the program's main dialog logged in to the test server
// running in this process, its profile dialogs opened from the character menu and driven by
// clicks (the picture upload's file chooser answered as a user answers it), and the waiting
// room and the table showing the other players' pictures.
#pragma once

#include "lobby/e2e_fixture.h"

#include "chooser_answer.h"
#include "table/seat_panel_pixels.h"

#include "lobby/wait_wnd.h"
#include "profile/face_diy_dlg.h"
#include "profile/icon_strip.h"
#include "profile/profile_dialog_makers.h"
#include "profile/select_icon_dlg.h"
#include "profile/upload_picture_dlg.h"
#include "room/seat_picture.h"
#include "room/seat_record.h"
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

// The character menu's three profile dialogs, made by the program's own makers, over an
// end-to-end fixture, and the menu chosen from as the user does.
template <class Base>
struct ProfileDialogs : Base {
    void SetUp() override {
        RegisterProfileDialogMakers();
        Base::SetUp();
    }
    void TearDown() override {
        for (int id : {CFaceDIYDlg::kTemplateId, CSelectIconDlg::kTemplateId,
                       CUploadPictureDlg::kTemplateId})
            RegisterChildDialogMaker(id, nullptr);
        Base::TearDown();
    }

    // Chooses an entry of the character menu, as the user does.
    void ChooseFromMenu(int entry) {
        this->dlg->menuChoice = entry;
        platform::SendMessage(
            this->dlg->Handle(),
            platform::Message{platform::WM_COMMAND,
                              platform::MakeWParam(CQinvar16Dlg::IDC_SELECTROLE, 0), 0});
        this->dlg->menuChoice = 0;
        testsupport::PumpFor(20);
    }
    template <typename Dialog>
    Dialog* Opened(int templateId) const {
        return dynamic_cast<Dialog*>(this->dlg->Children().ChildDialog(templateId));
    }
    bool Closed(int templateId) {
        return this->PumpUntil(
            [&] { return this->dlg->Children().ChildDialog(templateId) == nullptr; });
    }

    // The avatar editor: a random avatar, OK; `code` is the avatar's code.
    void MakeRandomAvatar(std::string& code) {
        ChooseFromMenu(kMenuFaceDIY);
        auto* editor = Opened<CFaceDIYDlg>(CFaceDIYDlg::kTemplateId);
        ASSERT_NE(editor, nullptr);
        ClickMiddle(*editor->Button(1047));
        testsupport::PumpFor(20);
        code = editor->GetCode();
        ASSERT_FALSE(code.empty());
        ClickMiddle(*editor->Button(platform::IDOK));
        ASSERT_TRUE(Closed(CFaceDIYDlg::kTemplateId));
    }
    // The picture upload: the file chosen in its chooser, OK.
    void UploadPicture(const std::string& path) {
        ChooseFromMenu(kMenuUpload);
        auto* upload = Opened<CUploadPictureDlg>(CUploadPictureDlg::kTemplateId);
        ASSERT_NE(upload, nullptr);
        bool asked = false;
        pictureinput::AnswerChooser(path, &asked);
        ClickMiddle(upload->GetSelectButton());
        ASSERT_TRUE(this->PumpUntil([&] { return asked; }));
        testsupport::PumpFor(30);
        CSkinButton* ok = ChildControl<CSkinButton>(*upload, platform::IDOK);
        ASSERT_NE(ok, nullptr);
        ClickMiddle(*ok);
        ASSERT_TRUE(Closed(CUploadPictureDlg::kTemplateId));
    }
    // The stock icon picker: the thumbnail `index` (0-6, as the strip first shows them)
    // clicked, OK.
    void PickStockIcon(int index) {
        ChooseFromMenu(kMenuStockIcon);
        auto* picker = Opened<CSelectIconDlg>(CSelectIconDlg::kTemplateId);
        ASSERT_NE(picker, nullptr);
        const CPoint onIt(index * kThumbPitch + 20, 20);
        fixtures::Press(picker->GetStripView(), onIt);
        fixtures::Release(picker->GetStripView(), onIt);
        // The strip hands its press on to the dialog through the queue.
        ASSERT_TRUE(this->PumpUntil([&] { return picker->GetSelection() == index; }))
            << "selected " << picker->GetSelection();
        // What the press posted after it (the dialog's drag start, which takes the mouse while
        // the button is down) runs before the next press, as between a user's two clicks.
        testsupport::PumpFor(50);
        ClickMiddle(picker->GetOkButton());
        ASSERT_TRUE(Closed(CSelectIconDlg::kTemplateId));
    }
};

struct ProfileEndToEnd : ProfileDialogs<EndToEnd> {
    testsupport::TempDir files;

    void RegisterScreens() override {
        RegisterScreenMaker(kScreenWait, [] { return std::make_unique<CWaitWnd>(); });
        RegisterScreenMaker(kScreenTable, [] { return std::make_unique<CQinvar16Wnd>(); });
    }

    CWaitWnd* Wait() const { return dynamic_cast<CWaitWnd*>(dlg->Screens().Screen()); }
    CQinvar16Wnd* Table() const { return dynamic_cast<CQinvar16Wnd*>(dlg->Screens().Screen()); }

    // The program sits down at a seat of the table and has the seat list.
    void SitDown(int seat) {
        ClickSeat(kTable, seat);
        ASSERT_TRUE(PumpUntil([&] { return Wait() != nullptr; }));
        ASSERT_TRUE(PumpUntil([&] { return Sent(1521) >= 1; })) << "the seat list came";
        testsupport::PumpFor(50);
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
                wrong += tablepixels::ColourDistance(fixtures::PixelAt(image, p.x(), p.y()),
                                                     expected.GetPixel(x, y)) > 24;
            }
        }
        return wrong;
    }

    // The same for the table's picture of a seat panel.
    int TableDifferences(int seat, const CDib& expected) {
        return tablepixels::PanelDifferences(Table()->GetScreenPicture(), seat, expected);
    }
};

} // namespace profilee2e
