// Answers the program's open-file chooser from a timer, as a user would: once the chooser
// shows, picks a file in it (an empty path cancels it), or does what the test asks.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <string>

namespace pictureinput {

// Once the chooser shows, does `answer` to it.
inline void WhenChooserShows(std::function<void(QFileDialog&)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser || !chooser->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(*chooser);
    });
    timer->start();
}

// `asked` becomes true when the chooser has been answered.
inline void AnswerChooser(const std::string& path, bool* asked) {
    WhenChooserShows([path, asked](QFileDialog& chooser) {
        *asked = true;
        if (path.empty()) {
            chooser.reject();
            return;
        }
        chooser.selectFile(QString::fromStdString(path));
        static_cast<QDialog&>(chooser).accept(); // QFileDialog checks the file first
    });
}

} // namespace pictureinput
