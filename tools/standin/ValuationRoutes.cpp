// The published valuation runs of the sample deals: "/api/valuations/{deal}/dcf" and
// "/lbo". Northwind has both runs in full (the DCF with placeholder assumptions and a
// warning, the LBO with its debt stack); Harbor's DCF is withheld by a refusal and its
// LBO run is marked stale; the other deals have nothing published. "/dcf-scenarios":
// Northwind has two saved DCF scenarios, one other scenario and one older one left out.
// "/api/deals/{deal}/investment-memo/latest": Northwind's memo is being written on the first
// ask and complete afterwards; Harbor's is blocked; the others have none.
#include "standin/RouteTable.h"
#include "standin/StandinServer.h"

namespace mvk::standin {

namespace {

const char kNorthwindDCF[] = R"({
  "metadata": {"dcf_run_id": "dcf-run-2041", "publication_id": "pub-northwind-2025-03", "snapshot_id": "snap-118"},
  "created_at": "2025-03-05T09:12:00Z",
  "dcf_results": {
    "enterprise_value": 1284.6, "equity_value": 1032.1, "share_price": 41.2, "net_debt": 252.5,
    "terminal_value": 1710.3, "pv_terminal_value": 958.4, "pv_fcf_sum": 326.2, "wacc": 0.095,
    "terminal_growth_rate": 0.025,
    "projections": [
      {"year": 2025, "revenue": 1210.0, "ebitda": 217.8, "fcf": 88.4, "pv_fcf": 80.7},
      {"year": 2026, "revenue": 1282.6, "ebitda": 243.7, "fcf": 97.1, "pv_fcf": 81.0},
      {"year": 2027, "revenue": 1346.7, "ebitda": 269.3, "fcf": 104.9, "pv_fcf": 79.9},
      {"year": 2028, "revenue": 1400.6, "ebitda": 294.1, "fcf": 112.0, "pv_fcf": 77.9},
      {"year": 2029, "revenue": 1442.6, "ebitda": 317.4, "fcf": 118.2, "pv_fcf": 75.1}
    ],
    "warnings": [{"type": "terminal_share", "message": "The terminal value is 75% of the enterprise value."}]
  },
  "assumptions": {
    "wacc": 0.095, "terminal_growth_rate": 0.025, "tax_rate": 0.25, "projection_years": 5,
    "ebitda_margins": [0.18, 0.19, 0.2, 0.21, 0.22],
    "revenue_growth_rates": [0.06, 0.05, 0.04, 0.04, 0.03],
    "assumption_provenance": {
      "ebitda_margins": {"source": "recovery_ramp", "explanation": "Margins recover to the sector median",
                         "base_basis": "derived_operating_income_plus_da"},
      "revenue_growth_rates": {"source": "management_case", "explanation": "Management plan, trimmed by one point."}
    }
  }
})";

