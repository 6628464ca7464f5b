#pragma once
// A comparables figure in place: its compact text as a plain button that opens the
// figure's record in a popover below it.
#include "MarviskMac/Analysis/CompsRecordContent.h"
#include "MarviskMac/Widgets/PopoverFrame.h"

#include "MarviskMac/Widgets/PlainButton.h"

#include <QPointer>

namespace mvk {

class CompsFigure : public PlainButton
{
    Q_OBJECT
public:
    CompsFigure(QString title, QString text, QString full, CompsRecordContent record, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &full() const { return m_full; }
    const CompsRecordContent &record() const { return m_record; }
    bool showsRecord() const { return m_popover != nullptr; }
    // The open record's frame, or null.
    PopoverFrame *popover() const { return m_popover; }

private:
    void openRecord();

    QString m_title;
    QString m_full;
    CompsRecordContent m_record;
    QPointer<PopoverFrame> m_popover;
};

} // namespace mvk
