// Answers the program's open-file chooser from a timer, as a user would: once the chooser
// shows, picks a file in it (an empty path cancels it).
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <string>

namespace pictureinput {

// `asked` becomes true when the chooser has been answered.
inline void AnswerChooser(const std::string& path, bool* asked) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, path, asked] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser || !chooser->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *asked = true;
        if (path.empty()) {
            chooser->reject();
            return;
        }
        chooser->selectFile(QString::fromStdString(path));
        static_cast<QDialog&>(*chooser).accept(); // QFileDialog checks the file first
    });
    timer->start();
}

} // namespace pictureinput
