#pragma once
// One labelled line of a valuation section: the label, and on the right the run figure,
// "Withheld" or an em dash; a hairline below.
#include "MarviskMac/Published/GuardedFigure.h"
#include "MarviskMac/Valuation/ValuationRun.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace mvk {

class FigureLine : public QWidget
{
    Q_OBJECT
public:
    // What the line shows on its right.
    struct Shown
    {
        enum class Case { figure, withheld, absent };
        Case kind = Case::absent;
        QString text; // the short form on the line
        QString full; // the exact form of the record and the accessibility label
        static Shown figure(QString text, QString full) { return {Case::figure, std::move(text), std::move(full)}; }
        static Shown withheld() { return {Case::withheld, {}, {}}; }
        static Shown absent() { return {Case::absent, {}, {}}; }
        bool operator==(const Shown &) const = default;
    };
    using Format = QString (*)(double);

    // A value written with the two formatters; withheld and absent as they are.
    static Shown shownOf(const GuardedFigure &figure, Format shortForm, Format fullForm);
    static Shown shownOf(double value, Format shortForm, Format fullForm);

    FigureLine(const QString &label, const Shown &shown, const ValuationRun &run, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    const Shown &shown() const { return m_shown; }

private:
    QString m_label;
    Shown m_shown;
};

} // namespace mvk
