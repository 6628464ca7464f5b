/*
 * Writes a case to JSON and reads it back, with one small writer and one small reader per record
 * type. Writers build JSONValue trees that are serialized at the end. Readers go down the tree
 * through member() and listOf(), which add their key or index to a passing DecodingError, so the
 * error arrives with the full path to the bad value. Reading checks structure and number formats,
 * not business rules such as the tie-out. Field names in a writer and its reader must stay the
 * same.
 */
#include "MarviskMac/LocalUnderwriting/CaseFile.h"

#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Coding/JSONValue.h"

#include <algorithm>

namespace mvk {

namespace {

using Kind = DecodingError::Kind;

// ---- writing ------------------------------------------------------------------------

JSONValue decimalJSON(const Decimal &value)
{
    if (value.isNaN())
        throw EncodingError(QStringLiteral("Unable to encode a decimal that is no number."));
    // The number is written from the decimal's own text and does not pass through a double, so
    // cents survive exactly. decimalOf reads it back the same way.
    return JSONValue::numberFromText(value.toString().toLatin1());
}

// Written in upper case without braces; uuidOf accepts this form, and lower case as well.
JSONValue uuidJSON(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Members are listed in the order in which a case file gets them. encodeRoomSortedKeys starts from
// the same tree and reorders it, so a field added here changes both outputs.
JSONValue roomJSON(const PEDataRoom &room)
{
    JSONValue::Array ledger;
    ledger.reserve(room.ledger.size());
    for (const PELedgerRow &row : room.ledger) {
        ledger.append(JSONValue::Object{
            {QStringLiteral("physicalRow"), row.physicalRow},
            {QStringLiteral("year"), row.year},
            {QStringLiteral("amount"), decimalJSON(row.amount)},
            {QStringLiteral("adjustmentCode"), row.adjustmentCode},
            {QStringLiteral("description"), row.description},
        });
    }
    return JSONValue::Object{
        {QStringLiteral("name"), room.name},
        {QStringLiteral("reportedEBITDA"), decimalJSON(room.reportedEBITDA)},
        {QStringLiteral("claimedAddBack"), decimalJSON(room.claimedAddBack)},
        {QStringLiteral("period"), room.period},
        {QStringLiteral("ledger"), std::move(ledger)},
    };
}

JSONValue decisionJSON(const PEQoEDecision &decision)
{
    return JSONValue::Object{
        {QStringLiteral("id"), uuidJSON(decision.id)},
        {QStringLiteral("actor"), decision.actor},
        {QStringLiteral("decidedAt"), decision.decidedAt.seconds},
        {QStringLiteral("rationale"), decision.rationale},
        {QStringLiteral("accepted"), decimalJSON(decision.accepted)},
        {QStringLiteral("revisedEBITDA"), decimalJSON(decision.revisedEBITDA)},
    };
}

JSONValue scenarioJSON(const ScenarioRevision &scenario)
{
    return JSONValue::Object{
        {QStringLiteral("decisionID"), uuidJSON(scenario.decisionID)},
        {QStringLiteral("inputs"),
         JSONValue::Object{
             {QStringLiteral("growthPercent"), scenario.inputs.growthPercent},
             {QStringLiteral("annualExpense"), scenario.inputs.annualExpense},
             {QStringLiteral("entryPrice"), scenario.inputs.entryPrice},
         }},
        {QStringLiteral("author"), scenario.author},
        {QStringLiteral("savedAt"), scenario.savedAt.seconds},
    };
}

// Returns a copy with object members sorted by key at every depth. Array elements are converted
// but keep their places, because the order of ledger rows is part of the data. A room written as
// name, reportedEBITDA, claimedAddBack, period, ledger comes out as claimedAddBack, ledger, name,
// period, reportedEBITDA.
JSONValue sortedKeys(const JSONValue &value)
{
    if (value.isArray()) {
        JSONValue::Array elements;
        for (const JSONValue &element : value.toArray())
            elements.append(sortedKeys(element));
        return elements;
    }
    if (!value.isObject())
        return value;
    JSONValue::Object members;
    for (const auto &[key, member] : value.toObject())
        members.append({key, sortedKeys(member)});
    std::sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return members;
}

// ---- reading ------------------------------------------------------------------------

// Runs `read` on one member, extending the coding path of any failure with its name.
template <typename F>
auto member(const JSONValue &object, const char *key, F &&read)
{
    // An absent key and an explicit null get different error kinds, though describeError shows the
    // same "missing" sentence for both. Optional members therefore have to be tested before this
    // function is called.
    const JSONValue *value = object.find(QString::fromLatin1(key));
    try {
        if (!value)
            throw DecodingError(Kind::keyNotFound, QStringLiteral("No value for the required key."));
        if (value->isNull())
            throw DecodingError(Kind::valueNotFound, QStringLiteral("Expected a value but found null."));
        return read(*value);
    } catch (DecodingError &error) {
        // The error is caught by reference and rethrown with a bare throw, so each level extends
        // the same object. A bad amount in the third ledger row collects "amount", index 2,
        // "ledger" and "room" on its way out, each put in front of the last.
        error.prependKey(key);
        throw;
    }
}

// Called before a value is converted, which separates two failures: the wrong JSON type is a
// typeMismatch, while a value of the right type with unusable content is reported as dataCorrupted
// by the caller.
void expectType(const JSONValue &value, JSONValue::Type type, const char *what)
{
    if (value.type() != type)
        throw DecodingError(Kind::typeMismatch, QStringLiteral("Expected %1.").arg(QLatin1StringView(what)));
}

// The reference points into `value`, so it must not outlive it. The record readers below call this
// just for its type check and ignore the result.
const JSONValue::Object &objectOf(const JSONValue &value)
{
    expectType(value, JSONValue::Type::object, "an object");
    return value.toObject();
}

QString stringOf(const JSONValue &value)
{
    expectType(value, JSONValue::Type::string, "a string");
    return value.toString();
}

bool boolOf(const JSONValue &value)
{
    expectType(value, JSONValue::Type::boolean, "a boolean");
    return value.toBool();
}

qint64 integerOf(const JSONValue &value)
{
    expectType(value, JSONValue::Type::number, "a number");
    const auto integer = value.toInt64();
    // A JSON number need not be an integer or fit 64 bits; such a number is refused here rather
    // than rounded.
    if (!integer)
        throw DecodingError(Kind::dataCorrupted, QStringLiteral("Expected a 64-bit integer."));
    return *integer;
}

double doubleOf(const JSONValue &value)
{
    expectType(value, JSONValue::Type::number, "a number");
    const auto number = value.toDouble();
    if (!number)
        throw DecodingError(Kind::dataCorrupted, QStringLiteral("The number does not fit a double."));
    return *number;
}

// Exact: the decimal is read from the number's own text.
Decimal decimalOf(const JSONValue &value)
{
    expectType(value, JSONValue::Type::number, "a number");
    const auto decimal = Decimal::fromString(QString::fromLatin1(value.numberText()));
    if (!decimal)
        throw DecodingError(Kind::dataCorrupted, QStringLiteral("The number does not fit an exact decimal."));
    return *decimal;
}

QUuid uuidOf(const JSONValue &value)
{
    const QString text = stringOf(value);
    // Canonical 8-4-4-4-12 form only, either case; no braces.
    bool canonical = text.size() == 36;
    // Of the 36 characters, 32 are hex digits and four are hyphens, at indexes 8, 13, 18 and 23.
    // The loop condition includes `canonical`, so the first bad character ends the scan and a
    // later good one cannot reset the flag.
    for (qsizetype i = 0; canonical && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23)
            canonical = c == u'-';
        else
            canonical = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }
    if (!canonical)
        throw DecodingError(Kind::dataCorrupted, QStringLiteral("Invalid UUID string: %1").arg(text));
    // QUuid::fromString gives a null UUID for malformed text instead of failing, so the check
    // above is what turns bad text into an error.
    return QUuid::fromString(text);
}

// Reads the elements in order and stops at the first failure, so no partial list is returned.
template <typename T, typename F>
QList<T> listOf(const JSONValue &value, F &&read)
{
    expectType(value, JSONValue::Type::array, "an array");
    QList<T> list;
    list.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        try {
            list.append(read(value.at(i)));
        } catch (DecodingError &error) {
            error.prependIndex(i);
            throw;
        }
    }
    return list;
}

PELedgerRow ledgerRowOf(const JSONValue &value)
{
    // Without this check a value that is no object would reach the key lookup in member() instead
    // of being reported as a typeMismatch.
    objectOf(value);
    PELedgerRow row;
    row.physicalRow = member(value, "physicalRow", integerOf);
    row.year = member(value, "year", integerOf);
    row.amount = member(value, "amount", decimalOf);
    row.adjustmentCode = member(value, "adjustmentCode", stringOf);
    row.description = member(value, "description", stringOf);
    return row;
}

PEDataRoom roomOf(const JSONValue &value)
{
    objectOf(value);
    PEDataRoom room;
    room.name = member(value, "name", stringOf);
    room.reportedEBITDA = member(value, "reportedEBITDA", decimalOf);
    room.claimedAddBack = member(value, "claimedAddBack", decimalOf);
    room.period = member(value, "period", integerOf);
    // The lambda fixes the element type, which listOf cannot deduce from its arguments.
    room.ledger = member(value, "ledger", [](const JSONValue &v) { return listOf<PELedgerRow>(v, ledgerRowOf); });
    return room;
}

PEQoEDecision decisionOf(const JSONValue &value)
{
    objectOf(value);
    PEQoEDecision decision;
    decision.id = member(value, "id", uuidOf);
    decision.actor = member(value, "actor", stringOf);
    // The braces build a ReferenceTime from the plain number of seconds that decisionJSON wrote.
    decision.decidedAt = {member(value, "decidedAt", doubleOf)};
    decision.rationale = member(value, "rationale", stringOf);
    decision.accepted = member(value, "accepted", decimalOf);
    decision.revisedEBITDA = member(value, "revisedEBITDA", decimalOf);
    return decision;
}

PEForecastInputs inputsOf(const JSONValue &value)
{
    objectOf(value);
    PEForecastInputs inputs;
    inputs.growthPercent = member(value, "growthPercent", doubleOf);
    inputs.annualExpense = member(value, "annualExpense", doubleOf);
    inputs.entryPrice = member(value, "entryPrice", doubleOf);
    return inputs;
}

ScenarioRevision scenarioOf(const JSONValue &value)
{
    objectOf(value);
    ScenarioRevision scenario;
    scenario.decisionID = member(value, "decisionID", uuidOf);
    scenario.inputs = member(value, "inputs", inputsOf);
    scenario.author = member(value, "author", stringOf);
    scenario.savedAt = {member(value, "savedAt", doubleOf)};
    return scenario;
}

} // namespace

