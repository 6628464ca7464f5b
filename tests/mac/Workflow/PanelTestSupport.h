#pragma once
// Reading a workflow panel's current content in tests: its texts in the order made, the
// widgets of one name, a button by its text, and a click on a plain widget.
#include "MarviskMac/Workflow/WorkflowPanel.h"
#include "MarviskMac/Workflow/OverviewRow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

namespace mvk::test {

// Labels as their text, overview rows as "title | detail", other buttons as their text.
inline QStringList texts(const QWidget &panel)
{
    QStringList out;
    for (QWidget *w : panel.findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(w))
            out << label->text();
        else if (auto *row = qobject_cast<OverviewRowLabel *>(w))
            out << row->content().title + QStringLiteral(" | ") + row->content().detail;
        else if (qobject_cast<QuietRowStyleButton *>(w))
            continue; // shown through its label
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            out << button->text();
    }
    return out;
}

inline int countOf(const QWidget &panel, const char *name)
{
    int n = 0;
    for (QWidget *w : panel.findChildren<QWidget *>())
        n += w->objectName() == QLatin1String(name);
    return n;
}

inline QAbstractButton *button(const QWidget &panel, const QString &text)
{
    for (auto *b : panel.findChildren<QAbstractButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A left click in the middle of the widget.
inline void tap(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace mvk::test
