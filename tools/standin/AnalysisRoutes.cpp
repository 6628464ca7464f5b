// The published analysis of the sample deals: the comparables of "/api/valuations/{deal}"
// and the financial snapshot of "/api/financial/data/{deal}". Northwind has both in full
// (with a row without a data source, a withheld precedent multiple and derived figures);
// Harbor answers both with a 409 refusal; Cobalt's analysis is unavailable; the other
// deals have nothing published.
#include "standin/RouteTable.h"
#include "standin/StandinServer.h"

namespace mvk::standin {

namespace {

// The summaries agree with the rows and must be kept in step by hand. The peer evRevenue values
// 0.74, 0.81, 1.12 and 1.32 give the median 0.97 and the mean 1.0. The row with the source
// "unknown" is outside the evEbitda figures (low 7.25, not 6.1), and the negative pe of -3.0 is
// outside the pe figures (low 14.2). Of the four transactions the summary covers the two on the
// "ltm_at_announcement" basis: 1.2 and 1.11 give 1.16. Some multiples are strings, such as "9.99x"
// and "14.2 x", so a reader of this body meets both forms.
const char kNorthwindComps[] = R"({
  "publication_id": "pub-northwind-2025-03",
  "analysis_run_id": "run-8841",
  "readiness": {"eligibility_status": "eligible", "reasons": []},
  "valuations": {
    "comparable_companies": {
      "created_at": "2025-03-04T14:05:00Z",
      "latest": {
        "peerGroup": [
          {"id": "target", "name": "Northwind Logistics"},
          {"name": "Meridian Freight Corp", "ticker": "MFC", "dataSource": "S&P Capital IQ", "asOfDate": "2025-02-28",
           "marketCap": 4210.4, "ev": 5120.9, "ltmRevenue": 3875.2, "ltmEbitda": 512.7,
           "evRevenue": 1.32, "evEbitda": "9.99x", "pe": 17.4},
          {"name": "Atlas Carriers Inc.", "ticker": "ATCR", "dataSource": "S&P Capital IQ", "asOfDate": "2025-02-28",
           "marketCap": 1880.0, "ev": 2405.5, "ltmRevenue": 2150.0, "ltmEbitda": 301.1,
           "evRevenue": 1.12, "evEbitda": 7.99, "pe": "14.2 x"},
          {"name": "Coastal Distribution Group", "ticker": "CDG", "dataSource": "FactSet", "asOfDate": "2025-02-27",
           "marketCap": 950.25, "ev": 1210.0, "ltmRevenue": 1488.8, "ltmEbitda": 160.4,
           "evRevenue": 0.81, "evEbitda": 7.54, "pe": -3.0},
          {"name": "Summit Regional Haulage", "dataSource": "unknown", "marketCap": 610.0, "evEbitda": 6.1},
          {"name": "Harbor Lane Transport", "ticker": "HLT", "_isUserAdded": true, "asOfDate": "2025-01-31",
           "marketCap": 420.0, "ev": 515.0, "ltmRevenue": 700.0, "ltmEbitda": 71.0,
           "evRevenue": 0.74, "evEbitda": 7.25}
        ],
        "summary": {
          "evRevenue": {"median": 0.97, "mean": 1.0, "low": 0.74, "high": 1.32},
          "evEbitda": {"median": 7.77, "mean": 8.19, "low": 7.25, "high": 9.99},
          "pe": {"median": 15.8, "mean": 15.8, "low": 14.2, "high": 17.4}
        },
        "screening": {"note": "Asset-light North American freight and contract logistics, revenue $0.5B-$5B."}
      }
    },
    "precedent_transactions": {
      "created_at": "2025-03-04T14:06:30Z",
      "latest": {
        "transactions": [
          {"target": "Pinecrest Logistics", "acquirer": "Blue Harbor Capital", "announcedDate": "2024-09-16",
           "dataSource": "SEC EDGAR", "filingUrl": "https://www.sec.gov/Archives/edgar/data/0000000/pinecrest-8k.htm",
           "multipleBasis": "ltm_at_announcement", "ev": 1450.0, "ltmRevenue": 1210.0, "ltmEbitda": 161.0,
           "evRevenue": 1.2, "evEbitda": 9.01},
          {"target": "Redline Freight Systems", "acquirer": "Transcontinental Holdings", "announcedDate": "2024-05-02",
           "dataSource": "PitchBook", "multipleBasis": "ltm_at_announcement",
           "ev": 880.5, "ltmRevenue": 790.0, "ltmEbitda": 104.2, "evRevenue": "1.11x", "evEbitda": 8.45},
          {"target": "Granite Road Carriers", "dataSource": "PitchBook", "announcedDate": "2023-11-20",
           "multipleBasis": "trading_ttm_current", "ev": 640.0, "ltmRevenue": 702.0, "ltmEbitda": 80.0,
           "evRevenue": 0.91, "evEbitda": 8.0},
          {"target": "Northstar Parcel", "acquirer": "Consolidated Express", "dataSource": "Company press release",
           "announcedDate": "2025-01-08", "multipleBasis": "forward", "ev": 2100.0, "ltmRevenue": 1650.0,
           "evRevenue": 1.27, "filingUrl": "https://investors.example.com/northstar-release"}
        ],
        "summary": {
          "pricedCount": 2,
          "evRevenue": {"median": 1.16, "mean": 1.16, "low": 1.11, "high": 1.2},
          "evRevenueCount": 2,
          "evEbitda": {"mean": 8.73},
          "evEbitdaCount": 2
        }
      }
    }
  }
})";

