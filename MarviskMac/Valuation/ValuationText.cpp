/*
 * Turns the codes and JSON of a valuation run or refusal into display sentences, keeping no state
 * between calls. The DCF notes are put together from a percent range, the provenance entry's
 * explanation and the base basis, while the refusal, none-published and title texts start from the
 * kind's own wording. Provenance is read leniently: a missing or unrecognised part drops its
 * phrase, or gives a general one, and the rest still appears.
 */
#include "MarviskMac/Valuation/ValuationText.h"

#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskMac/Published/FigureFormat.h"
#include "MarviskMac/Widgets/LocaleDateText.h"

namespace mvk {

namespace {

// Elements without a finite number are dropped, so the result can be shorter than the array and
// its indexes need not match. The callers use it only for a range, where position does not matter.
QList<double> finiteNumbers(const JSONValue *array)
{
    QList<double> numbers;
    if (!array || !array->isArray())
        return numbers;
    for (const JSONValue &element : array->toArray())
        if (const std::optional<double> n = jsonFiniteNumber(&element))
            numbers.append(*n);
    return numbers;
}

// Compares the untrimmed source exactly. An entry without a text source matches nothing, so its
// note is not called a placeholder.
bool sourceIs(const JSONValue *entry, std::initializer_list<const char *> sources)
{
    const std::optional<QString> source = jsonTextMember(entry, u"source");
    if (!source)
        return false;
    for (const char *s : sources)
        if (*source == QLatin1String(s))
            return true;
    return false;
}

} // namespace

QString appendExplanation(const QString &text, const JSONValue *entry)
{
    // The separator supplies the period after `text`, so callers pass it unclosed. "Margin" with
    // the explanation "Ramps up" or "Ramps up." gives "Margin. Ramps up." either way.
    if (const std::optional<QString> e = jsonTrimmedTextMember(entry, u"explanation"))
        return text + QStringLiteral(". ") + *e + (e->endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    return text + QLatin1Char('.');
}

QString appendExplanation(const QString &text, const JSONValue &entry)
{
    return appendExplanation(text, &entry);
}

std::optional<QString> baseBasisText(const std::optional<QString> &code)
{
    if (!code)
        return std::nullopt;
    static const std::pair<const char *, const char *> table[] = {
        {"derived_consolidation", "Base: consolidated entity snapshots after eliminations."},
        {"derived_operating_income_plus_da", "Base: operating income plus D&A."},
        {"derived_operating_income_lower_bound", "Base: operating income as a lower bound, D&A unavailable."},
        {"analyst_override", "Base: analyst override."},
        {"vendor_provided", "Base: a data provider's estimate, not company-reported."},
        {"unknown", "Base: EBITDA basis not established."},
    };
    // A code outside the table gives no sentence at all, so the note simply ends earlier. The code
    // "unknown" is listed here and does get a sentence.
    for (const auto &[key, text] : table)
        if (*code == QLatin1String(key))
            return QString::fromUtf8(text);
    return std::nullopt;
}

QString entryEbitdaBasisText(const std::optional<QString> &code)
{
    static const std::pair<const char *, const char *> table[] = {
        {"reported", "reported"},
        {"derived_operating_income_plus_da", "operating income plus D&A"},
        {"derived_operating_income_lower_bound", "operating income as a lower bound, D&A unavailable"},
        {"analyst_override", "analyst override"},
        {"vendor_provided", "a data provider's estimate, not company-reported"},
    };
    if (code)
        for (const auto &[key, text] : table)
            if (*code == QLatin1String(key))
                return QString::fromUtf8(text);
    // A missing code, an unlisted one and "unknown" all end here, so the caller has a phrase in
    // every case.
    return QStringLiteral("basis not established");
}

QList<QString> dcfAssumptionNotes(const JSONValue *assumptions)
{
    QList<QString> notes;
    if (!assumptions || !assumptions->isObject() || assumptions->size() == 0)
        return notes;
    // May be null when no provenance was sent; the notes are then built from the numbers alone.
    const JSONValue *provenance = assumptions->find(u"assumption_provenance");

    const QList<double> margins = finiteNumbers(assumptions->find(u"ebitda_margins"));
    if (!margins.isEmpty()) {
        const JSONValue *m = jsonObjectMember(provenance, u"ebitda_margins");
        QString note = QStringLiteral("EBITDA margin: ") + formatPercentRange(margins);
        if (sourceIs(m, {"recovery_ramp", "industry_default"}))
            note.prepend(QStringLiteral("Placeholder "));
        note = appendExplanation(note, m);
        // Comes after appendExplanation, which has closed the text with a period, so one space is
        // enough to start the next sentence: "… Ramps up. Base: analyst override."
        if (const std::optional<QString> b = baseBasisText(jsonTextMember(m, u"base_basis")))
            note += QLatin1Char(' ') + *b;
        notes.append(note);
    }

    // Read independently of the margins, so either note can appear alone. Growth has its own
    // placeholder source and takes no base basis.
    const QList<double> rates = finiteNumbers(assumptions->find(u"revenue_growth_rates"));
    if (!rates.isEmpty()) {
        const JSONValue *g = jsonObjectMember(provenance, u"revenue_growth_rates");
        QString note = QStringLiteral("Revenue growth: ") + formatPercentRange(rates);
        if (sourceIs(g, {"conservative_default"}))
            note.prepend(QStringLiteral("Placeholder "));
        notes.append(appendExplanation(note, g));
    }
    return notes;
}

QString withheldMessage(const std::optional<ValuationRefusal> &refusal, ValuationKind kind)
{
    const QString w = QStringLiteral("The ") + valuationSubject(kind) + QStringLiteral(" is withheld");
    const QString general = w + QStringLiteral(" for the current analysis.");
    if (!refusal)
        return general;
    // A reason wins over the code, since it is already written for the analyst. "Net debt is
    // missing." becomes "The DCF valuation is withheld: Net debt is missing."
    if (refusal->reason) {
        QString reason = *refusal->reason;
        // Drops one closing period, because the return below adds its own.
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        return w + QStringLiteral(": ") + reason + QLatin1Char('.');
    }
    if (!refusal->code)
        return general;
    if (*refusal->code == QLatin1String("publication_mismatch"))
        return w
            + QStringLiteral(" because the current analysis changed while it was loading. Refresh to use the current "
                             "analysis.");
    if (*refusal->code == QLatin1String("current_run_model_missing")
        || *refusal->code == QLatin1String("current_run_artifact_invalid"))
        return w + QStringLiteral(" because the result bound to the current analysis is unavailable.");
    // A code without a sentence of its own falls back to the general text, so the raw code is not
    // shown.
    return general;
}

QString nonePublishedMessage(ValuationKind kind)
{
    return QStringLiteral("No published ") + valuationSubject(kind) + QStringLiteral(" for this deal yet.");
}

QString runTitle(const ValuationRun &run)
{
    const QString name = valuationRunName(run.kind);
    // Without a creation time the title is the bare run name, with no "of".
    if (!run.createdAt)
        return name;
    return name + QStringLiteral(" of ") + abbreviatedDate(*run.createdAt, false);
}

} // namespace mvk
