// The picture upload dialog from the default skin, driven as a user drives it: Select pressed,
// the file chooser answered, OK or Cancel pressed; what it writes to the picture file, what it
// reports to the main dialog, which stored files it keeps when it opens, and its look.
#include "profile/upload_picture_dlg.h"

#include "chooser_answer.h"
#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "media/picture_loader.h"
#include "picture_files.h"
#include "platform/ui/display.h"
#include "skin/default_skin.h"
#include "skin/screenshot_layout.h"
#include "skin/shell_services.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace picturefiles;
using namespace screenshot;
using fixtures::PumpUntil;
using fixtures::Settle;
using pictureinput::AnswerChooser;
using pictureinput::WhenChooserShows;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

// "無法開啟檔案", "無法上傳照片"
const std::string kCannotOpen = "\xB5\x4C\xAA\x6B\xB6\x7D\xB1\xD2\xC0\xC9\xAE\xD7";
const std::string kCannotUpload = "\xB5\x4C\xAA\x6B\xA4\x57\xB6\xC7\xB7\xD3\xA4\xF9";
constexpr std::int64_t kLimit = 10240;
constexpr int kOk = 1, kCancel = 2;

// The dialog with its error boxes recorded instead of shown.
class UploadDlg : public CUploadPictureDlg {
public:
    using CUploadPictureDlg::CUploadPictureDlg;
    std::vector<std::string> errors;

protected:
    void ShowError(const std::string& text) override { errors.push_back(text); }
};

// The texts Qt itself puts in the chooser: its labels, its buttons with their tips, its menu
// entries, and the headings and the size, type and date of each file of its detailed list;
// not the paths and names it lists, nor the file types the program gives it.
QStringList QtDrawnTexts(const QFileDialog& chooser) {
    QStringList texts;
    for (const QLabel* label : chooser.findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : chooser.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QAction* action : chooser.findChildren<QAction*>())
        texts << action->text();
    if (const auto* list = chooser.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QAbstractItemModel* model = list->model();
        for (int column = 1; column < model->columnCount(list->rootIndex()); ++column) {
            texts << model->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
                texts << model->index(row, column, list->rootIndex()).data().toString();
        }
        texts << model->headerData(0, Qt::Horizontal).toString();
    }
    texts.removeAll(QString());
    return texts;
}

// Whether the chooser's detailed list shows its one file with everything known of it.
bool ListsOneFile(const QFileDialog& chooser) {
    const auto* list = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return false;
    const QAbstractItemModel* model = list->model();
    return model->rowCount(list->rootIndex()) == 1 &&
           !model->index(0, 2, list->rootIndex()).data().toString().isEmpty();
}

