#pragma once
// A boxed notice: selectable 13-point text, 12 points inside a full-width rounded panel
// (radius 10) in the light surface shade, with its accessibility identifier.
#include <QWidget>

class QLabel;

namespace mvk {

class ValuationNotice : public QWidget
{
    Q_OBJECT
public:
    ValuationNotice(const QString &text, const QString &identifier, QWidget *parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
};

} // namespace mvk
