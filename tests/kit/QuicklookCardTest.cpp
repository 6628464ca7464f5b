// The acquisition-quicklook card against hand-written wire JSON (the stand-in's sample card):
// defaults for absent keys, strictness for everything else, the first failing key in
// declaration order, writing, equality and hashing.
#include "MarviskKit/Quicklook/AcquisitionQuicklookCard.h"

#include "CodingTestSupport.h"
#include "standin/SampleQuicklook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <functional>

using namespace mvk;
using test::decodeFailure;
using test::utc;
using Kind = DecodingError::Kind;
using Card = AcquisitionQuicklookCard;

namespace {

// Two different edits: an undefined value makes edited() remove the key, while the null below
// leaves the key in place holding JSON null. On a required key the first must fail as keyNotFound
// and the second as valueNotFound.
const QJsonValue gone(QJsonValue::Undefined);
const QJsonValue null(QJsonValue::Null);

// Returns a changed copy and leaves `node` as it was. Qt's JSON containers are values, so a child
// taken out is a copy too: the recursion edits that copy, and the level above puts the result back
// under the same step. `path` is taken by value because each level removes its first step; it must
// hold at least one.
QJsonValue edited(const QJsonValue &node, QStringList path, const QJsonValue &value)
{
    const QString step = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // For "top_risks.1.severity" the call on the `top_risks` array sees the step "1", edits
        // the object at index 1 with the remaining path "severity" and stores the result at 1
        // again. A step that is no number turns into index 0, and the index must exist in the
        // array.
        const int index = step.toInt();
        if (!path.isEmpty())
            array[index] = edited(array.at(index), path, value);
        else if (value.isUndefined())
            array.removeAt(index);
        else
            array[index] = value;
        return array;
    }
    // A key that does not exist is no error here: value() gives undefined, toObject() makes an
    // empty object of it, and the assignment creates the key. That is how `extra_section` gets
    // into the card. It also means that a misspelt path leaves the intended value alone instead of
    // failing at this point.
    QJsonObject object = node.toObject();
    if (!path.isEmpty())
        object[step] = edited(object.value(step), path, value);
    else if (value.isUndefined())
        object.remove(step);
    else
        object[step] = value;
    return object;
}

// The sample card with the value at a dotted path ("top_risks.1.severity") replaced or, for
// `gone`, removed. QJsonObject writes keys sorted, so no key comes in declaration order.
QByteArray sampleWith(const char *path, const QJsonValue &value)
{
    // Parsed anew on each call, so the edit of one case does not reach the next.
    const QJsonValue card = QJsonDocument::fromJson(standin::sampleQuicklookCard()).object();
    return QJsonDocument(edited(card, QString::fromLatin1(path).split(u'.'), value).toObject())
        .toJson(QJsonDocument::Compact);
}

// "top_risks.1.severity" as an error names it: "top_risks[1].severity".
QString errorPathOf(const char *path)
{
    // Traced for that path: "top_risks" opens the text without a dot, "1" parses as a number and
    // adds "[1]", and "severity" adds ".severity". A step counts as an index by its look alone, so
    // an object key made of digits would come out in brackets.
    QString out;
    for (const QString &step : QString::fromLatin1(path).split(u'.')) {
        bool index = false;
        step.toInt(&index);
        out += index ? u'[' + step + u']' : (out.isEmpty() ? step : u'.' + step);
    }
    return out;
}

// Wrapped in an array because QJsonDocument parses only an object or an array at the top, not a
// bare 5 or "text". Text that does not parse gives an empty array, whose at(0) is undefined, the
// same as `gone`: a typing error in a case would remove the key instead of setting it.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Holds the eight top-level keys that have no default and no optional type, with nested records
// cut down in the same way: `integrity_check` is empty and `how_we_know` names nothing but its
// sources. A new required key in the card has to be added here, or the tests that decode this text
// fail.
const char *const kRequiredOnly = R"({"card_id":"c1","generated_at":"2026-03-02T14:05:09Z",
    "scope":{"status":"out_of_scope"},
    "business":{"confidence":"unidentified","basis":"No name in the listing."},
    "verdict":{"verdict":"cannot_tell_need","headline":"Not enough to go on."},
    "integrity_check":{},"how_we_know":{"sources":[]},"disclaimers":[]})";

} // namespace

