#pragma once
// One forecast's returns on a surface card: entry multiple, value at 8×, minimum cash,
// sponsor MOIC and five-year IRR. Its labels are made once; only their texts change.
#include "MarviskMac/LocalUnderwriting/Case/PEForecast.h"

#include <QWidget>

class QLabel;

namespace mvk {

class CaseCardPane : public QWidget
{
    Q_OBJECT
public:
    explicit CaseCardPane(QWidget *parent = nullptr);
    void setForecast(const QString &title, const PEForecast &forecast, const QLocale &locale);

    QString title() const;
    // The value beside `label` ("Entry multiple", …).
    QString value(const QString &label) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QList<QLabel *> m_labels;
    QList<QLabel *> m_values;
};

} // namespace mvk
