// What the lobby's dialog tests do as the user: run a step from inside a modal loop, click a
// skinned button, type text (characters beyond ASCII arrive committed by the input method,
// as a Chinese input method hands them over).
#pragma once

#include "window/window_fixtures.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>

#include <functional>

namespace lobbytest {

// Runs `step` once, 30 ms after it is made: from inside the modal loop started meanwhile.
class ModalDriver : public fixtures::Recorder {
public:
    explicit ModalDriver(std::function<void()> step, unsigned delayMs = 30) {
        onTimer = [this, step](std::uint32_t id) {
            KillTimer(id);
            step();
        };
        CreateTopLevel(CRect(0, 0, 10, 10));
        SetTimer(1, delayMs);
    }
};

inline void Click(const platform::Window& button) {
    fixtures::Press(button, CPoint(10, 10));
    fixtures::Release(button, CPoint(10, 10));
}

inline void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QCoreApplication::sendEvent(widget, &commit);
    }
}

} // namespace lobbytest
