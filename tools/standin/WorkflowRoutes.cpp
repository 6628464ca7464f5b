// A deal's workflow: its plan (actions and timeline), gate board and risk register. The
// sample deal carries a full set, with a malformed element in every list so the client's
// unreadable notes show; two deals refuse their gate board (cockpit off, no access).
#include "standin/RouteTable.h"
#include "standin/StandinServer.h"

namespace mvk::standin {
namespace {

// Serves four read-only views of a deal's workflow from fixed JSON. Each route has a thin handler
// that passes the deal's id to a builder, and the builder returns the full set for this id or a
// one-entry list for any other. Only the gates handler steps in before its builder, to refuse two
// deals. Nothing is stored between requests, so asking again gives the same answer.
const char *const kSampleDeal = "d-northwind";

// The body is a bare array, as it is for the timeline, whereas gates and risks are wrapped in an
// object.
QByteArray actionsOf(const QString &dealId)
{
    if (dealId != QLatin1String(kSampleDeal))
        return R"([{"id":"a-1","title":"Request the data-room index","priority":"high","status":"open"}])";
    // Due dates come both as a plain date and as a timestamp, and a-4 has none, so a reader needs
    // all three cases. The last two entries are the odd ones: a-5 has a title of blanks and no
    // status, and a-6 has the number 3 where the others have a word for priority.
    return R"([
 {"id":"a-1","title":"Reconcile EBITDA add-backs","description":"Tie the consulting add-back to the ledger.",
  "priority":"critical","status":"in_progress","due_date":"2026-01-15","assignee":"Dana Whitfield"},
 {"id":"a-2","title":"Customer concentration review","priority":"high","status":"open","due_date":"2026-01-22T17:00:00Z",
  "assignee":"Sam Ortiz"},
 {"id":"a-3","title":"Draft IC memo outline","priority":"medium","status":"done","due_date":"2025-12-20"},
 {"id":"a-4","title":"Insurance diligence call","priority":"low","status":"open"},
 {"id":"a-5","title":"   ","priority":"high"},
 {"id":"a-6","title":"Site visit logistics","priority":3,"status":"open"}
])";
}

QByteArray timelineOf(const QString &dealId)
{
    if (dealId != QLatin1String(kSampleDeal))
        return R"([{"id":"m-1","name":"Screening","status":"completed","completed_date":"2025-11-03"}])";
    // Completed milestones carry a completed_date, again in both date forms, and the open ones
    // leave it out. The last entry has just a name, without id or status.
    return R"([
 {"id":"m-1","name":"Screening","status":"completed","completed_date":"2025-10-02"},
 {"id":"m-2","name":"LOI signed","status":"completed","completed_date":"2025-11-18T10:30:00Z"},
 {"id":"m-3","name":"Confirmatory diligence","description":"Financial, legal and commercial workstreams.",
  "status":"in_progress"},
 {"id":"m-4","name":"IC review","status":"not_started"},
 {"name":"Signing"}
])";
}

QByteArray gatesOf(const QString &dealId)
{
    if (dealId != QLatin1String(kSampleDeal))
        return R"({"gates":[{"id":"g-1","label":"Data room opened","status":"met","is_blocker":false}]})";
    // Blocking and status are independent: g-1 is a blocker that is not met, g-4 a blocker that
    // is. In g-5 acknowledged_at is a word and not a time, and the last gate's id is a number
    // where the others use strings, so each tests a different check in the reader.
    return R"({"gates":[
 {"id":"g-1","label":"Quality of earnings reconciled","status":"not_met","is_blocker":true,"source":"data_room",
  "detail":"Consulting add-back of $1.2M lacks invoices."},
 {"id":"g-2","label":"Customer contracts reviewed","status":"unevidenced","is_blocker":false,"source":"vdr"},
 {"id":"g-3","label":"Environmental screen","status":"unavailable","is_blocker":false,"source":"third_party"},
 {"id":"g-4","label":"Management references","status":"met","is_blocker":true,"acknowledged_at":"2025-12-01T09:00:00Z"},
 {"id":"g-5","label":"Financing commitment","status":"met","is_blocker":false,"acknowledged_at":"soon"},
 {"id":7,"label":"Broken gate","status":"met","is_blocker":false}
]})";
}

