// The chat log as a chat area shows it: lines of several colours and effects with emoticon
// pictures from the default skin's icon list and the codes of the built program-data store.
// With QINVAR_SCREENSHOT_DIR set the picture is written there as chat_log.png.
#include "foundation/crypt_ini_file.h"
#include "skin/chat_rich_edit.h"
#include "skin/emoticon.h"
#include "skin/image_list.h"

#include "default_skin.h"
#include "screenshot_layout.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace screenshot;

// Adds nothing to the base fixture; it gives the test a suite name of its own.
struct ChatScreenshot : skintest::DefaultSkin {};

TEST_F(ChatScreenshot, ChatLog) {
    const auto strip = SkinPicture("System", "IconListBmp");
    CImageList icons;
    ASSERT_TRUE(icons.Create(*strip));
    CCryptIniFile store;
    ASSERT_EQ(store.Load("Brambly", skintest::ProgramFolder() + "Qinvar16.sys"), 1);
    g_Emoticons.LoadCodes(store);
    // The global table now points at the local icon list, so it has to be reset before this
    // function returns.
    g_Emoticons.SetImageList(&icons);
    EXPECT_EQ(g_Emoticons.GetCount(), 37);

    constexpr COLORREF kPanel = RGB(0x1E, 0x5C, 0x3A);
    constexpr COLORREF kPaper = RGB(0xFB, 0xF3, 0xDF);
    // Leaves 8 px of panel on each side, which the layout check uses to see whether the log draws
    // outside its place.
    const CRect logPlace(8, 8, 392, 172);
    fixtures::Recorder panel(kPanel);
    ASSERT_TRUE(panel.CreateTopLevel(CRect(0, 0, 400, 180)));
    CChatRichEdit log;
    ASSERT_TRUE(log.Create(panel, logPlace, 1028));
    log.SetBackgroundColor(kPaper);
    panel.Show(true);
    log.Show(true);
    const std::string face = CChatRichEdit::kDefaultFace;
    // The literals are split wherever a hex escape is followed by a letter that is also a hex
    // digit. Joined, "\xA1" and "A" would be read as one longer escape, so keep the breaks when
    // editing the text.
    log.AppendLine("[\xA8t\xB2\xCE] \xC5w\xAA\xEF\xA8\xD3\xA8\xEC\xA5x\xC6W\xA4Q\xA4\xBB\xB1i"
                   "\xB3\xC2\xB1N\xA1"
                   "A\xBD\xD0\xA4\xE5\xA9\xFA\xB2\xE1\xA4\xD1\xA1I",
                   RGB(0xC0, 0x1E, 0x1E), true, false, false, false, face, 12, true);
    log.AppendLine("\xAA\xFC\xA9\xFA : \xA4j\xAE"
                   "a\xA6n :)",
                   RGB(0x1A, 0x3C, 0x8C), false, false, false, false, face, 12, true);
    log.AppendLine("\xA4p\xAC\xFC : \xA7"
                   "A\xA6n (\xAF\xBA) \xA4@\xB0_\xA8\xD3\xA5\xB4\xB5P"
                   "\xA7"
                   "a",
                   RGB(0x8A, 0x2A, 0x7A), false, false, false, false, face, 12, true);
    log.AppendLine("\xAA\xFC\xA9\xFA : \xA7\xDA\xA6\xDB\xBAN\xA4"
                   "F (\xA6\xDB\xBAN) XD",
                   RGB(0x1A, 0x3C, 0x8C), false, false, false, false, face, 12, true);
    log.AppendLine("\xA4p\xAC\xFC : \xABz (\xC5\xE5) \xA6n\xBC"
                   "F\xAE` ^^ (\xC6g)",
                   RGB(0x8A, 0x2A, 0x7A), false, false, false, false, face, 12, true);
    log.AppendLine("\xA6\xD1\xA4\xFD : \xA6"
                   "A\xA8\xD3\xA4@\xB1N (\xB0\xAE\xAAM) :D",
                   RGB(0x20, 0x20, 0x20), false, true, false, false, face, 12, true);
    fixtures::Settle();

    // The lines hold 0, 1, 1, 2, 3 and 2 codes, counting both the symbol codes such as :) and the
    // bracketed ones. A code that is not recognised, or text wrongly taken for one, changes the
    // sum of 9.
    int pictures = 0;
    for (const RichLog::Item& item : log.Items())
        pictures += item.picture;
    EXPECT_EQ(pictures, 9);

    const WindowPicture picture = panel.Grab();
    Shoot("chat_log", picture, Region());
    // There is no skin picture here, so the log is compared with its paper colour and needs only
    // some pixels that differ. The four strips around it must be pure panel colour, and together
    // with the log they cover the whole 400 x 180 picture.
    ExpectLayout("chat_log", picture,
                 {CSize(400, 180),
                  nullptr,
                  {DrawnPart("chat lines", logPlace, kPaper),
                   ColourPart("panel above", CRect(0, 0, 400, 8), kPanel),
                   ColourPart("panel below", CRect(0, 172, 400, 180), kPanel),
                   ColourPart("panel left", CRect(0, 8, 8, 172), kPanel),
                   ColourPart("panel right", CRect(392, 8, 400, 172), kPanel)}});

    // The log goes before its parent window. The emoticon table is then emptied and loses its
    // pointer while the icon list still exists.
    log.Destroy();
    panel.Destroy();
    g_Emoticons.RemoveAll();
    g_Emoticons.SetImageList(nullptr);
}

} // namespace