TEST(QuicklookCard, SampleCardDecodesEverySection)
{
    const Card card = decodeQuicklookCard(standin::sampleQuicklookCard());
    EXPECT_EQ(card.cardId, "card-7f3a9c");
    // The time carries a fraction of a second, which decoding must keep. Writing drops it, which
    // is why the round-trip test sets another date first.
    EXPECT_EQ(card.generatedAt, utc("2026-03-02T14:05:09", 250));
    EXPECT_EQ(card.scope.status, QuicklookScopeStatus::inScope);
    EXPECT_FALSE(card.scope.category);
    // value(i) returns a default-made element when the list is too short, so a missing entry shows
    // up as a failed comparison and not as a read past the end. The lists read with [] below have
    // their size asserted first.
    EXPECT_EQ(card.business.candidates.value(0).evidence.value(1),
              (QuicklookEvidenceRef{"src-registry", QuicklookEvidenceKind::webSource, std::nullopt}));
    // ASSERT and not EXPECT, since the next line dereferences both optionals; the other ASSERT
    // lines in this test guard later accesses in the same way.
    ASSERT_TRUE(card.buyerContext && card.buyerContext->relevantExperienceYears);
    EXPECT_EQ(card.buyerContext->relevantExperienceYears->value, 6.5);
    EXPECT_EQ(card.verdict.verdict, QuicklookVerdict::yesIf);
    ASSERT_TRUE(card.priceRange);
    // Exact comparison is fine for these doubles: 1.6e6 and the 6.5 above both have an exact
    // binary form.
    EXPECT_EQ(card.priceRange->high.value, 1.6e6);
    EXPECT_EQ(card.priceRange->basis, QuicklookPriceBasis::sdeMultiple);
    ASSERT_TRUE(card.financing && card.financing->assumptions);
    EXPECT_EQ(card.financing->likelyPath, QuicklookLikelyPath::fundableWithStructure);
    EXPECT_EQ(card.financing->eligibility.value(1).status, QuicklookSignalStatus::unevidenced);
    EXPECT_TRUE(card.financing->eligibility.value(1).evidence.isEmpty());
    EXPECT_EQ(card.financing->assumptions->cashFlowBasis, QuicklookCashFlowBasis::sde);
    ASSERT_EQ(card.topRisks.size(), 2);
    EXPECT_EQ(card.topRisks[0].severity, QuicklookSeverity::high);
    EXPECT_FALSE(card.topRisks[1].taxonomyCategory);
    EXPECT_EQ(card.claims.assumed.value(1).assumedBy, QuicklookAssumedBy::listingOrSeller);
    EXPECT_EQ(card.integrityCheck.testsRun.value(1).result, QuicklookIntegrityResult::flag);
    EXPECT_EQ(card.integrityCheck.notRunReason, QStringLiteral("Bank statements were not provided."));
    ASSERT_EQ(card.nextSteps.size(), 2);
    EXPECT_EQ(card.nextSteps[0].action, QuicklookNextStepAction::requestSellerFinancials);
    EXPECT_FALSE(card.nextSteps[1].requiresExplicitTap);
    EXPECT_EQ(card.nextSteps[1].status, "proposed");
    EXPECT_EQ(card.howWeKnow.sources.size(), 6);
    EXPECT_EQ(card.howWeKnow.sources[1].uri, QStringLiteral("https://registry.example.org/entity/2009-114"));
    EXPECT_EQ(card.howWeKnow.calculations.value(1).outputSourceId, std::nullopt);
    EXPECT_EQ(card.howWeKnow.modelsUsed.value(0).role, QStringLiteral("verdict and risks"));
    ASSERT_TRUE(card.howWeKnow.timeToCardSeconds);
    EXPECT_EQ(card.howWeKnow.timeToCardSeconds->unit, QuicklookQuantityUnit::seconds);
    ASSERT_EQ(card.disclaimers.size(), 4);
    EXPECT_EQ(card.disclaimers[1], (QuicklookDisclaimer{QuicklookDisclaimerCode::notLenderApproval,
                                                        "No lender has approved this financing."}));
}

