#pragma once
// A plain-text label that wraps onto at most a number of lines at its width, its text
// shortened with "…" at the end or in the middle (cut between characters as the user sees
// them) when it needs more.
#include <QLabel>

namespace mvk {

// `text` shortened in `mode` (Qt::ElideRight or Qt::ElideMiddle) so that it wraps onto at most
// `maxLines` lines `width` pixels wide in `font`; unchanged when it fits.
QString shortenedToLines(const QString &text, const QFont &font, int width, int maxLines, Qt::TextElideMode mode);

class LineLimitedLabel : public QLabel
{
    Q_OBJECT
public:
    LineLimitedLabel(const QString &text, int maxLines, Qt::TextElideMode mode, QWidget *parent = nullptr);

    const QString &fullText() const { return m_full; }
    int maxLines() const { return m_maxLines; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reshorten();

    QString m_full;
    int m_maxLines;
    Qt::TextElideMode m_mode;
};

} // namespace mvk