QByteArray risksOf(const QString &dealId)
{
    if (dealId != QLatin1String(kSampleDeal))
        return R"({"risks":[{"id":"r-1","title":"Key-person dependency on the founder","severity":"medium"}]})";
    // Only r-1 and r-2 have a severity_score, so sorting has to work from the severity word when
    // the number is absent. In r-5 the title is blank and the severity has a capital and a
    // trailing space, so it equals "high" only after trimming and lowering; the last entry has no
    // id. The assessment below is kept apart from the list: its tech section has no risk above,
    // while the commercial and hr risks have no section there.
    return R"({"risks":[
 {"id":"r-1","title":"Revenue concentration: top customer is 38% of sales","severity":"critical","severity_score":0.92,
  "section_name":"commercial","category":"customer_concentration","claim_support":{"support_status":"supported"},
  "file_id":"f-cim","file_name":"Northwind CIM.pdf","page":14,"source_excerpt":"Our largest customer accounted for 38%"},
 {"id":"r-2","title":"Consulting add-back not evidenced","severity":"high","severity_score":0.7,"section_name":"financial",
  "review_status":"in_review","claim_support":{"support_status":"unverified"},
  "external_sources":[{"title":"Sector add-back norms","uri":"https://example.org/add-backs"}]},
 {"id":"r-3","title":"Lease renewals due within 18 months","severity":"medium","section_name":"legal"},
 {"id":"r-4","title":"Open HR claims","severity":"low","section_name":"hr","review_status":"pending"},
 {"id":"r-5","title":"  ","severity":"High "},
 {"title":"Finding without an id","severity":"low"}
],
"managed_risk_assessment":{"status":"incomplete","coverage_basis":"section_review",
  "note":"Legal review is scheduled for next week.",
  "sections":{"legal":{"status":"pending"},"financial":{"status":"complete"},"tech":{"status":"in_progress"}}}})";
}

ScriptedResponse actions(const RouteCall &call)
{
    return ScriptedResponse::json(200, actionsOf(call.deal->id));
}

ScriptedResponse timeline(const RouteCall &call)
{
    return ScriptedResponse::json(200, timelineOf(call.deal->id));
}

// The refusals come before gatesOf, which knows nothing of them and would hand both deals its
// one-gate board. The other three routes still answer for these deals.
ScriptedResponse gates(const RouteCall &call)
{
    // Both refusals use 403, and the message is the only argument that differs, so a change to
    // this text can alter how a client tells a disabled feature from a lack of access.
    if (call.deal->id == QLatin1String("d-atlas"))
        return ScriptedResponse::error(403, QStringLiteral("Deal Cockpit is disabled for your plan"));
    if (call.deal->id == QLatin1String("d-juniper"))
        return ScriptedResponse::error(403, QStringLiteral("Forbidden"));
    return ScriptedResponse::json(200, gatesOf(call.deal->id));
}

ScriptedResponse risks(const RouteCall &call)
{
    return ScriptedResponse::json(200, risksOf(call.deal->id));
}

} // namespace

void addWorkflowRoutes(RouteTable &table)
{
    table.add("GET", QStringLiteral("api/deals/*/actions"), RouteAccess::deal, actions);
    table.add("GET", QStringLiteral("api/deals/*/timeline"), RouteAccess::deal, timeline);
    table.add("GET", QStringLiteral("api/deals/*/cockpit/gates"), RouteAccess::deal, gates);
    table.add("GET", QStringLiteral("api/deals/*/risks"), RouteAccess::deal, risks);
}

} // namespace mvk::standin
