/*
 * Builds one row of a valuation section from a label and a prepared Shown. The shownOf overloads
 * first reduce a guarded figure or plain number to its kind and two texts; the constructor then
 * picks the right-hand widget by that kind. Only a real figure gets a RunFigure, which also
 * receives the run; the other kinds get a muted label.
 */
#include "MarviskMac/Valuation/FigureLine.h"

#include "MarviskMac/Valuation/RunFigure.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

FigureLine::Shown FigureLine::shownOf(const GuardedFigure &figure, Format shortForm, Format fullForm)
{
    switch (figure.kind()) {
    case GuardedFigure::Case::value:
        return shownOf(figure.number(), shortForm, fullForm);
    case GuardedFigure::Case::withheld:
        return Shown::withheld();
    case GuardedFigure::Case::absent:
        // Absent leaves the switch and shares the final return, so each path yields a Shown.
        break;
    }
    return Shown::absent();
}

FigureLine::Shown FigureLine::shownOf(double value, Format shortForm, Format fullForm)
{
    // Both texts are made from the same unrounded number, so the full form does not inherit the
    // short form's rounding.
    return Shown::figure(shortForm(value), fullForm(value));
}

FigureLine::FigureLine(const QString &label, const Shown &shown, const ValuationRun &run, QWidget *parent)
    : QWidget(parent), m_label(label), m_shown(shown)
{
    setObjectName(QStringLiteral("figure-line"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 7, 0, 7);
    row->setSpacing(12);
    QLabel *name = wrappedLabel(label, ThemeFont::body, ThemeColor::text, this);
    name->setObjectName(QStringLiteral("figure-label"));
    // The label takes the spare width through its stretch of 1, while the right-hand side has 0.
    row->addWidget(name, 1, Qt::AlignTop);
    row->addSpacing(12);
    switch (shown.kind) {
    case Shown::Case::figure:
        row->addWidget(new RunFigure(label, shown.text, shown.full, run, this), 0, Qt::AlignTop | Qt::AlignRight);
        break;
    case Shown::Case::withheld:
    case Shown::Case::absent: {
        const bool withheld = shown.kind == Shown::Case::withheld;
        QLabel *text = themedLabel(withheld ? QStringLiteral("Withheld") : QString(QChar(0x2014)), ThemeFont::body,
                                   ThemeColor::textMuted, this);
        text->setObjectName(QStringLiteral("figure-missing"));
        // A dash says little when read aloud, so the accessible name spells it out, as in
        // "Terminal value, no figure".
        text->setAccessibleName(label + (withheld ? QStringLiteral(", withheld") : QStringLiteral(", no figure")));
        row->addWidget(text, 0, Qt::AlignTop | Qt::AlignRight);
        break;
    }
    }
    column->addLayout(row);
    column->addWidget(new Hairline(false, this));
}

} // namespace mvk
