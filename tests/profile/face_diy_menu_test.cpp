// The avatar editor opened from the main dialog's character menu: the edited avatar reaches
// the main dialog on OK, which stores it for the account and sends it to the server; a cancel
// changes and sends nothing; the editor is made once and goes when it reports its end.
#include "profile_menu_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace profiletest {
namespace {

const std::string kCode = "BFFE0B0C07850" + std::string("3TT5TT7TT2TT4TT0TTiTT");

struct FaceDIYMenu : ProfileMenu {
    CFaceDIYDlg* OpenEditor() { return OpenFromMenu<CFaceDIYDlg>(kMenuFaceDIY); }
    void Press(CFaceDIYDlg& editor, int id) {
        lobbytest::Click(*editor.Button(id));
        Settle();
    }
    bool EditorGone() {
        return PumpUntil(
            [&] { return dlg->Children().ChildDialog(CFaceDIYDlg::kTemplateId) == nullptr; });
    }
};

TEST_F(FaceDIYMenu, TheEditedAvatarIsStoredAndSentOnOk) {
    dlg->LoginPart().OwnPicture().iconType = 3;
    dlg->LoginPart().OwnPicture().avatarCode = kCode;
    CFaceDIYDlg* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCode(), kCode);
    // A second choice of the entry keeps the one editor.
    ChooseFromMenu(kMenuFaceDIY);
    EXPECT_EQ(Opened<CFaceDIYDlg>(CFaceDIYDlg::kTemplateId), editor);

    Press(*editor, 1037); // HairPrev: 44 -> 43
    Press(*editor, 1027); // FaceNext: 3 -> 4
    std::string edited = kCode;
    edited[31] = 'h';
    edited[13] = '4';
    Press(*editor, 1);
    ASSERT_TRUE(EditorGone());

    EXPECT_EQ(dlg->LoginPart().OwnPicture().iconType, kIconTypeAvatar);
    EXPECT_EQ(dlg->LoginPart().OwnPicture().avatarCode, edited);
    EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), kIconTypeAvatar);
    EXPECT_EQ(g_Registry.GetString("User", "alice_DNA", ""), edited);
    const std::vector<std::string> sent = AvatarSetsSent();
    ASSERT_EQ(sent.size(), 1u);
    const std::string& packet = sent[0];
    ASSERT_EQ(packet.size(), 16 + edited.size());
    EXPECT_EQ(static_cast<unsigned char>(packet[8]), kIconTypeAvatar);
    EXPECT_EQ(shelltest::WireU16(packet, 10), edited.size());
    EXPECT_EQ(packet.substr(12, edited.size()), edited);
}

TEST_F(FaceDIYMenu, ACancelLeavesThePictureAndSendsNothing) {
    dlg->LoginPart().OwnPicture().iconType = 3;
    dlg->LoginPart().OwnPicture().avatarCode = kCode;
    CFaceDIYDlg* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Press(*editor, 1047); // Random
    Press(*editor, 2);
    ASSERT_TRUE(EditorGone());
    EXPECT_EQ(dlg->LoginPart().OwnPicture().iconType, 3);
    EXPECT_EQ(dlg->LoginPart().OwnPicture().avatarCode, kCode);
    EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), -1);
    EXPECT_TRUE(AvatarSetsSent().empty());

    // The same avatar again, already the player's: OK sends nothing new.
    dlg->LoginPart().OwnPicture().iconType = kIconTypeAvatar;
    editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCode(), kCode);
    Press(*editor, 1);
    ASSERT_TRUE(EditorGone());
    EXPECT_TRUE(AvatarSetsSent().empty());
}

TEST_F(FaceDIYMenu, OkTwiceBeforeTheMainDialogHandlesTheFirstSendsTheAvatarOnce) {
    dlg->LoginPart().OwnPicture().iconType = 3;
    dlg->LoginPart().OwnPicture().avatarCode = kCode;
    CFaceDIYDlg* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Press(*editor, 1039); // HairNext: 44 -> 0
    // Enter and a click on OK, both reported before the main dialog destroys the editor.
    editor->OnOK();
    editor->OnOK();
    ASSERT_TRUE(EditorGone());
    Settle();
    EXPECT_EQ(AvatarSetsSent().size(), 1u);
    EXPECT_EQ(dlg->LoginPart().OwnPicture().avatarCode[31], '0');
}

} // namespace
} // namespace profiletest