CPoint Middle(const CRect& r) {
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

struct UploadPictureDlgTest : skintest::DefaultSkin {
    testsupport::TempDir files;
    std::unique_ptr<UploadDlg> dlg;

    void SetUp() override {
        skintest::DefaultSkin::SetUp();
        g_strAccount = "alice";
        // A program-data store of the test's own: the settings' defaults unless a test writes.
        ASSERT_EQ(g_ConfigStore.Load("sys", g_strProgramDir + "Qinvar16.sys"), 2);
    }
    void TearDown() override {
        dlg.reset();
        g_strAccount.clear();
        skintest::DefaultSkin::TearDown();
    }

    std::string PictureFile() const { return g_strProgramDir + "alice.img"; }
    std::string Put(const std::string& name, const std::string& bytes) {
        WriteFile(files.File(name), bytes);
        return files.File(name);
    }

    void Open(int iconType = 3, const std::string& path = "") {
        dlg = std::make_unique<UploadDlg>(&main);
        ChildDialogStart start;
        start.iconType = iconType;
        start.picturePath = path;
        dlg->SetStart(start);
        ASSERT_TRUE(dlg->Create());
        dlg->Show(true);
        Settle();
        ASSERT_EQ(dlg->GetFailureMask(), 0u);
    }

    void Click(const char* key) {
        const CPoint at = Middle(SkinPlace("UploadPicture", key));
        fixtures::Press(*dlg, at);
        fixtures::Release(*dlg, at);
    }

    // Presses Select and picks the file in the chooser.
    void Choose(const std::string& path) {
        bool asked = false;
        AnswerChooser(path, &asked);
        Click("SelectPosition");
        ASSERT_TRUE(PumpUntil([&] { return asked; })) << "the chooser did not show";
        Settle();
    }

    // Presses a button and waits for the report to the main dialog.
    void Report(const char* key, int result) {
        const int before = main.Count(WM_APP_DIALOG_CLOSED, CUploadPictureDlg::kTemplateId, result);
        Click(key);
        ASSERT_TRUE(PumpUntil([&] {
            return main.Count(WM_APP_DIALOG_CLOSED, CUploadPictureDlg::kTemplateId, result) >
                   before;
        }));
    }

    bool ShowsGif() { return dlg->GetGifView().IsVisible() && !dlg->GetStillView().IsVisible(); }
    bool ShowsStill() { return dlg->GetStillView().IsVisible() && !dlg->GetGifView().IsVisible(); }
};

TEST_F(UploadPictureDlgTest, LastAcceptedFileIsWhatOkWrites) {
    const std::string gif = PadGif(Gif(3), kLimit - 1);
    const std::string gifPath = Put("anim.gif", gif);
    const std::string photoPath = Put("photo.JPG", Jpeg(640, 480));
    Open();

    // An animated GIF, then a photograph: the photograph, as a 100x100 JPEG.
    Choose(gifPath);
    EXPECT_TRUE(ShowsGif());
    EXPECT_EQ(dlg->GetIconType(), kIconTypeGif);
    EXPECT_TRUE(dlg->GetGifView().IsRunning());
    Choose(photoPath);
    EXPECT_TRUE(ShowsStill());
    EXPECT_EQ(dlg->GetIconType(), kIconTypeJpeg);
    EXPECT_FALSE(dlg->GetGifView().IsRunning());
    EXPECT_FALSE(FileExists(PictureFile())) << "nothing is written before OK";
    ASSERT_NO_FATAL_FAILURE(Report("OKPosition", kOk));
    ChildDialogResult result = dlg->GetResult();
    EXPECT_EQ(result.iconType, kIconTypeJpeg);
    EXPECT_EQ(result.picturePath, PictureFile());
    EXPECT_TRUE(result.pictureReplaced);
    CImage written;
    ASSERT_TRUE(LoadPictureFile(PictureFile(), written));
    EXPECT_EQ(written.GetWidth(), kProfilePictureSide);
    EXPECT_EQ(written.GetHeight(), kProfilePictureSide);
    EXPECT_LE(static_cast<std::int64_t>(ReadFile(PictureFile()).size()), kLimit);

    // A photograph, then the animated GIF: the GIF's own bytes.
    Open();
    Choose(photoPath);
    Choose(gifPath);
    ASSERT_NO_FATAL_FAILURE(Report("OKPosition", kOk));
    result = dlg->GetResult();
    EXPECT_EQ(result.iconType, kIconTypeGif);
    EXPECT_EQ(ReadFile(PictureFile()), gif);
    EXPECT_TRUE(dlg->errors.empty());
}

TEST_F(UploadPictureDlgTest, OkWithoutChoiceAndCancelWriteNothing) {
    Open(7);
    bool asked = false;
    AnswerChooser("", &asked); // the chooser cancelled: nothing chosen
    Click("SelectPosition");
    ASSERT_TRUE(PumpUntil([&] { return asked; }));
    Settle();
    ASSERT_NO_FATAL_FAILURE(Report("OKPosition", kOk));
    EXPECT_FALSE(FileExists(PictureFile()));
    EXPECT_EQ(dlg->GetResult().iconType, 7);
    EXPECT_FALSE(dlg->GetResult().pictureReplaced);

    Open(7);
    Choose(Put("photo.jpg", Jpeg(50, 50)));
    ASSERT_NO_FATAL_FAILURE(Report("CancelPosition", kCancel));
    EXPECT_FALSE(FileExists(PictureFile()));
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED), 2) << "one report a dialog";
}

