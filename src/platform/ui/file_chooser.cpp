// Qt's own file dialog rather than the desktop's: it runs the same on every desktop and on
// the offscreen platform, and the program's loop keeps riding Qt's while it is open. Its texts
// are Qt's, in Traditional Chinese once the toolkit is set up (toolkit_translations.h); its
// detailed list's sizes and dates are written here, since Qt writes those in the desktop's
// language.
#include "platform/ui/file_chooser.h"

#include "platform/core/text.h"
#include "platform/ui/window.h"
#include "platform/ui/window_widget.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

namespace platform {

namespace {

QString ToQString(std::string_view big5) {
    return QString::fromStdString(Big5ToUtf8(big5));
}

// The detailed list's size and date columns in the program's language, whatever the desktop's:
// "972 位元組" and "1.5 kB" for sizes, digits only for dates.
class FileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole ||
            (index.column() != kSizeColumn && index.column() != kDateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        if (index.column() == kDateColumn)
            return QLocale::c().toString(files->lastModified(file),
                                         QStringLiteral("yyyy/MM/dd HH:mm"));
        return files->isDir(file) ? QString() : SizeText(files->size(file));
    }

    static QString SizeText(qint64 bytes) {
        // " 位元組"
        if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" \u4F4D\u5143\u7D44");
        return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    }

    // QFileSystemModel's columns: name, size, type, date.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// Qt makes the size column as wide as "128.88 GB"; the widest size written here is wider.
void WidenSizeColumn(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return;
    QHeaderView* header = list->header();
    const int padding = 4 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int wanted = list->fontMetrics().horizontalAdvance(FileDetails::SizeText(1023)) + padding;
    if (header->sectionSize(FileDetails::kSizeColumn) < wanted)
        header->resizeSection(FileDetails::kSizeColumn, wanted);
}

} // namespace

std::string ChooseFileToOpen(Window* owner, std::string_view title, std::string_view filter,
                             std::string_view folder) {
    QWidget* parent = owner ? WindowAccess::Widget(*owner) : nullptr;
    if (parent) parent = parent->window();
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent, ToQString(title), ToQString(folder), ToQString(filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new FileDetails(dialog));
    WidenSizeColumn(*dialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The owner may have gone while the chooser was open, taking the dialog with it.
    if (!dialog) return {};
    const QStringList files = dialog->selectedFiles();
    delete dialog.data();
    if (!accepted || files.isEmpty()) return {};
    const std::string utf8 = files.front().toStdString();
    const std::string big5 = Utf8ToBig5(utf8);
    // A character Big5 has no code for came back as '?': that path names another file.
    if (Big5ToUtf8(big5) != utf8) return {};
    return big5;
}

} // namespace platform
