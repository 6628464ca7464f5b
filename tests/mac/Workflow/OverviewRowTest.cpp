// The overview's rows: which text keeps its width and how the other is cut, the tints and
// size of the texts, the quiet row look's states, and the overhang that lines the row's
// text up with the column's while its fill reaches beyond it.
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/QuietRowStyle.h"
#include "MarviskMac/Workflow/OverviewRow.h"
#include "MarviskMac/Workspace/PanelContainer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QtMath>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mvk {
namespace {

const QChar kEllipsis(0x2026);

// The colour of the most opaque pixel in `rect` of the label drawn on a clear ground.
QColor inkIn(OverviewRowLabel &label, const QRect &rect)
{
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QColor best(0, 0, 0, 0);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y).alpha() > best.alpha())
                best = image.pixelColor(x, y);
    return best;
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

TEST(OverviewRowLabel, TheTextWithPriorityKeepsItsWidthAndTheOtherIsCutInItsMode)
{
    const QString longName = QStringLiteral("Northwind Industrial Holdings International Group Limited");
    struct Case {
        const char *name;
        OverviewRowContent content;
        QString title;   // shown exactly, or empty when it must be cut
        QString detail;  // shown exactly, or empty when it must be cut
        Qt::TextElideMode cut; // how the text that gives way is cut
    };
    const Case cases[] = {
        {"a long target leaves the title whole",
         {QStringLiteral("scope"), ThemeColor::textSecondary, QStringLiteral("Target"), Qt::ElideMiddle, true, longName,
          ThemeColor::textMuted},
         QStringLiteral("Target"), QString(), Qt::ElideMiddle},
        {"a long file name gives way to its status, cut in the middle",
         {QStringLiteral("doc"), ThemeColor::textSecondary, longName + QStringLiteral(".pdf"), Qt::ElideMiddle, false,
          QStringLiteral("Ready"), ThemeColor::textMuted},
         QString(), QStringLiteral("Ready"), Qt::ElideMiddle},
        {"a long gate is cut at its end",
         {QStringLiteral("circle.dashed"), ThemeColor::textSecondary, longName, Qt::ElideRight, false,
          QStringLiteral("Unevidenced"), ThemeColor::textMuted},
         QString(), QStringLiteral("Unevidenced"), Qt::ElideRight},
        {"short texts stand whole",
         {QStringLiteral("info.circle"), ThemeColor::textSecondary, QStringLiteral("Stage"), Qt::ElideMiddle, true,
          QStringLiteral("Due diligence"), ThemeColor::textMuted},
         QStringLiteral("Stage"), QStringLiteral("Due diligence"), Qt::ElideMiddle},
    };
    const QFontMetricsF body(MacTheme::font(ThemeFont::body));
    for (const Case &c : cases) {
        OverviewRowLabel label(c.content);
        label.resize(280, 30);
        const OverviewRowLabel::Shown s = label.shown();
        const QString &cutText = c.title.isEmpty() ? s.title : s.detail;
        if (!c.title.isEmpty()) {
            EXPECT_EQ(s.title, c.title) << c.name;
        }
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(s.detail, c.detail) << c.name;
        }
        if (c.title.isEmpty() || c.detail.isEmpty()) {
            ASSERT_TRUE(cutText.contains(kEllipsis)) << c.name << ": " << cutText.toStdString();
            EXPECT_EQ(cutText.endsWith(kEllipsis), c.cut == Qt::ElideRight) << c.name << ": " << cutText.toStdString();
        }
        // Both in the 13-point body font, inside the padding, with the least gap between them.
        EXPECT_EQ(s.detailRect.width(), qCeil(body.horizontalAdvance(s.detail))) << c.name;
        EXPECT_EQ(s.titleRect.left(), 6 + 18 + 10) << c.name;
        EXPECT_EQ(s.detailRect.right() + 1, label.width() - 6) << c.name;
        EXPECT_GE(s.detailRect.left() - (s.titleRect.right() + 1), 30) << c.name;
    }
}

