/*
 * Fills a workspace with fixed demo deliverables for two deals and turns such records into the
 * JSON an answer carries. Optional values are left out of the JSON when unset, rather than sent as
 * null or empty text. Each record type has its own notion of unset: an invalid date, an empty
 * string, a zero count or an empty optional. Timestamps go through one formatter, so they share a
 * single UTC form.
 */
#include "standin/SampleDeliverables.h"

#include "standin/SampleWorkspace.h"

#include <QTimeZone>

namespace mvk::standin {

namespace {

// Milliseconds are not written: at(5, 2) comes out as "2025-05-02T09:00:00Z".
QString iso(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODate);
}

// The fixed year and explicit UTC zone keep the sample dates the same on every machine and run.
QDateTime at(int month, int day, int hour = 9)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, 0), QTimeZone::utc());
}

} // namespace

QJsonObject SampleArtifact::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("artifact_type"), artifactType},
                  {QStringLiteral("file_uri"), QStringLiteral("s3://sample/") + dealId + QLatin1Char('/') + id},
                  {QStringLiteral("source_size_bytes"), qint64(data.size())},
                  {QStringLiteral("created_at"), iso(createdAt)},
                  {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("draft"), draft}}}};
    if (!sourceFilename.isEmpty())
        o.insert(QStringLiteral("source_filename"), sourceFilename);
    // This tests whether a result exists, not what it is: a stored false is still sent as false,
    // and the key is missing only when there is no result.
    if (graderPassed)
        o.insert(QStringLiteral("producing_run_grader_passed"), *graderPassed);
    return o;
}

QJsonObject SampleCIM::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("version"), version},
                  {QStringLiteral("created_at"), iso(createdAt)}};
    if (completedAt.isValid())
        o.insert(QStringLiteral("completed_at"), iso(completedAt));
    // Zero stands for "not known yet", so a count of zero pages can't be expressed.
    if (pageCount > 0)
        o.insert(QStringLiteral("page_count"), pageCount);
    if (!errorMessage.isEmpty())
        o.insert(QStringLiteral("error_message"), errorMessage);
    return o;
}

// Every key is written here, even with empty text; the deal id is not among them.
QJsonObject SamplePatch::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("op"), op},
                       {QStringLiteral("before_text"), beforeText},
                       {QStringLiteral("after_text"), afterText},
                       {QStringLiteral("approval_status"), approvalStatus},
                       {QStringLiteral("node_label"), nodeLabel},
                       {QStringLiteral("file_name"), fileName},
                       {QStringLiteral("proposed_at"), iso(proposedAt)}};
}

QJsonObject SampleICPackage::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("version"), version},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("updated_at"), iso(updatedAt)}};
    if (!scenarioName.isEmpty())
        o.insert(QStringLiteral("scenario_name"), scenarioName);
    if (approvedAt.isValid())
        o.insert(QStringLiteral("approved_at"), iso(approvedAt));
    if (decidedAt.isValid())
        o.insert(QStringLiteral("decided_at"), iso(decidedAt));
    if (!decisionRationale.isEmpty())
        o.insert(QStringLiteral("decision_rationale"), decisionRationale);
    return o;
}

// Records are appended, so calling this twice on one workspace would duplicate them. The
// initialisers are positional and follow the field order of the structs; a field inserted in the
// middle of one shifts the values after it.
void addSampleDeliverables(SampleWorkspace &ws)
{
    const QString northwind = QStringLiteral("d-northwind");
    ws.cims.append(SampleCIM{QStringLiteral("cim-northwind-2"), northwind, QStringLiteral("COMPLETE"), 2, at(5, 2),
                             at(5, 3), 38, {}});
    ws.artifacts.append(SampleArtifact{QStringLiteral("art-nw-model"), northwind,
                                       QStringLiteral("excel_financial_model"),
                                       QStringLiteral("Northwind operating model.xlsx"),
                                       QByteArray("PK\x03\x04 sample workbook", 21), at(5, 6), false, true});
    // The empty braces leave the filename unset, so this memo's JSON has no "source_filename".
    ws.artifacts.append(SampleArtifact{QStringLiteral("art-nw-memo"), northwind, QStringLiteral("ic_memo"), {},
                                       makeSamplePdf({QStringLiteral("Project Northwind"),
                                                      QStringLiteral("IC memo (sample)")}),
                                       at(5, 8), false, true});
    // A draft whose grader result is false, which covers the case where
    // "producing_run_grader_passed" is sent as false.
    ws.artifacts.append(SampleArtifact{QStringLiteral("art-nw-minutes"), northwind,
                                       QStringLiteral("meeting_minutes"), {},
                                       "# Management meeting\n\n- Volumes up 4% year on year\n", at(5, 4), true,
                                       false});
    ws.patches.append(SamplePatch{QStringLiteral("patch-nw-1"), northwind, QStringLiteral("replace"),
                                  QStringLiteral("EBITDA margin 14%"), QStringLiteral("EBITDA margin 13.5%"),
                                  QStringLiteral("Financial summary"), QStringLiteral("IC memo.docx"),
                                  QStringLiteral("pending_approval"), at(5, 9)});
    // The three empty values are approval date, decision date and rationale, so this draft's JSON
    // carries none of those keys.
    ws.icPackages.append(SampleICPackage{QStringLiteral("icp-nw"), northwind, 3, QStringLiteral("draft"),
                                         QStringLiteral("Base case"), at(5, 9), {}, {}, {}});

    const QString meridian = QStringLiteral("d-meridian");
    // Still generating: the invalid completion date, zero pages and empty error text leave just
    // id, status, version and creation time in the JSON.
    ws.cims.append(SampleCIM{QStringLiteral("cim-meridian-1"), meridian, QStringLiteral("GENERATING"), 1, at(5, 10),
                             {}, 0, {}});
    // The counterpart to the Northwind draft: with every optional field set, its JSON has all the
    // keys an IC package can carry.
    ws.icPackages.append(SampleICPackage{QStringLiteral("icp-mer"), meridian, 2, QStringLiteral("approved"),
                                         QStringLiteral("Downside"), at(5, 1), at(5, 1), at(5, 1),
                                         QStringLiteral("Returns clear the hurdle in the downside case.")});
}

} // namespace mvk::standin
