// The About box from the default skin: skin and OK where the skin places them, the credits
// rolling in their panel, the hidden key sequence, and the end reported to the main dialog.
#include "skin/about_dlg.h"

#include "default_skin.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

using fixtures::NativeOf;
using fixtures::PumpUntil;
using fixtures::Settle;
using namespace platform;

// The roll's background.
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct About : skintest::DefaultSkin {
    void SetUp() override {
        DefaultSkin::SetUp();
        Open();
    }
    void TearDown() override {
        box.reset();
        DefaultSkin::TearDown();
    }
    void Open() {
        box = std::make_unique<CAboutDlg>(&main);
        ASSERT_TRUE(box->Create());
        box->Show(true);
        Settle();
    }
    // Keys typed into the box, as virtual-key codes of arrows and letters.
    void Type(const std::vector<unsigned>& keys) {
        for (unsigned vk : keys) {
            Qt::Key key = vk == VK_LEFT    ? Qt::Key_Left
                          : vk == VK_UP    ? Qt::Key_Up
                          : vk == VK_RIGHT ? Qt::Key_Right
                          : vk == VK_DOWN  ? Qt::Key_Down
                                           : static_cast<Qt::Key>(vk);
            QTest::keyClick(NativeOf(*box), key);
        }
        Settle();
    }
    std::vector<unsigned> Sequence() const {
        return std::vector<unsigned>(std::begin(CAboutDlg::kHiddenSequence),
                                     std::end(CAboutDlg::kHiddenSequence));
    }
    // The credits panel as shown.
    WindowPicture Credits() const { return box->GetCredits().Grab(); }

    std::unique_ptr<CAboutDlg> box;
};