TEST(OverviewRowLabel, TitleInTheTextTintDetailAndSymbolInTheirOwn)
{
    const MacTheme &theme = MacTheme::instance();
    for (const auto &[symbolTint, detailTint] : {std::pair{ThemeColor::accent, ThemeColor::textMuted},
                                                 std::pair{ThemeColor::textSecondary, ThemeColor::text}}) {
        OverviewRowLabel label({QStringLiteral("checkmark.circle"), symbolTint, QStringLiteral("IIIIIIII"),
                                Qt::ElideMiddle, false, QStringLiteral("IIIIIIII"), detailTint});
        label.resize(300, 30);
        const OverviewRowLabel::Shown s = label.shown();
        EXPECT_TRUE(near(inkIn(label, s.titleRect), theme.color(ThemeColor::text)));
        EXPECT_TRUE(near(inkIn(label, s.detailRect), theme.color(detailTint)));
        EXPECT_TRUE(near(inkIn(label, s.symbolRect), theme.color(symbolTint)));
    }
}

TEST(QuietRowStyle, FillOpacityAndEmphasisFollowTheState)
{
    auto *plain = new QLabel(QStringLiteral("Row"));
    QuietRowStyleButton row(QuietRowStyle{false, 30, true}, plain);
    row.resize(200, 30);
    EXPECT_GE(row.sizeHint().height(), 30);
    EXPECT_FALSE(row.fill().isValid());
    EXPECT_EQ(row.opacity(), 1.0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&row, &enter);
    EXPECT_EQ(row.fill(), MacTheme::instance().color(ThemeColor::surfaceLight));
    EXPECT_EQ(row.opacity(), 0.85);
    EXPECT_NE(plain->graphicsEffect(), nullptr); // the label is dimmed with the fill
    EXPECT_EQ(plain->font().weight(), QFont::Normal);
    row.setSelected(true);
    EXPECT_EQ(row.opacity(), 1.0);
    EXPECT_EQ(plain->graphicsEffect(), nullptr);
    EXPECT_EQ(plain->font().weight(), QFont::Medium);
}

TEST(QuietRowStyle, AnOverhangingRowReachesBeyondTheColumnAndItsTextLinesUp)
{
    auto *panel = new QWidget;
    setHoldsOverhangingRows(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(kQuietRowOverhang, 0, kQuietRowOverhang, 0);
    auto *heading = new QLabel(QStringLiteral("Deal"));
    column->addWidget(heading);
    QuietRowStyleButton *row = overviewRow({QStringLiteral("info.circle"), ThemeColor::textSecondary,
                                            QStringLiteral("Stage"), Qt::ElideMiddle, true, QStringLiteral("Closed"),
                                            ThemeColor::textMuted});
    column->addLayout(overhangingRow(row));
    PanelContainer container(std::nullopt, false, QString(), panel);
    container.resize(container.width(), 400);
    container.show();
    QApplication::processEvents();

    const QPoint headingAt = heading->mapTo(&container, QPoint());
    const QPoint rowAt = row->mapTo(&container, QPoint());
    // The column's text starts 20 points in, as in every panel; the row 6 before it.
    EXPECT_EQ(headingAt.x(), 20);
    EXPECT_EQ(rowAt.x(), headingAt.x() - kQuietRowOverhang);
    EXPECT_EQ(row->width(), heading->width() + 2 * kQuietRowOverhang);
    // The row's symbol column starts where the heading's text does.
    auto *label = static_cast<OverviewRowLabel *>(row->label());
    EXPECT_EQ(label->mapTo(&container, label->shown().symbolRect.topLeft()).x() - (18 - label->shown().symbolRect.width()) / 2,
              headingAt.x());
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Stage, Closed"));
    EXPECT_EQ(row->height(), 30);
}

} // namespace
} // namespace mvk
