// The open-file chooser, answered from a timer as a user would: a file chosen, a cancel, and
// a path Big5 cannot write.
#include "platform/ui/file_chooser.h"

#include "support/temp_dir.h"
#include "window_fixtures.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace fixtures;

// Once the chooser shows, does `answer` to it.
void WhenChooserShows(std::function<void(QFileDialog&)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(*dialog);
    });
    timer->start();
}

struct FileChooserTest : WindowTest {
    testsupport::TempDir dir;
};

TEST_F(FileChooserTest, AnswersGiveTheChosenPathOrNothing) {
    testsupport::WriteFile(dir.File("face.jpg"), "jpeg");
    testsupport::WriteFile(dir.File("\xE9\xA0\xAD\xE5\x83\x8F.bmp"), "bmp"); // 頭像.bmp
    testsupport::WriteFile(dir.File("\xF0\x9F\x98\x80.bmp"), "bmp");         // no Big5 code
    struct Case {
        const char* what;
        std::string file; // chosen (UTF-8); empty cancels
        std::string expected;
    };
    const Case cases[] = {
        {"an ASCII name", "face.jpg", dir.File("face.jpg")},
        {"a Chinese name comes back in Big5", "\xE9\xA0\xAD\xE5\x83\x8F.bmp",
         dir.File("\xC0\x59\xB9\xB3.bmp")},
        {"a cancel", "", ""},
        {"a name Big5 cannot write", "\xF0\x9F\x98\x80.bmp", ""},
    };
    Recorder owner;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 200, 100)));
    owner.Show(true);
    for (const Case& c : cases) {
        bool asked = false;
        WhenChooserShows([&](QFileDialog& dialog) {
            asked = true;
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("\xE9\x81\xB8\xE6\x93\x87"));
            if (c.file.empty()) {
                dialog.reject();
                return;
            }
            dialog.selectFile(QString::fromStdString(dir.File(c.file)));
            static_cast<QDialog&>(dialog).accept(); // QFileDialog checks the file first
        });
        const std::string chosen = platform::ChooseFileToOpen(
            &owner, "\xBF\xEF\xBE\xDC", "Pictures (*.jpg *.bmp)", dir.File(""));
        EXPECT_TRUE(asked) << c.what;
        EXPECT_EQ(chosen, c.expected) << c.what;
    }
    owner.Destroy();
}

TEST_F(FileChooserTest, TheLoopRunsWhileTheChooserIsOpen) {
    Recorder owner;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 200, 100)));
    int ticks = 0;
    owner.onTimer = [&](std::uint32_t) { ++ticks; };
    owner.SetTimer(7, 10);
    // The chooser stays open until the window's timer has ticked three times (or, if the
    // ticks never come, for five seconds).
    WhenChooserShows([&](QFileDialog& dialog) {
        auto* watch = new QTimer(&dialog);
        QObject::connect(watch, &QTimer::timeout, &dialog, [&] {
            if (ticks >= 3) dialog.reject();
        });
        watch->start(5);
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.reject(); });
    });
    EXPECT_EQ(platform::ChooseFileToOpen(&owner, "t", "", dir.File("")), "");
    EXPECT_GE(ticks, 3);
    owner.Destroy();
}

} // namespace
