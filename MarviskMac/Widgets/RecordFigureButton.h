#pragma once
// A figure in place: its short text as a plain button that opens the figure's record in a
// popover below it. The record's content is the caller's; the button names the figure
// (title and full form) to accessibility and as hover help.
#include "MarviskMac/Widgets/PlainButton.h"
#include "MarviskMac/Widgets/PopoverFrame.h"

#include <QPointer>

#include <functional>

namespace mvk {

class RecordFigureButton : public PlainButton
{
    Q_OBJECT
public:
    // Builds the record's content as a child of the popover frame it is given.
    using RecordFactory = std::function<QWidget *(const QString &title, const QString &full, QWidget *frame)>;

    RecordFigureButton(QString title, const QString &text, QString full, RecordFactory record,
                       QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &full() const { return m_full; }
    bool showsRecord() const { return m_popover != nullptr; }
    // The open record's frame, or null.
    PopoverFrame *popover() const { return m_popover; }

private:
    void openRecord();

    QString m_title;
    QString m_full;
    RecordFactory m_record;
    QPointer<PopoverFrame> m_popover;
};

} // namespace mvk
