#pragma once
// A key chord as the window system delivers it, so window shortcuts and the focused field
// see it as they see the user's keys (a sent QKeyEvent reaches neither the shortcut map nor
// the override check). QWindowSystemInterface is private to Qt: a test including this links
// Qt6::GuiPrivate (tests/CMakeLists.txt).
#include <QKeySequence>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace mvk::test {

inline void pressKeys(QWidget *window, const QKeySequence &keys)
{
    const QKeyCombination chord = keys[0];
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window->windowHandle(), type, chord.key(), chord.keyboardModifiers());
}

} // namespace mvk::test
