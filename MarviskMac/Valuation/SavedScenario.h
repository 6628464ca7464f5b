#pragma once
// The DCF scenarios people saved in the web app, as the saved-scenarios panel shows them:
// assumption sets, never results. The reader drops what is not a DCF scenario and counts
// it; every assumption becomes a labelled, display-ready text.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mvk {

class JSONValue;

struct SavedScenario
{
    struct Assumption
    {
        QString label;
        QString value;
        bool operator==(const Assumption &) const = default;
    };

    QString id;
    QString name;
    std::optional<QString> note;
    QStringList tags;
    std::optional<QDateTime> savedAt;
    std::optional<QString> savedById;
    QList<Assumption> assumptions;

    bool operator==(const SavedScenario &) const = default;
};

struct SavedScenarioList
{
    QList<SavedScenario> scenarios;
    qint64 otherCount = 0;   // elements not read as DCF scenarios
    qint64 notSentCount = 0; // saved scenarios of the deal the reply left out

    bool operator==(const SavedScenarioList &) const = default;
};

namespace ValuationParsing {

// None unless the reply is a non-empty object with a "scenarios" array.
std::optional<SavedScenarioList> parseSavedScenarioList(const JSONValue &reply);
std::optional<SavedScenario> parseSavedScenario(const JSONValue &element);
QList<SavedScenario::Assumption> scenarioAssumptions(const JSONValue &assumptions);
// Finite numbers of an array (or one number) as percentages joined by ", ".
std::optional<QString> formatPercentList(const JSONValue *value);
// A money amount in the scenario's unit, "Unit not recorded" without one.
std::optional<QString> formatScaledAmount(QStringView key, const JSONValue &assumptions, double multiplier,
                                          bool unitKnown);
// en_US, grouped, zero to two fraction digits, half to even.
QString formatPlainNumber(double x);

} // namespace ValuationParsing
} // namespace mvk
