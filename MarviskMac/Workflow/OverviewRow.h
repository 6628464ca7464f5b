#pragma once
// The overview's rows: a symbol in an 18-point column, the title in "theme-text" on one line,
// a flexible space of at least 10 points and the detail in its tint, all in the system font
// at 13 points with 6 points of padding on either side. The text that keeps its width keeps
// all of it; the other gives way (a detail giving way is cut in the middle, a title in its own
// mode). The row is a button in the quiet row look, 30 points high, pulled out by the
// overhang that the label's padding cancels.
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/QuietRowStyle.h"

#include <QWidget>

namespace mvk {

struct OverviewRowContent {
    QString symbol;
    ThemeColor symbolTint = ThemeColor::textSecondary;
    QString title;
    Qt::TextElideMode titleTruncation = Qt::ElideRight;
    bool titleKeepsWidth = false;
    QString detail;
    ThemeColor detailTint = ThemeColor::textMuted;
};

class OverviewRowLabel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPadding = 6;
    static constexpr int kSpacing = 10;
    static constexpr int kSymbolColumn = 18;
    static constexpr int kMinimumGap = 10;

    explicit OverviewRowLabel(OverviewRowContent content, QWidget *parent = nullptr);

    const OverviewRowContent &content() const { return m_content; }
    // What the current width shows, and where (in the label's coordinates).
    struct Shown {
        QString title;
        QRect titleRect;
        QString detail;
        QRect detailRect;
        QRect symbolRect;
    };
    Shown shown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OverviewRowContent m_content;
};

// The row's label alone.
OverviewRowLabel *overviewRowLabel(const OverviewRowContent &content);
// The row button: its accessible name is the title, ", " and the detail.
QuietRowStyleButton *overviewRow(const OverviewRowContent &content, QWidget *parent = nullptr);

} // namespace mvk
