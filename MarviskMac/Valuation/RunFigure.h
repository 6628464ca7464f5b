#pragma once
// A valuation figure in place: its short text as a plain button that opens the record of
// its run in a popover below it.
#include "MarviskMac/Valuation/ValuationRun.h"
#include "MarviskMac/Widgets/PlainButton.h"
#include "MarviskMac/Widgets/PopoverFrame.h"

#include <QPointer>

namespace mvk {

class RunFigure : public PlainButton
{
    Q_OBJECT
public:
    RunFigure(QString title, const QString &text, QString full, ValuationRun run, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &full() const { return m_full; }
    bool showsRecord() const { return m_popover != nullptr; }
    PopoverFrame *popover() const { return m_popover; }

private:
    void openRecord();

    QString m_title;
    QString m_full;
    ValuationRun m_run;
    QPointer<PopoverFrame> m_popover;
};

} // namespace mvk