// Costs are stored as negative numbers, so each subtotal is a plain sum: for FY2024, 498100000 -
// 357400000 = 140700000 gross profit, and 140700000 - 79950000 = 60750000 operating income. In the
// balance sheet, liabilities and equity add up to total assets: 213950000 + 126250000 = 340200000.
// An edit to one figure has to carry through to the others. The gaps are part of the data: the
// budget period has revenue alone, and discontinued_operations is null for FY2022 and has no key
// for FY2024. The periods run newest first in one statement and oldest first in the other.
const char kNorthwindSnapshot[] = R"({
  "data": {
    "extraction_metadata": {"financial_snapshot_id": "fs-northwind-0412", "publication_id": "pub-northwind-2025-03"},
    "generated_at": "2025-03-03T18:20:00Z",
    "financial_data": {
      "income_statement": {
        "snapshot_id": "fs-northwind-0412",
        "period_confidence": {"FY2022": 0.92, "FY2023": 0.95, "FY2024": 0.875},
        "data": {
          "periods": ["FY2024", "FY2023", "FY2022", "Budget 2025"],
          "currency": "usd",
          "period_metadata": [
            {"label": "FY2024", "period": "2024-12-31", "basis": "actual"},
            {"label": "FY2023", "period": "2023-12-31", "basis": "Actual"},
            {"label": "FY2022", "period": "2022-12-31", "basis": "actual"},
            {"label": "Budget 2025", "period": "2025-12-31", "basis": "budget"}
          ],
          "revenue": {"FY2022": 412500000, "FY2023": 455250000, "FY2024": 498100000, "Budget 2025": 540000000},
          "cost_of_revenue": {"FY2022": -301200000, "FY2023": -329900000, "FY2024": -357400000},
          "gross_profit": {"FY2022": 111300000, "FY2023": 125350000, "FY2024": 140700000},
          "operating_expenses": {"FY2022": -68400000, "FY2023": -74100000, "FY2024": -79950000},
          "operating_income": {"FY2022": 42900000, "FY2023": 51250000, "FY2024": 60750000},
          "ebitda": {"FY2022": 57100000, "FY2023": 66400000, "FY2024": 77300000},
          "interest_expense": {"FY2022": -9100000, "FY2023": -10400000, "FY2024": -11250000},
          "income_before_taxes": {"FY2022": 33800000, "FY2023": 40850000, "FY2024": 49500000},
          "tax_expense": {"FY2022": -8450000, "FY2023": -10210000, "FY2024": -12375000},
          "net_income": {"FY2022": 25350000, "FY2023": 30640000, "FY2024": 37125000},
          "discontinued_operations": {"FY2022": null, "FY2023": -1200000},
          "unsupported_fields": ["ebitda"],
          "derived_flags": {"ebitda": {"FY2022": true}}
        }
      },
      "balance_sheet": {
        "snapshot_id": "fs-northwind-0412",
        "data": {
          "periods": ["FY2023", "FY2024"],
          "period_metadata": [
            {"label": "FY2023", "basis": "actual"},
            {"label": "FY2024", "basis": "actual"}
          ],
          "cash_and_equivalents": {"FY2023": 38200000, "FY2024": 44750000},
          "accounts_receivable": {"FY2023": 61800000, "FY2024": 66900000},
          "current_assets": {"FY2023": 108400000, "FY2024": 119950000},
          "property_plant_equipment": {"FY2023": 152000000, "FY2024": 161300000},
          "total_assets": {"FY2023": 318600000, "FY2024": 340200000},
          "accounts_payable": {"FY2023": 40100000, "FY2024": 43300000},
          "current_liabilities": {"FY2023": 71500000, "FY2024": 77850000},
          "long_term_debt": {"FY2023": 128000000, "FY2024": 121500000},
          "total_liabilities": {"FY2023": 214300000, "FY2024": 213950000},
          "total_equity": {"FY2023": 104300000, "FY2024": 126250000}
        }
      }
    }
  }
})";

