#include "MarviskMac/Analysis/FigureRecordView.h"

#include "MarviskMac/Analysis/StatementsText.h"
#include "MarviskMac/Shell/Hairline.h"
#include "MarviskMac/Widgets/RecordField.h"
#include "MarviskMac/Widgets/ThemeStyle.h"

#include <QVBoxLayout>

namespace mvk {

FigureRecordView::FigureRecordView(const StatementRow &row, const StatementPeriod &period, double value,
                                   const PublishedStatement &statement, const PublishedStatements &statements,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("figure-record"));
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    QLabel *heading = themedLabel(row.label + QStringLiteral(", ") + period.label, ThemeFont::bodyMedium,
                                  ThemeColor::text, true, this);
    heading->setObjectName(QStringLiteral("record-title"));
    layout->addWidget(heading);
    QLabel *figure =
        selectableLabel(StatementsText::fullFigureText(statement.currency, value), MacTheme::font(ThemeFont::body), this);
    figure->setObjectName(QStringLiteral("record-figure"));
    setThemeTextColor(figure, ThemeColor::text);
    layout->addWidget(figure);
    layout->addWidget(new Hairline(false, this));
    const auto field = [this, layout](const QString &label, const QString &text) {
        layout->addWidget(new RecordField(label, text, 2, this));
    };
    field(QStringLiteral("From"), QStringLiteral("Published financial snapshot"));
    field(QStringLiteral("Statement"), statementKindTitle(statement.kind));
    if (const std::optional<QString> confidence = StatementsText::confidencePercentText(period.confidence))
        field(QStringLiteral("Snapshot's confidence for ") + period.label, *confidence);
    field(QStringLiteral("Snapshot"), statements.snapshotId);
    if (statements.publicationId)
        field(QStringLiteral("Publication"), *statements.publicationId);
    QLabel *note = themedLabel(QStringLiteral("This is Marvisk's published record of the figure. It is not a source "
                                              "document, and no document opens from here."),
                               ThemeFont::caption, ThemeColor::textMuted, true, this);
    note->setObjectName(QStringLiteral("record-note"));
    note->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(note);
}

} // namespace mvk