TEST_F(UploadPictureDlgTest, RefusedFileSaysSoAndKeepsTheEarlierChoice) {
    const std::string gif = Gif(2);
    Open();
    Choose(Put("anim.gif", gif));
    for (const std::string& bad : {Put("notes.jpg", "a letter, not a picture"),
                                   Put("cut.jpg", Jpeg(300, 300).substr(0, 100)),
                                   Put("screen.gif", WithScreen(Gif(2), 65535, 65535))}) {
        SCOPED_TRACE(bad);
        dlg->errors.clear();
        Choose(bad);
        EXPECT_EQ(dlg->errors, std::vector<std::string>{kCannotOpen});
        EXPECT_TRUE(ShowsGif());
    }
    ASSERT_NO_FATAL_FAILURE(Report("OKPosition", kOk));
    EXPECT_EQ(ReadFile(PictureFile()), gif);
}

TEST_F(UploadPictureDlgTest, UnwritablePictureFileIsReportedAsCancel) {
    WriteFile(PictureFile(), "the old picture");
    const std::string folder = g_strProgramDir;
    Open();
    Choose(Put("photo.jpg", Jpeg(120, 90)));
    g_strProgramDir = folder + "gone/"; // a program folder that cannot be written
    ASSERT_NO_FATAL_FAILURE(Report("OKPosition", kCancel));
    g_strProgramDir = folder;
    EXPECT_EQ(dlg->errors, std::vector<std::string>{kCannotUpload});
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED, CUploadPictureDlg::kTemplateId, kOk), 0);
    EXPECT_EQ(ReadFile(PictureFile()), "the old picture");
}