// Amounts are in whole units here but in millions in the DCF, so 2025 revenue reads 1210000000
// against 1210.0 there. The snapshot and publication ids match the DCF's, which ties the two runs
// together. Sources and uses must balance: 650 + 250 + 540 million and 1180 + 230 + 30 million
// both make 1440 million. First-year interest follows from the debt stack: 650 million at 7.55%
// plus 250 million at 8.75% is 70.95 million. The second tranche has no tranche_id and, being
// fixed, no base_rate, so a reader must cope with either one absent.
const char kNorthwindLBO[] = R"({
  "lbo_run_id": "lbo-run-733", "snapshot_id": "snap-118", "created_at": "2025-03-05T09:14:00Z",
  "metadata": {"publication_id": "pub-northwind-2025-03"},
  "transaction_assumptions": {"entry_ebitda_source": "derived_operating_income_plus_da", "exit_multiple_supplied": false,
                              "entry_debt_assumed": false, "holding_period_years": 5},
  "debt_stack": [
    {"tranche_id": "tlb", "name": "Term Loan B", "tranche_type": "senior_secured", "original_principal": 650000000,
     "interest_type": "floating", "base_rate": 0.043, "cash_interest_rate": 0.0755},
    {"name": "Senior Notes", "tranche_type": "unsecured", "original_principal": 250000000, "interest_type": "fixed",
     "cash_interest_rate": 0.0875}
  ],
  "results": {
    "returns": {"irr": 0.221, "irr_resolved": true, "money_multiple": 2.71, "equity_investment": 540000000,
                "exit_proceeds": 1463400000},
    "entry": {"enterprise_value": 1430000000, "ebitda": 205000000, "multiple": 6.98, "net_debt": 900000000,
              "equity_value": 530000000},
    "exit": {"enterprise_value": 2215000000, "ebitda": 317400000, "multiple": 6.98, "net_debt": 751600000,
             "equity_value": 1463400000},
    "sources": [{"name": "Term Loan B", "value": 650000000}, {"name": "Senior Notes", "value": 250000000},
                {"name": "Sponsor equity", "value": 540000000}],
    "uses": [{"name": "Purchase of equity", "value": 1180000000}, {"name": "Refinance existing debt", "value": 230000000},
             {"name": "Fees and expenses", "value": 30000000}],
    "operating_projection": [
      {"year": 2025, "revenue": 1210000000, "ebitda": 217800000, "unlevered_fcf": 96000000},
      {"year": 2026, "revenue": 1282600000, "ebitda": 243700000, "unlevered_fcf": 108000000},
      {"year": 2027, "revenue": 1346700000, "ebitda": 269300000, "unlevered_fcf": 119500000}
    ],
    "debt_schedule": [
      {"year": 2025, "total_debt_begin": 900000000, "total_debt_end": 861000000, "total_cash_interest": 70950000},
      {"year": 2026, "total_debt_begin": 861000000, "total_debt_end": 812000000, "total_cash_interest": 67600000},
      {"year": 2027, "total_debt_begin": 812000000, "total_debt_end": 751600000, "total_cash_interest": 63700000}
    ]
  },
  "warnings": [{"type": "exit_multiple", "message": "The exit multiple carries the entry multiple forward."}]
})";

// A run with its equity wiped out: exit_proceeds is 0 and irr_not_meaningful stands where an irr
// would be, so a reader can't count on irr or money_multiple being there. The stale member is an
// empty object, so its presence has to carry the meaning, with the reason in stale_note. The debt
// stack, exit block, projection and schedules are absent as well.
const char kHarborLBO[] = R"({
  "lbo_run_id": "lbo-run-402", "created_at": "2025-02-11T16:40:00Z", "stale": {},
  "stale_note": "The financial snapshot changed after this run.",
  "transaction_assumptions": {"entry_ebitda_source": "reported", "holding_period_years": 5},
  "results": {
    "returns": {"irr_not_meaningful": true, "equity_investment": 62000000, "exit_proceeds": 0},
    "entry": {"enterprise_value": 185000000, "ebitda": 26800000, "multiple": 6.9}
  },
  "warnings": [{"type": "equity_wipeout", "message": "Equity value at exit is negative."}]
})";

