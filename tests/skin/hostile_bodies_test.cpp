// Bodies a hostile server may send, shown in the real dialogs of the default skin: HTML nested
// deeper than the view can lay out (thousands of tables overflow its stack, a thousand take it
// minutes) and text of the largest packet come up at once and show what they begin with.
#include "default_skin.h"
#include "foundation/app_globals.h"
#include "platform/ui/html/html_bounds.h"
#include "skin/message_box_dlg.h"
#include "skin/system_message_dlg.h"
#include "support/hostile_html.h"
#include "window/window_fixtures.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace fixtures;

constexpr std::uint32_t kNotify = WM_APP + 202;
// Far above what a bounded body takes, even on a loaded machine under the sanitizers; far
// below the minutes an unbounded one takes.
constexpr qint64 kQuickMs = 5000;
// "公告" begins every body, so that what is shown can be told from the rest.
constexpr char kHead[] = "\xA4\xBD\xA7\x69 ";
// The largest packet's text.
constexpr std::size_t kLargestText = 16 * 1024 * 1024;

using hostile::NestedTables;
using hostile::Repeat;

struct HostileBody {
    const char* what;
    std::string body;
};

std::vector<HostileBody> HostileHtml() {
    return {
        {"3,000 nested tables", kHead + NestedTables(3000)},
        {"1,000 nested tables", kHead + NestedTables(1000)},
        {"100,000 nested <b>", kHead + Repeat("<b>", 100000) + "x"},
        {"the largest packet of flat markup", kHead + Repeat("<b>x</b> ", kLargestText / 9)},
        {"the largest packet in one word", kHead + std::string(kLargestText, 'x')},
    };
}

struct HostileBodies : skintest::DefaultSkin {
    // Makes, shows and paints the dialog; the milliseconds it took.
    qint64 ShowTimed(platform::Window& dialog, const std::function<bool()>& create) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(create());
        dialog.Show(true);
        Settle();
        dialog.Grab();
        return clock.elapsed();
    }

    std::unique_ptr<CMessageBoxDlg> MessageBox(unsigned style, const std::string& body,
                                               qint64& ms) {
        auto box = std::make_unique<CMessageBoxDlg>(CMessageBoxDlg::kOkOnly | style, &main);
        box->m_strMessage = body;
        box->SetNotify(main.Handle(), kNotify);
        ms = ShowTimed(*box, [&] { return box->Create(); });
        return box;
    }

    std::unique_ptr<CSystemMessageDlg> SystemMessage(std::uint16_t mode, const std::string& body,
                                                     qint64& ms) {
        auto dialog = std::make_unique<CSystemMessageDlg>(mode, &main);
        dialog->m_strMessage = body;
        dialog->SetNotify(main.Handle(), kNotify, 1);
        ms = ShowTimed(*dialog, [&] { return dialog->Create(); });
        return dialog;
    }
};

// The text a body shows: its head, whole characters, within the bound.
void ExpectHead(const std::string& shown, const std::string& body, std::size_t bound,
                const char* what) {
    EXPECT_EQ(shown.compare(0, sizeof kHead - 1, kHead), 0) << what;
    EXPECT_LE(shown.size(), bound) << what;
    EXPECT_EQ(body.compare(0, shown.size(), shown), 0) << what;
}

} // namespace

TEST_F(HostileBodies, DeepOrHugeHtmlShowsItsTextAtOnceInTheMessageBoxAndTheNotice) {
    for (const HostileBody& hostile : HostileHtml()) {
        qint64 boxMs = 0, noticeMs = 0;
        auto box = MessageBox(CMessageBoxDlg::kHtmlBody, hostile.body, boxMs);
        auto notice = SystemMessage(CSystemMessageDlg::kHtmlMode, hostile.body, noticeMs);
        for (auto [ms, shown] : {std::pair(boxMs, box->GetHtmlBody().DocumentText()),
                                 std::pair(noticeMs, notice->GetHtmlBody().DocumentText())}) {
            EXPECT_LT(ms, kQuickMs) << hostile.what;
            EXPECT_EQ(shown.compare(0, sizeof kHead - 1, kHead), 0) << hostile.what;
            EXPECT_LE(shown.size(), platform::kMaxHtmlPlainBytes) << hostile.what;
        }
    }
}

TEST_F(HostileBodies, TextOfTheLargestPacketShowsItsHeadAtOnce) {
    const HostileBody bodies[] = {
        // Characters and spaces, so that the text wraps as a notice does.
        {"words", kHead + Repeat("\xA4\xA4\xA4\xE5 ", kLargestText / 5)},
        // One word, broken wherever a line ends.
        {"one word", kHead + std::string(kLargestText, 'x')},
    };
    for (const HostileBody& hostile : bodies) {
        {
            qint64 ms = 0;
            auto dialog = SystemMessage(CSystemMessageDlg::kTextMode, hostile.body, ms);
            EXPECT_LT(ms, kQuickMs) << hostile.what;
            ExpectHead(dialog->GetTextBody().GetText(), hostile.body, CStaticEx::kMaxTextBytes,
                       hostile.what);
            // Painted again, as a notice is when it is moved, it stays quick.
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 5; ++i)
                dialog->GetTextBody().Grab();
            EXPECT_LT(clock.elapsed(), kQuickMs) << hostile.what;
        }
        qint64 ms = 0;
        auto box = MessageBox(CMessageBoxDlg::kTextBody, hostile.body, ms);
        EXPECT_LT(ms, kQuickMs) << hostile.what;
        ExpectHead(box->GetTextBody().GetText(), hostile.body, CStaticEx::kMaxTextBytes,
                   hostile.what);
    }
}