TEST_F(UploadPictureDlgTest, StoredPictureIsShownOrDeletedOnOpening) {
    struct Case {
        const char* what;
        int iconType;
        std::string bytes;
        bool kept;
        int shownType; // the icon type after opening
    };
    const Case cases[] = {
        {"an animated GIF of exactly the limit", 253, PadGif(Gif(2), kLimit), true, 254},
        {"an animated GIF one byte over", 254, PadGif(Gif(2), kLimit + 1), false, 254},
        {"a 100x100 JPEG", 254, Jpeg(100, 100), true, 253},
        {"a 120x100 JPEG", 253, Jpeg(120, 100), false, 253},
        {"a damaged file", 253, "GIF89a", false, 253},
        {"any file, with a stock icon chosen", 4, "GIF89a", true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(PictureFile(), c.bytes);
        ASSERT_NO_FATAL_FAILURE(Open(c.iconType, PictureFile()));
        EXPECT_EQ(FileExists(PictureFile()), c.kept);
        EXPECT_EQ(dlg->GetPicturePath().empty(), !c.kept);
        EXPECT_EQ(dlg->GetIconType(), c.shownType);
        if (c.kept && c.shownType == 254) {
            EXPECT_TRUE(ShowsGif());
        }
        if (c.kept && c.shownType == 253) {
            EXPECT_TRUE(ShowsStill());
        }
        ASSERT_NO_FATAL_FAILURE(Report("OKPosition", kOk));
        EXPECT_FALSE(dlg->GetResult().pictureReplaced);
    }
}

TEST_F(UploadPictureDlgTest, ProgramDataSettingsBoundWhatIsKeptAndWritten) {
    g_ConfigStore.WriteInt("System", "MaxPicture", 3000);
    g_ConfigStore.WriteInt("System", "PictureQuality", 100);
    CImage noise(300, 300);
    FillNoise(noise);
    const std::string noisy = files.File("noise.bmp");
    ASSERT_GT(noise.SaveBmp(noisy), 0);
    Open();
    Choose(Put("small.gif", PadGif(Gif(2), 2999)));
    EXPECT_TRUE(ShowsGif());
    Choose(Put("large.gif", PadGif(Gif(2), 3000)));
    EXPECT_TRUE(ShowsStill());
    // At quality 100 the noise makes a JPEG far over the limit: it is written smaller, so that
    // the next opening keeps it.
    Choose(noisy);
    ASSERT_NO_FATAL_FAILURE(Report("OKPosition", kOk));
    const std::string written = ReadFile(PictureFile());
    EXPECT_LE(written.size(), 3000u);
    CImage decoded;
    ASSERT_TRUE(LoadPictureFile(PictureFile(), decoded));
    EXPECT_EQ(decoded.GetWidth(), kProfilePictureSide);
    ASSERT_NO_FATAL_FAILURE(Open(kIconTypeJpeg, PictureFile()));
    EXPECT_TRUE(FileExists(PictureFile()));
    EXPECT_TRUE(ShowsStill());
}

TEST_F(UploadPictureDlgTest, Screenshot) {
    const std::string photo = files.File("wide.bmp");
    WriteBmp(photo, 150, 80, 0xC01E1E, 0x1A7A3A);
    Open();
    Choose(photo);
    ASSERT_TRUE(ShowsStill());
    Settle();
    const WindowPicture picture = dlg->Grab();
    Shoot("upload_picture", picture, dlg->GetWindowRegion());
    const auto skin = SkinPicture("UploadPicture", "UploadPictureBmp");
    const auto ok = SkinPicture("UploadPicture", "OKBmp");
    const auto cancel = SkinPicture("UploadPicture", "CancelBmp");
    const auto select = SkinPicture("UploadPicture", "SelectBmp");
    const CRect place = SkinPlace("UploadPicture", "ShowPicturePosition");
    ExpectLayout("upload_picture", picture,
                 {SizeOf(*skin),
                  skin.get(),
                  {BitmapPart("OK", SkinPlace("UploadPicture", "OKPosition"), *ok),
                   BitmapPart("Cancel", SkinPlace("UploadPicture", "CancelPosition"), *cancel),
                   BitmapPart("Select", SkinPlace("UploadPicture", "SelectPosition"), *select),
                   LabelPart("size", SkinPlace("UploadPicture", "SizePosition"),
                             RGB(0xFB, 0xF3, 0xDF), RGB(0x3A, 0x24, 0x10)),
                   DrawnPart("picture", place)}});
    // The whole square is the chosen picture, squeezed: red on the left, green on the right.
    for (int y : {place.top + 2, place.top + 50, place.bottom - 3}) {
        EXPECT_LT(Distance(picture.At(place.left + 5, y), RGB(0xC0, 0x1E, 0x1E)), 60) << y;
        EXPECT_LT(Distance(picture.At(place.right - 6, y), RGB(0x1A, 0x7A, 0x3A)), 60) << y;
    }
}

// The chooser Select opens, as the player sees it once the program has set the toolkit up:
// every text Qt draws in it is Traditional Chinese, whatever the desktop's language. The file
// types are the program's own. Last, since the set-up stays for the rest of the process.
TEST_F(UploadPictureDlgTest, TheChooserSpeaksChinese) {
    platform::ConfigureApplication();
    Put("photo.jpg", Jpeg(50, 50));
    Open();
    QStringList english;
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
    bool asked = false;
    WhenChooserShows([&](QFileDialog& chooser) {
        asked = true;
        chooser.setDirectory(QString::fromStdString(files.Path()));
        EXPECT_TRUE(PumpUntil([&] { return ListsOneFile(chooser); }));
        Settle();
        for (const QString& text : QtDrawnTexts(chooser)) {
            // A Latin word with no Chinese around it; "JPEG 影像" names a format in Chinese.
            if (text.contains(latinWord) && !text.contains(chinese)) english << text;
        }
        if (const char* dir = std::getenv("QINVAR_SCREENSHOT_DIR"); dir && *dir) {
            const QString path = QString::fromUtf8(dir) + "/upload_picture_chooser.png";
            EXPECT_TRUE(chooser.grab().save(path)) << path.toStdString();
        }
        chooser.reject();
    });
    Click("SelectPosition");
    ASSERT_TRUE(PumpUntil([&] { return asked; })) << "the chooser did not show";
    EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