// total_count is 4 while three scenarios are listed, which is how a reader learns that one was
// left out; adding or removing an entry means changing the count too. The entries vary on
// purpose-relevant points: the first states its input_unit and has a null net_debt, the second has
// no input_unit, a name padded with spaces and three growth rates without projection_years, and
// the third has an entry_multiple but no wacc, so it can't be read as a DCF scenario.
const char kNorthwindScenarios[] = R"({
  "total_count": 4,
  "scenarios": [
    {"id": "scn-base", "name": "Management case", "description": "Management's plan with the lender's margin haircut.",
     "tags": ["base", "lender"], "created_at": "2025-03-03T15:20:00Z", "created_by": "u-analyst-1",
     "assumptions": {"input_unit": "millions", "wacc": 0.095, "terminal_growth_rate": 0.025, "projection_years": 5,
                     "base_revenue": 1210, "revenue_growth_rates": [0.06, 0.05, 0.04, 0.04, 0.03],
                     "ebitda_margins": [0.18, 0.19, 0.2, 0.21, 0.22], "tax_rate": 0.25, "capex_percent_revenue": 0.03,
                     "da_percent_revenue": 0.025, "nwc_percent_revenue": 0.01, "net_debt": null, "beta": 1.15,
                     "use_mid_year_convention": true}},
    {"id": "scn-down", "name": "  Downside: freight recession ", "created_by": "u-someone-else",
     "created_at": "2025-03-04T08:05:00Z",
     "assumptions": {"wacc": 0.105, "terminal_growth_rate": 0.015, "revenue_growth_rates": [0.0, -0.02, 0.01],
                     "base_revenue": 1150, "net_debt": 252.5, "risk_free_rate": 0.042, "market_risk_premium": 0.055}},
    {"id": "scn-lbo", "name": "Sponsor returns check", "assumptions": {"entry_multiple": 7.0}}
  ]
})";

// Northwind's memo: the first answer finds it being written, later ones complete.
const char kNorthwindMemoWriting[] = R"({"memo": {"id": "memo-northwind-3", "status": "GENERATING", "version": 3,
  "created_at": "2025-03-05T09:20:00Z", "sections": {}}})";

// The same id, version and created_at as the memo being written, so a client that polls sees one
// memo change state and not a second one appear. In a raw string the \n and \" reach the JSON
// parser untouched, which turns them into line breaks and quotes inside the content. The
// [[visual:ebitda_bridge]] mark refers to the spec with that id, so the two must be renamed
// together. Other sections hold the awkward cases: a missing title, a title of blanks, a chart
// block with only a title, and a table block that isn't JSON.
const char kNorthwindMemoComplete[] = R"({"memo": {
  "id": "memo-northwind-3", "status": "COMPLETE", "version": 3, "created_at": "2025-03-05T09:20:00Z",
  "completed_at": "2025-03-05T09:24:10Z", "word_count": 1284,
  "generation_config": {"visuals": {"specs": [{"id": "ebitda_bridge", "title": "EBITDA bridge, 2024 to 2029"},
                                              {"title": "no id"}]}},
  "sections": {
    "recommendation": {"title": "Recommendation", "content": "Proceed to confirmatory diligence at **6.5x to 7.0x** LTM EBITDA, subject to the lender's quality-of-earnings review."},
    "executive_summary": {"title": "Executive summary", "content": "Northwind Logistics is an asset-light freight broker with $1.2B of revenue and a 18% EBITDA margin [1].\n\nThe published DCF values the business at $1.28B; the LBO returns 22% over five years."},
    "financial_highlights": {"content": "Revenue grew 6% last year.\n[TABLE_DATA]{\"title\": \"Operating summary\", \"headers\": [\"Year\", \"Revenue\", \"EBITDA\"], \"rows\": [[2023, 1141.5, 198.2], [2024, 1210.0, 217.8]]}[/TABLE_DATA]\n[[visual:ebitda_bridge]]\nMargins expand as the carrier mix shifts."},
    "key_risks": {"title": "  ", "content": "- Customer concentration: the top ten shippers are 41% of revenue.\n- Spot-rate exposure in a freight recession.\n[CHART_DATA]{\"title\": \"Spot versus contract mix\"}[/CHART_DATA]"},
    "appendix_notes": {"content": "[TABLE_DATA]not a table[/TABLE_DATA]"},
    "draftNotes": {"content": "Dropped: keys with capitals are not sections."}
  }}})";

// Shared by the DCF and LBO handlers, so a deal without runs gives the same code on both routes.
const char kNothingPublished[] = R"({"detail":{"code":"current_run_artifact_missing"}})";

