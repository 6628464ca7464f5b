// Deliverable records decode strictly; the status classifications and the label rule.
#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Documents/DeliverableRecords.h"
#include "MarviskMac/Widgets/HumanizedLabel.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace mvk;

namespace {
// Uses the decoder that APIClient builds, so the key, date and strictness rules checked below are
// that decoder's and not ones set up here.
template <typename T> T decodeAPI(const QByteArray &json)
{
    return decode<T>(json, APIClient::makeDecoder());
}
} // namespace

TEST(DeliverableRecordsTest, EnvelopesAndArtifactsDecodeStrictly)
{
    // A null value and an absent key both give an empty optional. Neither is an error.
    EXPECT_FALSE(decodeAPI<CIMEnvelope>(R"({"cim":null})").cim);
    EXPECT_FALSE(decodeAPI<CIMEnvelope>("{}").cim);
    EXPECT_FALSE(decodeAPI<ICPackageEnvelope>(R"({"package":null})").package);
    EXPECT_FALSE(decodeAPI<ICPackageEnvelope>("{}").package);
    // Once an object is present it must be complete: one with only an id throws instead of
    // counting as no CIM.
    EXPECT_THROW(decodeAPI<CIMEnvelope>(R"({"cim":{"id":"c"}})"), DecodingError);
    // One bad element fails the whole list. The first artifact is valid, but the second has no
    // type, so nothing is returned.
    EXPECT_THROW(decodeAPI<QList<OutputArtifact>>(R"([{"id":"a","artifact_type":"x"},{"id":"b"}])"), DecodingError);
    // A number sent as a string is refused, not converted.
    EXPECT_THROW(decodeAPI<QList<OutputArtifact>>(R"([{"id":"a","artifact_type":"x","source_size_bytes":"12"}])"),
                 DecodingError);

    // Covers what is tolerated: the type key in camel case beside snake case keys, a null size,
    // and a key the record does not know.
    const auto artifacts = decodeAPI<QList<OutputArtifact>>(
        R"([{"id":"a","artifactType":"ic_memo","source_size_bytes":null,"metadata":{"draft":true},
             "created_at":"2025-03-04T10:00:00Z","producing_run_grader_passed":false,"unknown":1}])");
    ASSERT_EQ(artifacts.size(), 1);
    EXPECT_EQ(artifacts[0].artifactType, QStringLiteral("ic_memo"));
    EXPECT_FALSE(artifacts[0].sourceSizeBytes);
    EXPECT_EQ(artifacts[0].metadata->draft, true);
    // The field is compared with false, not tested for falsehood, because an empty optional would
    // pass the latter without having been decoded.
    EXPECT_EQ(artifacts[0].producingRunGraderPassed, false);
    EXPECT_TRUE(artifacts[0].createdAt);

    ICPackage a{QStringLiteral("p")};
    ICPackage b = a;
    EXPECT_EQ(a, b);
    // Changing a single optional date must break equality.
    b.decidedAt = QDateTime::fromSecsSinceEpoch(1, Qt::UTC);
    EXPECT_NE(a, b);

    // Format words are matched with their case, so "PDF" is no format.
    EXPECT_EQ(cimExportFormat(QStringLiteral("PDF")), std::nullopt);
    EXPECT_EQ(cimExportFormat(QStringLiteral("docx")), CIMExportFormat::docx);
}

TEST(DeliverableRecordsTest, StatusWordsClassify)
{
    using C = CIMStatus::Kind;
    // Case is ignored but spaces are not trimmed: "Regenerating" is recognized, while " COMPLETE"
    // falls to other and keeps its text exactly as sent.
    const QList<std::pair<QString, CIMStatus>> cims = {
        {QStringLiteral("generating"), {C::generating, {}}},
        {QStringLiteral("not_found"), {C::notFound, {}}},
        {QStringLiteral("Regenerating"), {C::regenerating, {}}},
        {QStringLiteral(" COMPLETE"), {C::other, QStringLiteral(" COMPLETE")}},
        {QStringLiteral("Ready"), {C::other, QStringLiteral("Ready")}},
    };
    for (const auto &[word, expected] : cims) {
        CIMSummary cim{QStringLiteral("c"), word};
        EXPECT_EQ(cim.cimStatus(), expected) << word.toStdString();
    }

    using P = ICPackageStatus::Kind;
    // Package words are trimmed as well as matched without case, so " Approved \n" is approved. An
    // unrecognized word is kept as sent, and a missing, empty or blank one becomes "Unknown".
    const QList<std::pair<std::optional<QString>, ICPackageStatus>> packages = {
        {QStringLiteral(" Approved \n"), {P::approved, {}}},
        {QStringLiteral("DRAFT"), {P::draft, {}}},
        {QStringLiteral("In_Review"), {P::other, QStringLiteral("In_Review")}},
        {std::nullopt, {P::other, QStringLiteral("Unknown")}},
        {QStringLiteral(""), {P::other, QStringLiteral("Unknown")}},
        {QStringLiteral(" \t"), {P::other, QStringLiteral("Unknown")}},
    };
    for (const auto &[word, expected] : packages) {
        ICPackage package{QStringLiteral("p")};
        package.status = word;
        EXPECT_EQ(package.packageStatus(), expected) << word.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(DeliverableRecordsTest, HumanizedLabels)
{
    // Underscores and hyphens become spaces, outer ones are dropped, and only the first letter is
    // upper case. Input made of separators alone comes back unchanged, so a label is not blanked.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("team_work_product"), QStringLiteral("Team work product")},
        {QStringLiteral("IN_PROGRESS"), QStringLiteral("In progress")},
        {QStringLiteral("needs-review"), QStringLiteral("Needs review")},
        {QStringLiteral("__draft__"), QStringLiteral("Draft")},
        {QStringLiteral("Deal Team"), QStringLiteral("Deal team")},
        {QString(), QString()},
        {QStringLiteral("_-_"), QStringLiteral("_-_")},
        // The first character as a string: one that upper-cases to two, and a base letter
        // with its combining mark, which stays whole.
        {QStringLiteral("\u00dfig_word"), QStringLiteral("SSig word")},
        {QStringLiteral("e\u0301tude_x"), QStringLiteral("E\u0301tude x")},
        {QStringLiteral("\U0001D4EA_b"), QStringLiteral("\U0001D4EA b")},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(humanizedLabel(input), expected) << input.toStdString();
}