TEST(QuicklookCard, OneKeyAtATime)
{
    // One edit of the sample card and what must come of it. A case with `fails` set expects that
    // kind of error at the path; with `{}` there it must decode, and `holds` then has to be given,
    // because calling an empty std::function throws.
    struct Case
    {
        const char *path;
        QJsonValue value;
        std::optional<Kind> fails;                  // else it decodes and `holds`
        std::function<bool(const Card &)> holds = {};
        const char *errorPath = nullptr;            // when it differs from `path`
    };
    // Each case starts from the complete sample, so the edited key is the sole fault and the order
    // of the cases does not matter. Sample entries are addressed by position: removing or
    // reordering list elements in the sample card can turn a case into one about another entry.
    const std::vector<Case> cases = {
        // Required keys: missing is keyNotFound, null valueNotFound, wherever they sit.
        {"card_id", gone, Kind::keyNotFound},
        {"card_id", null, Kind::valueNotFound},
        {"generated_at", null, Kind::valueNotFound},
        {"disclaimers", gone, Kind::keyNotFound},
        {"scope.status", gone, Kind::keyNotFound},
        {"business.basis", gone, Kind::keyNotFound},
        {"business.candidates.0.evidence", gone, Kind::keyNotFound},
        {"verdict.headline", null, Kind::valueNotFound},
        {"price_range.evidence", gone, Kind::keyNotFound},
        {"price_range.sample_size", gone, Kind::keyNotFound},
        {"financing.eligibility", gone, Kind::keyNotFound},
        {"financing.eligibility.1.rule_cite", gone, Kind::keyNotFound},
        {"financing.down_payment_range.high", gone, Kind::keyNotFound},
        {"financing.assumptions.cash_flow_basis", gone, Kind::keyNotFound},
        {"buyer_context.available_cash.evidence", gone, Kind::keyNotFound},
        {"opportunity.evidence", null, Kind::valueNotFound},
        {"top_risks.1.evidence", gone, Kind::keyNotFound},
        {"claims.assumed.0.evidence", gone, Kind::keyNotFound},
        {"claims.unproven.0.needed_to_prove", gone, Kind::keyNotFound},
        {"integrity_check.flags.0.detail", gone, Kind::keyNotFound},
        {"integrity_check.flags.0.blocking", gone, Kind::keyNotFound},
        {"next_steps.1.label", gone, Kind::keyNotFound},
        {"how_we_know.sources", gone, Kind::keyNotFound},
        {"how_we_know.sources.3.label", gone, Kind::keyNotFound},
        {"how_we_know.calculations.0.tool_name", gone, Kind::keyNotFound},
        {"how_we_know.models_used.1.model_id", gone, Kind::keyNotFound},
        {"disclaimers.2.text", gone, Kind::keyNotFound},
        {"top_risks.0.evidence.0.source_id", gone, Kind::keyNotFound},
        // A present value of the wrong type fails, defaulted and optional keys included.
        {"question", json("5"), Kind::typeMismatch},
        {"schema_version", json("true"), Kind::typeMismatch},
        {"scope.category", json("3"), Kind::typeMismatch},
        {"price_range.currency", json("1"), Kind::typeMismatch},
        {"price_range.low.value", json(R"("12")"), Kind::typeMismatch},
        {"financing.program", json("[]"), Kind::typeMismatch},
        {"top_risks", json("{}"), Kind::typeMismatch},
        {"claims.assumed", json(R"("none")"), Kind::typeMismatch},
        {"integrity_check.flags", json("{}"), Kind::typeMismatch},
        {"integrity_check.flags.0.blocking", json("1"), Kind::typeMismatch},
        {"integrity_check.flags.0.blocking", json(R"("true")"), Kind::typeMismatch},
        {"next_steps.0.requires_explicit_tap", json("0"), Kind::typeMismatch},
        {"next_steps.0.status", json("2"), Kind::typeMismatch},
        {"next_steps.0.documents_requested", json(R"(["ok", 1])"), Kind::typeMismatch, {},
         "next_steps[0].documents_requested[1]"},
        {"buyer_context.notes", json("[3]"), Kind::typeMismatch, {}, "buyer_context.notes[0]"},
        {"top_risks.0.evidence.0.locator", json("5"), Kind::typeMismatch},
        // Raw values match exactly: no case names, no other capitals, no fallback.
        {"scope.status", json(R"("inScope")"), Kind::dataCorrupted},
        {"scope.status", json(R"("IN_SCOPE")"), Kind::dataCorrupted},
        {"scope.category", json(R"("private_company")"), Kind::dataCorrupted},
        {"business.confidence", json(R"("Probable")"), Kind::dataCorrupted},
        {"business.candidates.0.evidence.1.kind", json(R"("webSource")"), Kind::dataCorrupted},
        {"price_range.sample_size.unit", json(R"("multiplex")"), Kind::dataCorrupted},
        {"top_risks.1.severity", json(R"("Medium")"), Kind::dataCorrupted},
        {"verdict.verdict", json(R"("yesIf")"), Kind::dataCorrupted},
        {"price_range.basis", json(R"("ASKING_PRICE")"), Kind::dataCorrupted},
        {"financing.likely_path", json(R"("likely")"), Kind::dataCorrupted},
        {"financing.eligibility.0.status", json(R"("passed")"), Kind::dataCorrupted},
        {"financing.assumptions.cash_flow_basis", json(R"("cashflow")"), Kind::dataCorrupted},
        {"claims.assumed.1.assumed_by", json(R"("seller")"), Kind::dataCorrupted},
        {"integrity_check.tests_run.1.result", json(R"("notRun")"), Kind::dataCorrupted},
        {"integrity_check.flags.0.severity", json(R"("Low")"), Kind::dataCorrupted},
        {"next_steps.1.action", json(R"("openDealRoom")"), Kind::dataCorrupted},
        {"how_we_know.sources.5.kind", json(R"("ledger")"), Kind::dataCorrupted},
        {"disclaimers.1.code", json(R"("notLenderApproval")"), Kind::dataCorrupted},
        {"disclaimers.1.code", json(R"("not_a_valuation")"), Kind::dataCorrupted},
        {"generated_at", json(R"("2026-03-02")"), Kind::dataCorrupted},
        // Absent (missing or null) defaulted keys get their defaults; present values stay.
        {"schema_version", null, {}, [](const Card &c) { return c.schemaVersion == Card::currentSchemaVersion; }},
        {"schema_version", json(R"("acquisition-quicklook-card/2.0")"), {},
         [](const Card &c) { return c.schemaVersion == "acquisition-quicklook-card/2.0"; }},
        {"question", gone, {}, [](const Card &c) { return c.question == Card::defaultQuestion; }},
        {"question", json(R"("")"), {}, [](const Card &c) { return c.question.isEmpty() && !c.question.isNull(); }},
        {"claims", gone, {}, [](const Card &c) { return c.claims == QuicklookClaimLedger::empty(); }},
        {"claims", json(R"({"known":null})"), {}, [](const Card &c) { return c.claims == QuicklookClaimLedger::empty(); }},
        {"top_risks", null, {}, [](const Card &c) { return c.topRisks.isEmpty(); }},
        {"next_steps", gone, {}, [](const Card &c) { return c.nextSteps.isEmpty(); }},
        {"buyer_context", null, {}, [](const Card &c) { return !c.buyerContext; }},
        {"price_range.currency", gone, {}, [](const Card &c) { return c.priceRange->currency == "USD"; }},
        {"price_range.currency", json(R"("")"), {}, [](const Card &c) { return c.priceRange->currency.isEmpty(); }},
        {"financing.program", null, {}, [](const Card &c) { return c.financing->program == "sba_7a"; }},
        {"financing.dscr", null, {}, [](const Card &c) { return !c.financing->dscr; }},
        {"business.candidates", gone, {}, [](const Card &c) { return c.business.candidates.isEmpty(); }},
        {"verdict.conditions", null, {}, [](const Card &c) { return c.verdict.conditions.isEmpty(); }},
        {"buyer_context.notes", gone, {}, [](const Card &c) { return c.buyerContext->notes.isEmpty(); }},
        {"next_steps.0.requires_explicit_tap", null, {}, [](const Card &c) { return c.nextSteps[0].requiresExplicitTap; }},
        {"next_steps.0.documents_requested", gone, {},
         [](const Card &c) { return c.nextSteps[0].documentsRequested.isEmpty(); }},
        {"next_steps.0.status", json(R"("")"), {}, [](const Card &c) { return c.nextSteps[0].status.isEmpty(); }},
        {"integrity_check", json("{}"), {},
         [](const Card &c) { return c.integrityCheck == QuicklookIntegrityCheck{}; }},
        {"integrity_check.tests_run.0.evidence", gone, {},
         [](const Card &c) { return c.integrityCheck.testsRun[0].evidence.isEmpty(); }},
        {"how_we_know.human_review_needed", null, {},
         [](const Card &c) { return c.howWeKnow.humanReviewNeeded.isEmpty(); }},
        {"top_risks.0.evidence.0.locator", null, {},
         [](const Card &c) { return !c.topRisks[0].evidence[0].locator; }},
        // Values are labels only, and keys the card does not name are ignored.
        {"price_range.low.unit", json(R"("years")"), {},
         [](const Card &c) { return c.priceRange->low.unit == QuicklookQuantityUnit::years; }},
        {"financing.down_payment_range.low.value", json("9e9"), {},
         [](const Card &c) { return c.financing->downPaymentRange->low.value == 9e9; }},
        {"extra_section", json(R"({"anything":[1,"two"]})"), {}, [](const Card &c) { return c.cardId == "card-7f3a9c"; }},
        {"scope.category", json(R"("public_company")"), {},
         [](const Card &c) { return c.scope.category == QuicklookOutOfScopeCategory::publicCompany; }},
    };
    for (const Case &c : cases) {
        // Names the path and the value in a failure message, as all cases share the same few lines
        // of checks.
        SCOPED_TRACE(testing::Message() << c.path << " = " << QJsonDocument(QJsonArray{c.value}).toJson().constData());
        const QByteArray document = sampleWith(c.path, c.value);
        if (c.fails) {
            // The error must name the innermost key at fault. For a removed key that is the
            // missing key itself and not the record that lacks it: removing `scope.status` reports
            // "scope.status".
            const DecodingError e = decodeFailure<Card>(document);
            EXPECT_EQ(e.kind(), *c.fails) << e.what();
            // `errorPath` serves cases where the fault lies deeper than the replaced value: with
            // documents_requested set to ["ok", 1] the first element is good, so the error names
            // "next_steps[0].documents_requested[1]".
            EXPECT_EQ(e.path(), c.errorPath ? QString::fromLatin1(c.errorPath) : errorPathOf(c.path));
        } else {
            // An error thrown here leaves the loop and ends the test, so the cases after it do not
            // run.
            EXPECT_TRUE(c.holds(decodeQuicklookCard(document)));
        }
    }
}

