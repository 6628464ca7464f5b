/*
 * Translates the risk register between its JSON and the flat public records. Decoding goes through
 * private wire structs whose field lists decide what is required and what is lenient; the coders
 * then copy the result into the records, lifting the nested support status into the row. Encoding
 * fills the same wire structs in reverse, so both directions share one set of key names. The
 * response coder reaches the row coder through its list of RiskRow.
 */
#include "MarviskMac/Workflow/RiskRegisterRecords.h"

#include "MarviskKit/Coding/LossyList.h"

namespace mvk {
namespace {

struct ClaimSupportWire
{
    LenientOptional<QString> supportStatus;

    static auto codingFields() { return std::tuple{lenientField("supportStatus", &ClaimSupportWire::supportStatus)}; }
};

// Follows the JSON shape of a finding, where the support status sits one object deeper than in
// RiskRow. Only id is a strict field, so it alone can make a row unreadable.
struct RowWire
{
    QString id;
    LenientOptional<QString> sectionName, category, title, severity;
    LenientOptional<double> severityScore;
    LenientOptional<QString> reviewStatus, fileId, fileName;
    LenientOptional<qint64> page;
    LenientOptional<QString> sourceExcerpt;
    // One unreadable source empties the list.
    LenientOptional<QList<RiskRow::ExternalSource>> externalSources;
    LenientOptional<ClaimSupportWire> claimSupport;

    static auto codingFields()
    {
        using R = RowWire;
        return std::tuple{field("id", &R::id),
                          lenientField("sectionName", &R::sectionName),
                          lenientField("category", &R::category),
                          lenientField("title", &R::title),
                          lenientField("severity", &R::severity),
                          lenientField("severityScore", &R::severityScore),
                          lenientField("reviewStatus", &R::reviewStatus),
                          lenientField("fileId", &R::fileId),
                          lenientField("fileName", &R::fileName),
                          lenientField("page", &R::page),
                          lenientField("sourceExcerpt", &R::sourceExcerpt),
                          lenientField("externalSources", &R::externalSources),
                          lenientField("claimSupport", &R::claimSupport)};
    }
};

struct RegisterWire
{
    // Decoded element by element: of four findings, one without an id, items holds three and
    // unreadable is 1.
    LossyList<RiskRow> risks;
    LenientOptional<RiskAssessment> managedRiskAssessment;

    static auto codingFields()
    {
        using R = RegisterWire;
        return std::tuple{field("risks", &R::risks), lenientField("managedRiskAssessment", &R::managedRiskAssessment)};
    }
};

} // namespace

RiskRow JSONCoder<RiskRow>::decode(JSONDecoder &d)
{
    RowWire w = decodeNext<RowWire>(d);
    RiskRow row;
    row.id = std::move(w.id);
    row.sectionName = w.sectionName.plain();
    row.category = w.category.plain();
    row.title = w.title.plain();
    row.severity = w.severity.plain();
    row.severityScore = w.severityScore.plain();
    row.reviewStatus = w.reviewStatus.plain();
    row.fileId = w.fileId.plain();
    row.fileName = w.fileName.plain();
    row.page = w.page.plain();
    row.sourceExcerpt = w.sourceExcerpt.plain();
    // Absent and unreadable sources both leave the row's list empty; afterwards the two cases look
    // the same.
    if (w.externalSources)
        row.externalSources = std::move(*w.externalSources);
    // Either level can be missing, the object or the status inside it; both give an absent
    // supportStatus.
    if (w.claimSupport)
        row.supportStatus = w.claimSupport->supportStatus.plain();
    return row;
}

void JSONCoder<RiskRow>::encode(JSONEncoder &e, const RiskRow &r)
{
    RowWire w;
    w.id = r.id;
    w.sectionName = r.sectionName;
    w.category = r.category;
    w.title = r.title;
    w.severity = r.severity;
    w.severityScore = r.severityScore;
    w.reviewStatus = r.reviewStatus;
    w.fileId = r.fileId;
    w.fileName = r.fileName;
    w.page = r.page;
    w.sourceExcerpt = r.sourceExcerpt;
    w.externalSources = r.externalSources;
    // The nested object is written only when there is a status to put in it, so a claimSupport
    // that arrived without one is not recreated.
    if (r.supportStatus)
        w.claimSupport = ClaimSupportWire{r.supportStatus};
    encodeNext(e, w);
}

RiskRegisterResponse JSONCoder<RiskRegisterResponse>::decode(JSONDecoder &d)
{
    RegisterWire w = decodeNext<RegisterWire>(d);
    // Filled by position: the order must match the members of RiskRegisterResponse.
    return {std::move(w.risks.items), w.risks.unreadable, w.managedRiskAssessment.plain()};
}

void JSONCoder<RiskRegisterResponse>::encode(JSONEncoder &e, const RiskRegisterResponse &r)
{
    encodeNext(e, RegisterWire{{r.rows, r.unreadableRows}, r.assessment});
}

} // namespace mvk