// Picks the answer by deal id. It reads call.deal without a null test, so it belongs on a route
// that supplies the deal; addAnalysisRoutes registers it with RouteAccess::deal.
ScriptedResponse publishedValuations(const RouteCall &call)
{
    const QString &dealId = call.deal->id;
    if (dealId == QLatin1String("d-northwind"))
        return ScriptedResponse::json(200, kNorthwindComps);
    // The refusal is written as two adjacent raw literals, which the language joins into one JSON
    // object; the comma that separates "message" from "readiness" is at the end of the first.
    if (dealId == QLatin1String("d-harbor"))
        return ScriptedResponse::json(
            409, R"({"detail":{"code":"publication_mismatch","message":"The analysis changed after it was published.",)"
                 R"("readiness":{"status":"blocked"}}})");
    // Any other deal id ends up here, so a deal with nothing published gets the same 409 as one
    // whose analysis is unavailable. The body has no code or message, just the readiness status.
    return ScriptedResponse::json(409, R"({"detail":{"readiness":{"status":"unavailable"}}})");
}

// Works like publishedValuations and needs call.deal in the same way, but its answers differ for
// the deals without a full analysis.
ScriptedResponse financialData(const RouteCall &call)
{
    const QString &dealId = call.deal->id;
    if (dealId == QLatin1String("d-northwind"))
        return ScriptedResponse::json(200, kNorthwindSnapshot);
    // Unlike the refusal for the valuations, this one has the code alone, so a client gets no
    // message and no readiness to show.
    if (dealId == QLatin1String("d-harbor"))
        return ScriptedResponse::json(409, R"({"detail":{"code":"publication_mismatch"}})");
    // A deal without a snapshot is a success with null data here, while the valuations route
    // answers the same deal with a 409. A client has to tell the two apart by status and by body.
    return ScriptedResponse::json(200, R"({"data":null})");
}

} // namespace

// Makes the two handlers reachable: they have internal linkage, so the table entries are the way
// to them from outside. No path fits both patterns, so their order doesn't matter.
void addAnalysisRoutes(RouteTable &table)
{
    table.add("GET", QStringLiteral("api/valuations/*"), RouteAccess::deal, publishedValuations);
    table.add("GET", QStringLiteral("api/financial/data/*"), RouteAccess::deal, financialData);
}

} // namespace mvk::standin
