#pragma once
// One line of a figure's record: its name (11, muted) over its value (12, secondary,
// selectable), the value held to a number of lines and shortened in the middle when
// longer.
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace mvk {

class RecordField : public QWidget
{
    Q_OBJECT
public:
    RecordField(const QString &label, const QString &value, int maxLines, QWidget *parent = nullptr);

    QString label() const;
    QString value() const { return m_value; }
    // The value as shown (shortened when it needs more than maxLines at `width`).
    QString shownValue() const;

    // `text` cut in the middle ("start…end") so that it wraps onto at most `maxLines`
    // lines `width` pixels wide in `font`; unchanged when it fits.
    static QString middleShortened(const QString &text, const QFont &font, int width, int maxLines);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label;
    QLabel *m_valueLabel;
    QString m_value;
    int m_maxLines;
};

// The head of a figure's record: the title (13 medium, wrapping), the figure in full
// (selectable) and a hairline.
void addRecordHeading(QVBoxLayout *layout, QWidget *parent, const QString &title, const QString &full);
// The closing note of a record (12, muted, wrapping, 2 points of extra space above).
void addRecordNote(QVBoxLayout *layout, QWidget *parent, const QString &text);

} // namespace mvk