// Gives one of three answers: the full run, a refusal that explains itself, or the plain code for
// nothing published. Like the other handlers it reads call.deal without a null check, so it may
// only be registered on a route that supplies a deal.
ScriptedResponse dcfRun(const RouteCall &call)
{
    const QString &dealId = call.deal->id;
    if (dealId == QLatin1String("d-northwind"))
        return ScriptedResponse::json(200, kNorthwindDCF);
    // Shares status 409 with the fallback below, so a client has to read detail.code to tell a
    // withheld run from one that doesn't exist. The adjacent literals are joined into a single
    // JSON text; the blank at the end of the second piece keeps "the" and "latest" apart.
    if (dealId == QLatin1String("d-harbor"))
        return ScriptedResponse::json(
            409, R"({"detail":{"code":"artifact_ineligible","readiness":{"status":"blocked","capabilities":)"
                 R"({"valuation":{"reason_code":"basis_not_canonical","reason":"EBITDA basis is not established for the )"
                 R"(latest period."}}}}})");
    return ScriptedResponse::json(409, kNothingPublished);
}

// Harbor gets a 200 here though its DCF is refused: a stale run is still delivered, and the body
// alone says that it is out of date.
ScriptedResponse lboRun(const RouteCall &call)
{
    const QString &dealId = call.deal->id;
    if (dealId == QLatin1String("d-northwind"))
        return ScriptedResponse::json(200, kNorthwindLBO);
    if (dealId == QLatin1String("d-harbor"))
        return ScriptedResponse::json(200, kHarborLBO);
    return ScriptedResponse::json(409, kNothingPublished);
}

// A deal without scenarios gets 200 with an empty list and a count of 0, not the 409 of the run
// handlers, so an empty result doesn't look like an error.
ScriptedResponse savedScenarios(const RouteCall &call)
{
    if (call.deal->id == QLatin1String("d-northwind"))
        return ScriptedResponse::json(200, kNorthwindScenarios);
    return ScriptedResponse::json(200, R"({"scenarios":[],"total_count":0})");
}

// Each case answers 200, so the state of the memo lies in the body: a status of GENERATING,
// COMPLETE or BLOCKED, or a null memo when there is none.
ScriptedResponse latestMemo(const RouteCall &call)
{
    if (call.deal->id == QLatin1String("d-northwind")) {
        // The log stands in for a progress flag. Requests are counted by path, so asking about
        // another deal's memo doesn't move this one forward, while a repeated ask from anywhere on
        // the same path does.
        const qsizetype asked = call.server.requestsTo(QString::fromUtf8(call.request.rawPath)).size();
        // A count of 1 gives the memo in GENERATING, a count of 2 or more the finished one.
        // Nothing here sets the count back, so the change holds for as long as the log does.
        return ScriptedResponse::json(200, asked <= 1 ? kNorthwindMemoWriting : kNorthwindMemoComplete);
    }
    // The error_message is a single blank, so a client that shows it as it stands would show no
    // reason for the block.
    if (call.deal->id == QLatin1String("d-harbor"))
        return ScriptedResponse::json(200, R"({"memo": {"id": "memo-harbor-1", "status": "BLOCKED", "version": 1,
            "created_at": "2025-02-12T11:00:00Z", "error_message": " "}})");
    return ScriptedResponse::json(200, R"({"memo": null})");
}

} // namespace

// The handlers have internal linkage, so this function is the way the rest of the program reaches
// them. RouteAccess::deal goes with each route because the handlers all dereference call.deal.
void addValuationRoutes(RouteTable &table)
{
    table.add("GET", QStringLiteral("api/valuations/*/dcf"), RouteAccess::deal, dcfRun);
    table.add("GET", QStringLiteral("api/valuations/*/lbo"), RouteAccess::deal, lboRun);
    table.add("GET", QStringLiteral("api/valuations/*/dcf-scenarios"), RouteAccess::deal, savedScenarios);
    table.add("GET", QStringLiteral("api/deals/*/investment-memo/latest"), RouteAccess::deal, latestMemo);
}

} // namespace mvk::standin
