// Qt's own file dialog rather than the desktop's: it runs the same on every desktop and on
// the offscreen platform, and the program's loop keeps riding Qt's while it is open.
#include "platform/ui/file_chooser.h"

#include "platform/core/text.h"
#include "platform/ui/window.h"
#include "platform/ui/window_widget.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

QString ToQString(std::string_view big5) {
    return QString::fromStdString(Big5ToUtf8(big5));
}

} // namespace

std::string ChooseFileToOpen(Window* owner, std::string_view title, std::string_view filter,
                             std::string_view folder) {
    QWidget* parent = owner ? WindowAccess::Widget(*owner) : nullptr;
    if (parent) parent = parent->window();
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent, ToQString(title), ToQString(folder), ToQString(filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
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
