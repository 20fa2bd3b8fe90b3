// The open-file chooser, answered from a timer as a user would: a file chosen, a cancel, and
// a path Big5 cannot write.
#include "platform/ui/file_chooser.h"

#include "profile/chooser_answer.h"
#include "support/temp_dir.h"
#include "window_fixtures.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utime.h>

namespace {

using namespace fixtures;
using pictureinput::WhenChooserShows;

struct FileChooserTest : WindowTest {
    testsupport::TempDir dir;
};

// Each case arms an answer, opens the chooser and compares the returned path. Names are UTF-8 on
// disk and in the dialog, but the returned path is Big5.
TEST_F(FileChooserTest, AnswersGiveTheChosenPathOrNothing) {
    testsupport::WriteFile(dir.File("face.jpg"), "jpeg");
    testsupport::WriteFile(dir.File("\xE9\xA0\xAD\xE5\x83\x8F.bmp"), "bmp"); // 頭像.bmp
    testsupport::WriteFile(dir.File("\xF0\x9F\x98\x80.bmp"), "bmp");         // no Big5 code
    struct Case {
        const char* what;
        std::string file; // chosen (UTF-8); empty cancels
        std::string expected;
    };
    // The directory part is compared unchanged, so it must read the same in UTF-8 and Big5, as
    // ASCII does.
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
        // Two cases expect an empty path, which a chooser that never opened would give as well;
        // this flag tells them apart.
        bool asked = false;
        // Armed before the call below, which returns only once the chooser is answered. The
        // captured references stay valid because that happens within this turn of the loop.
        WhenChooserShows([&](QFileDialog& dialog) {
            asked = true;
            // The title is passed in as Big5 and must show as the same characters in Unicode.
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("\xE9\x81\xB8\xE6\x93\x87"));
            if (c.file.empty()) {
                dialog.reject();
                return;
            }
            dialog.selectFile(QString::fromStdString(dir.File(c.file)));
            // accept() is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs QFileDialog's version.
            static_cast<QDialog&>(dialog).accept(); // QFileDialog checks the file first
        });
        const std::string chosen = platform::ChooseFileToOpen(
            &owner, "\xBF\xEF\xBE\xDC", "Pictures (*.jpg *.bmp)", dir.File(""));
        EXPECT_TRUE(asked) << c.what;
        EXPECT_EQ(chosen, c.expected) << c.what;
    }
    owner.Destroy();
}

// The ticks can only be counted if the chooser's nested loop also serves the owner's timer.
TEST_F(FileChooserTest, TheLoopRunsWhileTheChooserIsOpen) {
    Recorder owner;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 200, 100)));
    int ticks = 0;
    owner.onTimer = [&](std::uint32_t) { ++ticks; };
    owner.SetTimer(7, 10);
    // The chooser stays open until the window's timer has ticked three times (or, if the
    // ticks never come, for five seconds).
    WhenChooserShows([&](QFileDialog& dialog) {
        // As a child of the dialog the timer dies with it, so it cannot fire at a chooser that is
        // gone.
        auto* watch = new QTimer(&dialog);
        QObject::connect(watch, &QTimer::timeout, &dialog, [&] {
            if (ticks >= 3) dialog.reject();
        });
        watch->start(5);
        // Turns a hang into a failure: the chooser closes and the tick count below falls short.
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.reject(); });
    });
    EXPECT_EQ(platform::ChooseFileToOpen(&owner, "t", "", dir.File("")), "");
    EXPECT_GE(ticks, 3);
    owner.Destroy();
}

// The detailed list writes sizes and dates in the program's language, whatever the desktop's:
// bytes up to 1023, then kilobytes; a folder has no size; a date in digits only.
TEST_F(FileChooserTest, TheDetailedListWritesSizesAndDatesInChinese) {
    struct Case {
        const char* name;
        int bytes;        // -1: a folder
        std::string size; // UTF-8
    };
    // 1023 is the last size written in bytes; 1536 / 1024 gives 1.5 kB.
    const Case cases[] = {
        {"empty.bin", 0, "0 \xE4\xBD\x8D\xE5\x85\x83\xE7\xB5\x84"}, // 位元組
        {"under.bin", 1023, "1023 \xE4\xBD\x8D\xE5\x85\x83\xE7\xB5\x84"},
        {"over.bin", 1536, "1.5 kB"},
        {"folder", -1, ""},
    };
    // One-digit month, day, hour and minute show that each is padded with a zero. The stamp is
    // local time, so the expected text does not depend on the time zone.
    const QDateTime stamp(QDate(2024, 3, 5), QTime(7, 8));
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        if (c.bytes < 0) {
            ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
        } else {
            testsupport::WriteFile(path, std::string(static_cast<std::size_t>(c.bytes), 'x'));
        }
        utimbuf times{};
        // Set after the file is written, as writing would move the modification time, which is the
        // date the list shows.
        times.actime = times.modtime = static_cast<time_t>(stamp.toSecsSinceEpoch());
        ASSERT_EQ(utime(path.c_str(), &times), 0) << c.name;
    }
    Recorder owner;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 200, 100)));
    owner.Show(true);
    bool asked = false;
    WhenChooserShows([&](QFileDialog& dialog) {
        asked = true;
        // Looks for the list by the object name Qt's own dialog gives it; a native chooser would
        // have no such child.
        const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!list) {
            ADD_FAILURE() << "the chooser has no detailed list";
            // Without this the chooser would stay open and ChooseFileToOpen would not return.
            dialog.reject();
            return;
        }
        const QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        // Finds the row by name, so the sort order does not matter. The marker for a missing row
        // differs from an empty cell, which is the right size for a folder.
        auto cell = [&](const char* name, int column) {
            for (int row = 0; row < model->rowCount(root); ++row) {
                if (model->index(row, 0, root).data().toString() == QLatin1String(name))
                    return model->index(row, column, root).data().toString();
            }
            return QStringLiteral("(not listed)");
        };
        // Listed, with what is known of each file (its type comes last).
        EXPECT_TRUE(PumpUntil([&] {
            // The model fills in the background, so rows may be absent or incomplete at first.
            // Column 2, the type, is the one to wait for: the folder's size stays empty for good.
            for (const Case& c : cases) {
                if (cell(c.name, 2).isEmpty() || cell(c.name, 2) == QStringLiteral("(not listed)"))
                    return false;
            }
            return true;
        }));
        for (const Case& c : cases) {
            // Column 1 holds the size and column 3 the modification date.
            EXPECT_EQ(cell(c.name, 1).toStdString(), c.size) << c.name;
            EXPECT_EQ(cell(c.name, 3).toStdString(), "2024/03/05 07:08") << c.name;
        }
        dialog.reject();
    });
    EXPECT_EQ(platform::ChooseFileToOpen(&owner, "t", "", dir.File("")), "");
    // The cells are compared only inside the callback, so without this a chooser that never showed
    // would pass.
    EXPECT_TRUE(asked);
    owner.Destroy();
}

} // namespace
