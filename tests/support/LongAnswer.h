/*
 * Builds a fixed Markdown text by repeating one section template, so two calls with the same count
 * give equal strings and the sections differ only in their number. The markers in the text use the
 * numbers 1 and 2 alone, and the citation list holds exactly these two, so the two functions must
 * change together.
 */
#pragma once
// A long answer as the deal team writes one (about 51 KB of Markdown: 42 sections, each a
// heading, two paragraphs with citation markers, a list and a six-row table), and the
// citations its markers name. Shared by the tests and the benchmarks.
#include "MarviskKit/Records/AgentRuntimeCitation.h"

#include <QList>
#include <QString>

namespace mvk::test {

// Sections count from 1; a count of zero or less gives an empty string.
inline QString longAnswer(int sections = 42)
{
    QString text;
    for (int s = 1; s <= sections; ++s) {
        const QString n = QString::number(s);
        // One arg() call fills both places: section 3 is headed "3. Revenue quality and the EBITDA
        // bridge, part 3".
        text += QStringLiteral("## %1. Revenue quality and the EBITDA bridge, part %1\n\n").arg(n);
        text += QStringLiteral(
                    "Recurring revenue in segment %1 grew **18%%** year on year [1], while churn fell to 4.2%% [2]. "
                    "The *customer concentration* remains high: the top ten accounts are 41%% of revenue, and two "
                    "of them renew in the next two quarters under terms not yet agreed [1, 2]. Management's "
                    "forecast assumes both renew at current prices.\n\n")
                    .arg(n);
        text += QStringLiteral(
            "Adjusted EBITDA reflects reported EBITDA plus management adjustments: the consulting add-back "
            "is not supported by invoices [1], the owner's salary is normalised to a market rate [2], and the "
            "one-off relocation costs of the second half are taken out of the base year. The data room does not "
            "yet hold the audited accounts for the last year; the management accounts are the only source.\n\n");
        text += QStringLiteral("- Whether the pricing change holds through the renewals [2]\n"
                               "- How much of the growth is *acquired* rather than organic [1]\n"
                               "- The `deferred revenue` reconciliation for the last quarter\n\n");
        // The EBITDA rows add up, reported plus adjustments: 44.1 - 2.4 = 41.7 for FY2023.
        text += QStringLiteral("| Measure | FY2021 | FY2022 | FY2023 |\n"
                               "|---|---:|---:|---:|\n"
                               "| Revenue | $161.2M | $186.9M | $212.4M |\n"
                               "| Gross margin | 38.1%% | 39.4%% | 40.2%% |\n"
                               "| Reported EBITDA | $35.0M | $39.8M | $44.1M |\n"
                               "| Adjustments | $1.1M | $1.9M | $-2.4M |\n"
                               "| Adjusted EBITDA | $36.1M | $41.7M | $41.7M |\n"
                               "| Net debt | $88.0M | $79.5M | $71.2M |\n\n");
    }
    // arg() leaves a doubled percent sign as it is, and the table never passes through arg(), so
    // one replace at the end turns 18%% into 18% in all sections.
    text.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return text;
}

inline QList<AgentRuntimeCitation> longAnswerCitations()
{
    QList<AgentRuntimeCitation> citations;
    // The number ties an entry to its marker: [2] stands for f-2, page 2 of the Northwind CIM. A
    // marker [3] in the text would need a third entry here.
    for (int n = 1; n <= 2; ++n) {
        AgentRuntimeCitation c;
        c.number = n;
        c.citationType = QStringLiteral("document");
        c.documentId = QStringLiteral("f-%1").arg(n);
        c.fileName = n == 1 ? QStringLiteral("Quality of Earnings FY2023.pdf") : QStringLiteral("Northwind CIM.pdf");
        c.page = n;
        citations.append(c);
    }
    return citations;
}

} // namespace mvk::test