QByteArray encodeCaseFile(const CaseFile &caseFile)
{
    JSONValue::Array decisions;
    for (const PEQoEDecision &decision : caseFile.decisions)
        decisions.append(decisionJSON(decision));
    JSONValue::Object members{
        {QStringLiteral("room"), roomJSON(caseFile.room)},
        {QStringLiteral("analyzed"), caseFile.analyzed},
        {QStringLiteral("decisions"), std::move(decisions)},
    };
    // An unset list leaves the key out, while a set but empty list is written as [].
    // decodeCaseFile keeps the two apart, so the difference survives a round trip.
    if (caseFile.scenarios) {
        JSONValue::Array scenarios;
        for (const ScenarioRevision &scenario : *caseFile.scenarios)
            scenarios.append(scenarioJSON(scenario));
        members.append({QStringLiteral("scenarios"), std::move(scenarios)});
    }
    return JSONValue(std::move(members)).serialize();
}

// The first failure throws and no partly filled case is returned. Members are looked up by name,
// so their order does not matter and unknown ones are ignored.
CaseFile decodeCaseFile(const QByteArray &json)
{
    const JSONValue root = JSONValue::parse(json);
    objectOf(root);
    CaseFile caseFile;
    caseFile.room = member(root, "room", roomOf);
    caseFile.analyzed = member(root, "analyzed", boolOf);
    caseFile.decisions =
        member(root, "decisions", [](const JSONValue &v) { return listOf<PEQoEDecision>(v, decisionOf); });
    const JSONValue *scenarios = root.find(u"scenarios");
    // This is the one optional member: absent and null both leave `scenarios` unset, where the
    // required ones would throw.
    if (scenarios && !scenarios->isNull()) {
        // Looked up again through member(), so that a failure inside the list carries the
        // "scenarios" key in its path.
        caseFile.scenarios =
            member(root, "scenarios", [](const JSONValue &v) { return listOf<ScenarioRevision>(v, scenarioOf); });
    }
    return caseFile;
}

QByteArray encodeRoomSortedKeys(const PEDataRoom &room)
{
    return sortedKeys(roomJSON(room)).serialize();
}

} // namespace mvk