TEST(QuicklookCard, RequiredOnlyCardGetsItsDefaultsAndWritesThemOut)
{
    // The two texts below are spelled out and not taken from the constants in Card, so a change of
    // a constant shows up here.
    const Card card = decodeQuicklookCard(kRequiredOnly);
    EXPECT_EQ(card.schemaVersion, "acquisition-quicklook-card/1.0");
    EXPECT_EQ(card.question, "I like this. Can I buy it and finance it?");
    EXPECT_TRUE(card.topRisks.isEmpty() && card.nextSteps.isEmpty());
    EXPECT_EQ(card.claims, QuicklookClaimLedger::empty());
    EXPECT_FALSE(card.buyerContext || card.priceRange || card.financing || card.opportunity);

    // Null for each of the nine keys that are not required gives the same card.
    QJsonObject nulls = QJsonDocument::fromJson(kRequiredOnly).object();
    for (const char *key : {"schema_version", "question", "buyer_context", "price_range", "financing", "top_risks",
                            "opportunity", "claims", "next_steps"})
        nulls.insert(QLatin1String(key), QJsonValue::Null);
    // Compares whole cards, so a null that decoded to anything but the default or the absent state
    // would show, whichever key it was.
    EXPECT_EQ(decodeQuicklookCard(QJsonDocument(nulls).toJson()), card);

    // Keys in declaration order, the defaults written, absent sections and keys left out.
    EXPECT_EQ(encodeQuicklookCard(card),
              QByteArray(R"({"schema_version":"acquisition-quicklook-card\/1.0","card_id":"c1",)"
                         R"("generated_at":"2026-03-02T14:05:09Z","question":"I like this. Can I buy it and finance it?",)"
                         R"("scope":{"status":"out_of_scope"},)"
                         R"("business":{"confidence":"unidentified","basis":"No name in the listing.","candidates":[]},)"
                         R"("verdict":{"verdict":"cannot_tell_need","headline":"Not enough to go on.",)"
                         R"("conditions":[],"reasons":[],"needs":[]},)"
                         R"("top_risks":[],"claims":{"known":[],"assumed":[],"unproven":[]},)"
                         R"("integrity_check":{"tests_run":[],"flags":[]},"next_steps":[],)"
                         R"("how_we_know":{"sources":[],"calculations":[],"models_used":[],"human_review_needed":[]},)"
                         R"("disclaimers":[]})"));
}

