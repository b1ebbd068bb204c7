#pragma once
// What a user holds down, as the tests do it: a mouse button held on a
// control, a key held down with its auto-repeat, a wheel turned by several
// notches at once.
#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>

namespace heldinput {

// Holds the left button down on `w` at `at` for `ms` milliseconds (long
// past the start of a control's repeat), then lets go.
inline void holdButton(QWidget* w, QPoint at, int ms = 1200) {
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::qWait(ms);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Holds `key` down on `w`: its press, `repeats` auto-repeats as the system
// sends them (a release and a press each), then its release.
inline void holdKey(QWidget* w, Qt::Key key, int repeats = 12) {
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    const auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, key, Qt::NoModifier, text, repeat);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::KeyPress, false);
    for (int k = 0; k < repeats; ++k) {
        QTest::qWait(30);
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
}

// Turns the wheel over `w` at `at` by `notches` notches (up when positive),
// one event each, as a quick turn sends them.
inline void turnWheel(QWidget* w, QPoint at, int notches) {
    for (int k = 0; k < std::abs(notches); ++k) {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
}

// A point of a horizontal slider's groove near its left or right end.
inline QPoint grooveEnd(const QAbstractSlider* s, bool right) {
    return QPoint(right ? s->width() - 3 : 3, s->height() / 2);
}

}  // namespace heldinput
