/*
 * Supplies one fixed quicklook as three constants: an id, a creation time and the card as JSON
 * text. The card is kept as a string and is neither parsed nor assembled here, so its key order,
 * number spelling and left-out keys reach the caller just as typed. The functions take no input,
 * change no shared state and can be called in any order. Their values are separate literals that
 * nothing derives from one another, so where they must agree an edit has to be carried across by
 * hand.
 */
#include "standin/SampleQuicklook.h"

namespace mvk::standin {

// The id names the quicklook as a whole and differs from the card_id inside the card text,
// "card-7f3a9c". No code here ties the two together, so changing one leaves the other as it was.
QString sampleQuicklookId()
{
    // QStringLiteral lays the string out at compile time, so a call neither converts nor
    // allocates.
    return QStringLiteral("ql-sample-1");
}

// The time is UTC in ISO 8601 form, returned as bare bytes without JSON quotes, so code that
// splices it into JSON text has to add them. It lies 1.75 seconds after the card's own
// generated_at (14:05:11 against 14:05:09.250), so the record doesn't predate its card.
QByteArray sampleQuicklookCreatedAt()
{
    // The value has whole seconds while generated_at in the card has a fraction, so a reader of
    // both meets both spellings of a time.
    return "2026-03-02T14:05:11Z";
}

// The figures in the card depend on each other, though the text can't enforce it. The price range
// over the cash flow of 485000 gives 1250000 / 485000 = 2.58 and 1600000 / 485000 = 3.30, the
// "2.6x to 3.3x" of basis_note. Ten percent of the same two prices gives the down payment range,
// 125000 to 160000. The coverage of 1.42 stands as a number in dscr, as a string in observed and
// again in a reason. Change one of these and the others need the same change.
QByteArray sampleQuicklookCard()
{
    // The raw literal lets the JSON keep its plain quotes, and with the json delimiter a bracket
    // followed by a quote doesn't end it. The compiler doesn't check the JSON: a missing comma
    // still builds. The uneven entries give a decoder both cases: 1.6e6 sits beside 1250000, some
    // evidence arrays are empty while others are absent, and the second entry of eligibility,
    // tests_run, next_steps and models_used drops keys that the first one has. Being static, the
    // array is built once, on the first call.
    static const QByteArray card = R"json(
{
  "schema_version": "acquisition-quicklook-card/1.0",
  "card_id": "card-7f3a9c",
  "generated_at": "2026-03-02T14:05:09.250Z",
  "question": "I like this. Can I buy it and finance it?",
  "scope": {
    "status": "in_scope",
    "reason": "An owner-operated service business with stated cash flow."
  },
  "business": {
    "confidence": "probable",
    "basis": "Name, town and trade in the listing match one registered business.",
    "name": "Harbor Line HVAC Services",
    "industry": "Residential HVAC services",
    "location": "Portland, ME",
    "candidates": [
      {
        "name": "Harbor Line HVAC Services LLC",
        "descriptor": "Registered 2009; heating and cooling installation and repair.",
        "evidence": [
          {"source_id": "src-listing", "kind": "listing_text", "locator": "paragraph 1"},
          {"source_id": "src-registry", "kind": "web_source"}
        ]
      }
    ]
  },
  "buyer_context": {
    "available_cash": {"value": 350000, "unit": "usd", "evidence": [{"source_id": "src-buyer", "kind": "buyer_input"}]},
    "relevant_experience_years": {"value": 6.5, "unit": "years", "evidence": [{"source_id": "src-buyer", "kind": "buyer_input"}]},
    "notes": ["Buyer has run a field-service team of 12.", "No prior business ownership."]
  },
  "verdict": {
    "verdict": "yes_if",
    "headline": "Financeable with an SBA 7(a) loan if the stated cash flow holds up.",
    "conditions": [
      {"statement": "Tax returns confirm SDE of at least $480k.", "evidence": [{"source_id": "src-listing", "kind": "listing_text", "locator": "financial summary"}]}
    ],
    "reasons": [],
    "needs": [
      {"statement": "Three years of seller tax returns.", "evidence": []}
    ]
  },
  "price_range": {
    "currency": "USD",
    "low": {"value": 1250000, "unit": "usd", "evidence": [{"source_id": "src-comps", "kind": "precedent_corpus"}]},
    "high": {"value": 1.6e6, "unit": "usd", "evidence": [{"source_id": "src-comps", "kind": "precedent_corpus"}]},
    "basis": "sde_multiple",
    "basis_note": "2.6x to 3.3x SDE, the middle half of 41 comparable sales.",
    "sample_size": {"value": 41, "unit": "count", "evidence": [{"source_id": "src-comps", "kind": "precedent_corpus"}]},
    "sample_caveat": "Comparables skew toward larger metro areas.",
    "evidence": [{"source_id": "src-calc-price", "kind": "tool_output"}]
  },
  "financing": {
    "program": "sba_7a",
    "likely_path": "fundable_with_structure",
    "summary": "Fundable with a 10% equity injection and a 10% seller note on standby.",
    "eligibility": [
      {
        "predicate_id": "dscr_min",
        "program_key": "sba_7a",
        "status": "met",
        "reason": "Coverage of 1.42x clears the 1.25x floor.",
        "observed": "1.42",
        "threshold": "1.25",
        "rule_cite": "SOP 50 10 7.1, ch. 4",
        "deal_cite": "listing financial summary",
        "gap_action": "Confirm add-backs against the tax returns.",
        "evidence": [{"source_id": "src-rule-dscr", "kind": "program_rule"}]
      },
      {
        "predicate_id": "equity_injection",
        "status": "unevidenced",
        "reason": "The source of the buyer's cash is not yet documented.",
        "rule_cite": "SOP 50 10 7.1, ch. 2"
      }
    ],
    "down_payment_range": {
      "low": {"value": 125000, "unit": "usd", "evidence": []},
      "high": {"value": 160000, "unit": "usd", "evidence": []}
    },
    "dscr": {"value": 1.42, "unit": "ratio_x", "evidence": [{"source_id": "src-calc-dscr", "kind": "tool_output"}]},
    "assumptions": {
      "interest_rate_pct": {"value": 10.5, "unit": "pct", "evidence": [{"source_id": "src-rule-rate", "kind": "program_rule"}]},
      "term_years": {"value": 10, "unit": "years", "evidence": []},
      "equity_injection_pct": {"value": 10, "unit": "pct", "evidence": []},
      "seller_note_pct": {"value": 10, "unit": "pct", "evidence": []},
      "closing_cost_reserve_pct": {"value": 3, "unit": "pct", "evidence": []},
      "cash_flow": {"value": 485000, "unit": "usd", "evidence": [{"source_id": "src-listing", "kind": "listing_text"}]},
      "cash_flow_basis": "sde"
    }
  },
  "top_risks": [
    {
      "title": "Owner dependence",
      "summary": "The owner holds the main commercial accounts and the master licence.",
      "severity": "high",
      "taxonomy_category": "operations",
      "taxonomy_leaf": "key_person",
      "evidence": [{"source_id": "src-listing", "kind": "listing_text", "locator": "paragraph 3"}]
    },
    {
      "title": "Unverified add-backs",
      "summary": "A third of the stated SDE comes from add-backs without support.",
      "severity": "medium",
      "evidence": []
    }
  ],
  "opportunity": {
    "statement": "Maintenance contracts could lift recurring revenue above 40%.",
    "evidence": [{"source_id": "src-listing", "kind": "listing_text", "locator": "growth"}]
  },
  "claims": {
    "known": [
      {"statement": "The business has operated since 2009.", "evidence": [{"source_id": "src-registry", "kind": "web_source"}]}
    ],
    "assumed": [
      {"statement": "Interest rate of 10.5%.", "assumed_by": "system_default", "basis": "Prime plus 2.75%.", "evidence": []},
      {"statement": "Stated SDE of $485k.", "assumed_by": "listing_or_seller", "basis": "Listing financial summary.", "evidence": [{"source_id": "src-listing", "kind": "listing_text"}]}
    ],
    "unproven": [
      {"statement": "Add-backs are owner benefits only.", "needed_to_prove": "General ledger detail for 2023 to 2025.", "evidence": []}
    ]
  },
  "integrity_check": {
    "tests_run": [
      {"test_id": "revenue_vs_sde", "result": "pass", "detail": "SDE margin of 23% is within the trade's range.", "evidence": [{"source_id": "src-calc-margin", "kind": "tool_output"}]},
      {"test_id": "round_numbers", "result": "flag"}
    ],
    "flags": [
      {"code": "round_number_financials", "severity": "low", "detail": "Revenue and SDE are stated in round thousands.", "blocking": false, "evidence": [{"source_id": "src-listing", "kind": "listing_text"}]}
    ],
    "not_run_reason": "Bank statements were not provided."
  },
  "next_steps": [
    {
      "action": "request_seller_financials",
      "label": "Ask for tax returns",
      "rationale": "The verdict rests on the stated SDE.",
      "documents_requested": ["2023 to 2025 business tax returns", "Add-back schedule"],
      "requires_explicit_tap": true,
      "status": "proposed"
    },
    {"action": "open_deal_room", "label": "Open a deal room", "rationale": "Keep the documents in one place.", "requires_explicit_tap": false}
  ],
  "how_we_know": {
    "sources": [
      {"source_id": "src-listing", "kind": "listing_text", "label": "Listing text"},
      {"source_id": "src-registry", "kind": "web_source", "label": "State business registry", "uri": "https://registry.example.org/entity/2009-114"},
      {"source_id": "src-comps", "kind": "precedent_corpus", "label": "Closed sales of HVAC businesses"},
      {"source_id": "src-buyer", "kind": "buyer_input", "label": "Buyer profile"},
      {"source_id": "src-calc-dscr", "kind": "tool_output", "label": "Coverage calculation"},
      {"source_id": "src-run", "kind": "run_ledger", "label": "Run ledger"}
    ],
    "calculations": [
      {"tool_name": "dscr_calculator", "purpose": "Debt-service coverage at the range midpoint.", "output_source_id": "src-calc-dscr"},
      {"tool_name": "multiple_band", "purpose": "SDE multiples of the comparables."}
    ],
    "models_used": [
      {"provider": "example-provider", "model_id": "reasoner-2", "role": "verdict and risks"},
      {"provider": "example-provider", "model_id": "extractor-1"}
    ],
    "cost_usd": {"value": 0.38, "unit": "usd", "evidence": [{"source_id": "src-run", "kind": "run_ledger"}]},
    "time_to_card_seconds": {"value": 41.7, "unit": "seconds", "evidence": [{"source_id": "src-run", "kind": "run_ledger"}]},
    "human_review_needed": ["Add-back support", "Licence transfer"]
  },
  "disclaimers": [
    {"code": "not_investment_recommendation", "text": "This card is not an investment recommendation."},
    {"code": "not_lender_approval", "text": "No lender has approved this financing."},
    {"code": "not_audit_or_attestation", "text": "Nothing here is audited or attested."},
    {"code": "forensic_flags_for_review", "text": "Integrity flags are prompts for review, not findings."}
  ]
}
)json";
    // Trimming drops the newline after the opening delimiter and the one before the closing
    // delimiter, so the result starts with { and ends with }. The static array is const, so
    // trimmed() returns a new array and leaves it unchanged.
    return card.trimmed();
}

} // namespace mvk::standin