// Holds several faults at once and repairs them one by one. The order tested runs from card_id
// over generated_at and scope.status to verdict, although the text puts the last declared key
// first.
TEST(QuicklookCard, FirstFailingKeyInDeclarationOrderDecides)
{
    // Document order is the reverse of declaration order; each fix reveals the next key.
    QByteArray doc = R"({"disclaimers":5,"how_we_know":{},"scope":{"status":"unknown"},"generated_at":"soon",)"
                     R"("business":{"confidence":"probable","basis":"b"}})";
    // `disclaimers` comes first in the text and has the wrong type, yet the missing `card_id` is
    // reported. `schema_version`, declared before it, is missing too but has a default, so it does
    // not count as a failure.
    DecodingError e = decodeFailure<Card>(doc);
    EXPECT_EQ(e.kind(), Kind::keyNotFound);
    EXPECT_EQ(e.path(), "card_id");

    // Inserts the new key in front of `business`. replace() changes all matches, so the quoted
    // text must occur once in the document; the same holds for the later repairs.
    doc.replace(R"("business")", R"("card_id":"c1","business")");
    e = decodeFailure<Card>(doc);
    EXPECT_EQ(e.kind(), Kind::dataCorrupted);
    EXPECT_EQ(e.path(), "generated_at");
    // The message quotes the text that was refused, so a bad date can be found from the error
    // alone.
    EXPECT_EQ(e.message(), "Cannot decode date: soon");

    // A date with an offset, here +01:00, is accepted as well as one ending in Z. Next comes
    // `question`, which is missing but has a default, so `scope.status` is the next key to fail.
    doc.replace(R"("soon")", R"("2026-03-02T14:05:09+01:00")");
    e = decodeFailure<Card>(doc);
    EXPECT_EQ(e.path(), "scope.status");

    // A missing required key counts at its place: "verdict" comes before "how_we_know".
    doc.replace(R"("unknown")", R"("in_scope")");
    // `business` is good and the absent `buyer_context`, `price_range` and `financing` may be
    // missing, so `verdict` decides. The empty `how_we_know`, which lacks its sources, and the
    // number in `disclaimers` are still wrong but come later.
    e = decodeFailure<Card>(doc);
    EXPECT_EQ(e.kind(), Kind::keyNotFound);
    EXPECT_EQ(e.path(), "verdict");

    // Inside a record too: "source_id" is declared before "kind".
    const DecodingError inner =
        decodeFailure<QuicklookEvidenceRef>(R"({"locator":[],"kind":"nowhere","source_id":7})");
    // All three values are wrong: a list for the locator, an unknown kind and a number for the
    // source. The text has `source_id` last, but it is declared first and so gives typeMismatch,
    // where `kind` would have given dataCorrupted.
    EXPECT_EQ(inner.kind(), Kind::typeMismatch);
    EXPECT_EQ(inner.path(), "source_id");

    // A syntax error after the deciding key still reports as broken JSON.
    EXPECT_EQ(decodeFailure<QuicklookStatement>(R"({"evidence":[],"statement":1,"x":[})").kind(), Kind::dataCorrupted);
}

