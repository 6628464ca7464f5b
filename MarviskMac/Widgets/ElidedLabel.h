#pragma once
// A plain-text label of one line that asks no width of its layout: the text is shortened with
// "…" (at the end or in the middle, as given) to the width it gets. Its height never depends
// on its width, so a column that holds it lays out in one pass. The accessible name keeps
// the whole text.
#include <QLabel>

namespace mvk {

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent = nullptr);

    const QString &fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reshorten();

    QString m_full;
    Qt::TextElideMode m_mode;
};

} // namespace mvk