int InkRows(const WindowPicture& picture) {
    int rows = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != kBlack) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST_F(About, ShowsTheSkinOkAndTheCreditsWhereTheSkinPlacesThem) {
    EXPECT_EQ(box->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    const auto skin = Picture("about.bmp");
    const CRect window = box->GetWindowRect();
    EXPECT_EQ(window.Width(), skin->GetWidth());
    EXPECT_EQ(window.Height(), skin->GetHeight());
    const WindowPicture shown = box->Grab();
    for (const CPoint p : {CPoint(270, 40), CPoint(52, 165), CPoint(20, 360)})
        EXPECT_EQ(shown.At(p.x, p.y), skin->GetPixel(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_FALSE(box->GetWindowRegion().Contains(0, 0));

    const CRect ok = g_SkinIni.GetRect("About", "OKPosition", CRect());
    const auto strip = Picture("btn_ok.bmp");
    EXPECT_TRUE(box->GetOkButton().IsVisible());
    for (const CPoint p : {CPoint(6, 13), CPoint(34, 4), CPoint(34, 22)})
        EXPECT_EQ(shown.At(ok.left + p.x, ok.top + p.y), strip->GetPixel(p.x, p.y));

    const CRect credits = g_SkinIni.GetRect("About", "CreditPosition", CRect());
    EXPECT_EQ(box->GetCredits().GetWindowRect().Width(), credits.Width());
    EXPECT_EQ(box->GetCredits().GetWindowRect().Height(), credits.Height());
    EXPECT_TRUE(box->GetCredits().IsScrolling());
}

TEST_F(About, CreditsRiseFromTheBottomOfTheirPanel) {
    CCreditStatic& credits = box->GetCredits();
    // Its own 10 ms timer brings the first line up within a second.
    ASSERT_TRUE(PumpUntil([&] { return InkRows(Credits()) > 3; }, 3000));
    // From here the test gives the ticks: each moves what is shown up by one row.
    credits.KillTimer(CCreditStatic::TIMER_CREDITS);
    Message tick;
    tick.id = WM_TIMER;
    tick.wParam = CCreditStatic::TIMER_CREDITS;
    const WindowPicture before = Credits();
    const int column = credits.GetColumnWidth();
    const int left = (before.width - column) / 2;
    for (int i = 0; i < 5; ++i)
        SendMessage(credits.Handle(), tick);
    Settle();
    const WindowPicture after = Credits();
    // The rows of the line still being revealed are drawn again on every tick; above them
    // the picture only moves.
    const int revealing = 21;
    int compared = 0;
    for (int y = 0; y + 5 < before.height - revealing; ++y) {
        for (int x = left; x < left + column; ++x) {
            ASSERT_EQ(after.At(x, y), before.At(x, y + 5)) << x << "," << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
}

// Runs of rows that hold ink (anything but black), top to bottom, each with the columns its
// ink spans; `at` gives the colour of a pixel.
template <typename PixelAt>
std::vector<CRect> InkBands(int width, int height, PixelAt at) {
    std::vector<CRect> bands;
    for (int y = 0; y < height; ++y) {
        int left = width, right = -1;
        for (int x = 0; x < width; ++x) {
            if (at(x, y) == kBlack) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
        if (right < 0) continue;
        if (bands.empty() || bands.back().bottom != y) bands.push_back(CRect(left, y, right, y));
        CRect& band = bands.back();
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        band.bottom = y + 1;
    }
    return bands;
}

// The box sets only the roll's black background: each kind of line keeps the scroller's own
// bold Arial heading in red, yellow or cyan, and light Arial body text in white. Each line of
// a still page must hold exactly the pixels of its word drawn alone in that font and colour.
TEST_F(About, CreditsKeepTheScrollersFontsAndColoursOnBlack) {
    CCreditStatic& credits = box->GetCredits();
    struct Kind {
        const char* name;
        const char* last;
        int height;
        int weight;
        COLORREF colour;
    } const kinds[] = {
        {"large heading", "\t", 21, 700, RGB(0xFF, 0, 0)},
        {"medium heading", "\n", 19, 700, RGB(0xFF, 0xFF, 0)},
        {"small heading", "\r", 17, 700, RGB(0, 0xFF, 0xFF)},
        {"body", "", 15, 100, RGB(0xFF, 0xFF, 0xFF)},
    };
    const std::string word = "Mahjong";
    std::string text;
    for (const Kind& kind : kinds)
        text += (text.empty() ? "" : "|") + word + kind.last;
    credits.SetCredits(text, '|');
    credits.EndScrolling();
    const WindowPicture shown = Credits();
    const std::vector<CRect> bands =
        InkBands(shown.width, shown.height, [&](int x, int y) { return shown.At(x, y); });
    ASSERT_EQ(bands.size(), std::size(kinds));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Kind& kind = kinds[i];
        CImage alone;
        ASSERT_TRUE(alone.Create(shown.width, shown.height));
        alone.FillRect(0, 0, shown.width, shown.height, kBlack);
        CRect place(0, 0, shown.width, shown.height);
        platform::DrawText(alone.View(), Font("Arial", kind.height, kind.weight), word, place,
                           DT_CENTER | DT_SINGLELINE | DT_NOPREFIX, kind.colour);
        const auto wanted =
            InkBands(shown.width, shown.height, [&](int x, int y) { return alone.GetPixel(x, y); });
        ASSERT_EQ(wanted.size(), 1u) << kind.name;
        const CRect& ink = wanted[0];
        EXPECT_EQ(bands[i].left, ink.left) << kind.name;
        EXPECT_EQ(bands[i].right, ink.right) << kind.name;
        ASSERT_EQ(bands[i].Height(), ink.Height()) << kind.name;
        int wrong = 0;
        for (int y = 0; y < ink.Height(); ++y) {
            for (int x = 0; x < shown.width; ++x)
                wrong += shown.At(x, bands[i].top + y) != alone.GetPixel(x, ink.top + y);
        }
        EXPECT_EQ(wrong, 0) << kind.name;
    }
}

TEST_F(About, CreditsNameOnlyPicturesTheProgramCarries) {
    const std::string text = CAboutDlg::CreditsText("D", "P", "E");
    EXPECT_EQ(text.rfind("D\t| P [ E ] |||||", 0), 0u);
    const std::vector<std::string>& lines = box->GetCredits().GetLines();
    std::set<int> kinds;
    for (const std::string& line : lines) {
        const auto kind = box->GetCredits().KindOf(line);
        kinds.insert(kind);
        if (kind != CCreditStatic::kPicture) continue;
        CImage logo;
        EXPECT_TRUE(LoadProgramBitmap(line.substr(0, line.size() - 1), logo)) << line;
    }
    // Large and small headings, body lines, blanks and pictures.
    EXPECT_EQ(kinds, (std::set<int>{CCreditStatic::kLargeHeading, CCreditStatic::kSmallHeading,
                                    CCreditStatic::kPicture, CCreditStatic::kBody,
                                    CCreditStatic::kBlank}));
}

TEST_F(About, HiddenSequenceShowsThePictureOnce) {
    const std::vector<unsigned> sequence = Sequence();
    // Three right, then the first key of the sequence again: the count starts from 0, and the
    // key is not taken as the first of a new try.
    Type({sequence[0], sequence[1], sequence[2], sequence[0]});
    EXPECT_EQ(box->GetKeyCount(), 0u);
    Type({sequence[0], sequence[1]});
    EXPECT_EQ(box->GetKeyCount(), 2u);
    Type({'Q'});
    EXPECT_EQ(box->GetKeyCount(), 0u);

    Type(sequence);
    ASSERT_TRUE(box->IsHiddenMode());
    CShowImage& picture = box->GetPicture();
    EXPECT_TRUE(picture.IsVisible());
    EXPECT_FALSE(box->GetCredits().IsVisible());
    const CPoint at = box->ClientToScreen(CAboutDlg::kPictureRect.TopLeft());
    EXPECT_EQ(picture.GetWindowRect().TopLeft(), at);
    // The picture fills the panel: many colours, and not the black of the credits.
    const WindowPicture shown = picture.Grab();
    std::set<COLORREF> colours;
    for (int y = 0; y < shown.height; y += 9) {
        for (int x = 0; x < shown.width; x += 9)
            colours.insert(shown.At(x, y));
    }
    EXPECT_GT(colours.size(), 40u);
    EXPECT_EQ(colours.count(kBlack), 0u);

    // Typed again: nothing more happens.
    const Hwnd handle = picture.Handle();
    Type(sequence);
    EXPECT_EQ(box->GetKeyCount(), CAboutDlg::kHiddenEntered);
    EXPECT_EQ(picture.Handle(), handle);
}

TEST_F(About, HiddenPictureIsCarriedWithItsMarkerSpoilt) {
    const ProgramResource* stored = FindProgramResource(CAboutDlg::kPictureName);
    ASSERT_NE(stored, nullptr);
    ASSERT_GT(stored->size, 10u);
    EXPECT_EQ(stored->data[0], 0xFF);
    EXPECT_EQ(stored->data[1], 0xD8);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(stored->data) + 6, 4), "JFIF");
}

TEST_F(About, OkAndCancelReportToTheMainDialogAndLeaveTheBox) {
    CSkinButton& ok = box->GetOkButton();
    fixtures::Press(ok, CPoint(10, 10));
    fixtures::Release(ok, CPoint(10, 10));
    Settle();
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED, CAboutDlg::kTemplateId, IDOK), 1);
    // The number the main dialog's handler is registered on, whatever the toolkit calls it.
    EXPECT_EQ(main.Count(0x801B, CAboutDlg::kTemplateId, IDOK), 1);
    QTest::keyClick(NativeOf(*box), Qt::Key_Return);
    QTest::keyClick(NativeOf(*box), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED, CAboutDlg::kTemplateId, IDOK), 2);
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED, CAboutDlg::kTemplateId, IDCANCEL), 1);
    EXPECT_TRUE(box->IsVisible()); // the main dialog destroys it
    EXPECT_GE(main.Count(WM_APP_BUTTON_NOTIFY, IDOK, kButtonNotifyPressed), 1);
}

TEST_F(About, WithoutACreditsPlaceThereIsNoRollYetTheHiddenPictureShows) {
    box.reset();
    OverrideSkin("About", "CreditPosition", "102,132,0,199");
    Open();
    EXPECT_EQ(box->GetFailureMask(), 0u);
    EXPECT_FALSE(box->GetCredits().IsCreated());
    Type(Sequence());
    EXPECT_TRUE(box->GetPicture().IsVisible());
}

TEST_F(About, MissingSkinAndOkAreReported) {
    box.reset();
    OverrideSkin("About", "AboutBmp", "missing.bmp");
    OverrideSkin("About", "OKBmp", "missing.bmp");
    Open();
    EXPECT_EQ(box->GetFailureMask(), CAboutDlg::kFailSkin | CAboutDlg::kFailOk);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], FormatCreateFailure("About", 3));
    EXPECT_NE(ErrorLog().find(warnings[0]), std::string::npos);
    EXPECT_FALSE(box->GetOkButton().IsVisible());
    EXPECT_TRUE(box->GetCredits().IsScrolling());
}

} // namespace