TEST(QuicklookCard, RoundTripsAndHashing)
{
    // The API coders write whole seconds, so the round trip starts from a whole-second date.
    const Card card = decodeQuicklookCard(sampleWith("generated_at", json(R"("2026-03-02T14:05:09Z")")));
    const QByteArray written = encodeQuicklookCard(card);
    EXPECT_EQ(decodeQuicklookCard(written), card);
    // Equal cards must hash alike, or a lookup in a QHash or QSet would miss one that is there.
    // The hashed card is decoded separately, so the hash cannot rest on shared storage or
    // addresses.
    EXPECT_EQ(qHash(decodeQuicklookCard(written)), qHash(card));
    // Absent optionals are left out and not written as null. This searches the raw text, so it
    // also needs the sample to have no string with "null" in it.
    EXPECT_FALSE(written.contains("null"));
    // The same options go to both directions, so the card must survive the plain form as it does
    // the default one.
    const Card plain = decodeQuicklookCard(encodeQuicklookCard(card, Options::plain()), Options::plain());
    EXPECT_EQ(plain, card);

    // Order within a list counts.
    Card swapped = card;
    // The non-const [] detaches the list from the one it shares with `card`, so `card` keeps its
    // order. The check needs the first two risks to differ, since swapping equal ones would change
    // nothing.
    std::swap(swapped.topRisks[0], swapped.topRisks[1]);
    EXPECT_NE(swapped, card);
    Card review = card;
    // Like the swap above, but for a list of plain strings inside a nested record.
    std::swap(review.howWeKnow.humanReviewNeeded[0], review.howWeKnow.humanReviewNeeded[1]);
    EXPECT_NE(review, card);

    // 0 and -0 are equal and hash alike; a NaN equals nothing, itself included.
    const QuicklookQuantity zero{0.0, QuicklookQuantityUnit::usd, {}};
    // 0.0 and -0.0 compare equal but differ in their sign bit, so a hash over the raw bytes would
    // give equal quantities different hashes and break lookups.
    const QuicklookQuantity negativeZero{-0.0, QuicklookQuantityUnit::usd, {}};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
    const QuicklookQuantity nan{std::nan(""), QuicklookQuantityUnit::usd, {}};
    // Follows the comparison of doubles, so a quantity or a card that holds a NaN is unequal even
    // to its own copy and cannot be found again in a hash.
    EXPECT_NE(nan, nan);

    // An absent optional and a present empty one differ.
    QuicklookEvidenceRef bare{"s", QuicklookEvidenceKind::toolOutput, std::nullopt};
    QuicklookEvidenceRef located = bare;
    // The optional now holds a string, though a null one, so it has a value. An equality that
    // compared the text alone, with a missing locator read as empty, would treat the two as the
    // same.
    located.locator = QString();
    EXPECT_NE(bare, located);
    EXPECT_NE(qHash(bare), qHash(located));
}

