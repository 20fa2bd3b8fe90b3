// The stock icon picker opened from the main dialog's character menu: the icon clicked, or
// the one the picker opened with, becomes the player's picture on OK, is stored for the
// account and always sent to the server; Close changes and sends nothing.
#include "profile_menu_fixture.h"

#include "profile/icon_strip.h"

#include <gtest/gtest.h>

#include <string>

namespace profiletest {
namespace {

struct SelectIconMenu : ProfileMenu {
    CSelectIconDlg* OpenPicker() { return OpenFromMenu<CSelectIconDlg>(kMenuStockIcon); }
    bool PickerGone() {
        return PumpUntil(
            [&] { return dlg->Children().ChildDialog(CSelectIconDlg::kTemplateId) == nullptr; });
    }
    void ExpectSent(int icon) {
        const std::vector<std::string> sent = AvatarSetsSent();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].size(), 16u);
        EXPECT_EQ(static_cast<unsigned char>(sent[0][8]), icon);
        EXPECT_EQ(shelltest::WireU16(sent[0], 10), icon);
    }
};

TEST_F(SelectIconMenu, TheClickedIconIsStoredAndSentOnOk) {
    dlg->LoginPart().OwnPicture().iconType = 2;
    CSelectIconDlg* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetSelection(), 2);
    const CPoint onThird(3 * kThumbPitch + 20, 20);
    fixtures::Press(picker->GetStripView(), onThird);
    fixtures::Release(picker->GetStripView(), onThird);
    Settle();
    EXPECT_EQ(picker->GetSelection(), 3);
    lobbytest::Click(picker->GetOkButton());
    ASSERT_TRUE(PickerGone());
    EXPECT_EQ(dlg->LoginPart().OwnPicture().iconType, 3);
    EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), 3);
    ExpectSent(3);
}

TEST_F(SelectIconMenu, OkWithoutAClickSendsTheStockIconThePickerOpenedWith) {
    // The player's avatar is no stock icon: the picker opens on a random one, and OK without a
    // click makes that the picture.
    dlg->LoginPart().OwnPicture().iconType = kIconTypeAvatar;
    CSelectIconDlg* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    const int opened = picker->GetSelection();
    ASSERT_TRUE(IsStockIcon(opened, g_nIconCount)) << opened;
    lobbytest::Click(picker->GetOkButton());
    ASSERT_TRUE(PickerGone());
    EXPECT_EQ(dlg->LoginPart().OwnPicture().iconType, opened);
    ExpectSent(opened);
}

TEST_F(SelectIconMenu, CloseLeavesThePictureAndSendsNothing) {
    dlg->LoginPart().OwnPicture().iconType = 5;
    CSelectIconDlg* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    fixtures::Press(picker->GetStripView(), CPoint(20, 20));
    fixtures::Release(picker->GetStripView(), CPoint(20, 20));
    Settle();
    EXPECT_EQ(picker->GetSelection(), 0);
    lobbytest::Click(picker->GetCloseButton());
    ASSERT_TRUE(PickerGone());
    EXPECT_EQ(dlg->LoginPart().OwnPicture().iconType, 5);
    EXPECT_TRUE(AvatarSetsSent().empty());
}

} // namespace
} // namespace profiletest