TEST(QuicklookCard, EmptyLedgerIsOneValueForEveryThread)
{
    // Each task returns the address, so the check below is about one shared object and not about
    // equal contents. When this test runs alone, the tasks are the first callers and also meet the
    // first construction of the value.
    QList<QFuture<const QuicklookClaimLedger *>> readers;
    for (int i = 0; i < 8; ++i)
        readers.append(QtConcurrent::run([] { return &QuicklookClaimLedger::empty(); }));
    // result() waits for its task, so all of them have finished before the test goes on.
    for (auto &reader : readers)
        EXPECT_EQ(reader.result(), &QuicklookClaimLedger::empty());
    // Decoding a ledger with no keys gives the same value, which ties the shared constant to the
    // defaults the decoder fills in.
    EXPECT_EQ(QuicklookClaimLedger::empty(), decode<QuicklookClaimLedger>("{}"));
    // Empty lists are written, not left out, and in declaration order: known, assumed, unproven.
    EXPECT_EQ(encode(QuicklookClaimLedger::empty()), R"({"known":[],"assumed":[],"unproven":[]})");
}

TEST(QuicklookCard, EnumerationsListTheirCasesAndReadOnlyExactRawValues)
{
    // The list comparison checks the order of the cases as well as their number, so adding or
    // moving a case has to be matched here.
    EXPECT_EQ(allCases<QuicklookDisclaimerCode>(),
              (QList<QuicklookDisclaimerCode>{QuicklookDisclaimerCode::notInvestmentRecommendation,
                                              QuicklookDisclaimerCode::notLenderApproval,
                                              QuicklookDisclaimerCode::notAuditOrAttestation,
                                              QuicklookDisclaimerCode::forensicFlagsForReview}));
    // The raw value is the wire form with underscores. The next line passes the name of the same
    // case as the code spells it, which must give no value at all instead of a match or a
    // fallback.
    EXPECT_EQ(fromRawValue<QuicklookEvidenceKind>(u"run_ledger"), QuicklookEvidenceKind::runLedger);
    EXPECT_EQ(fromRawValue<QuicklookEvidenceKind>(u"runLedger"), std::nullopt);
    // The opposite direction, from a case to its wire text.
    EXPECT_EQ(rawValue(QuicklookLikelyPath::unlikelyWithoutPriceOrTermsChange),
              "unlikely_without_price_or_terms_change");
}
