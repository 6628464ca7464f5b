/*
 * Runs isResolvableCitation over a table of document id and type pairs. An id must hold more than
 * whitespace, and the exact lower-case types web and structured are refused, while a missing type
 * or another spelling such as Web passes.
 */
#include "MarviskMac/Shell/CitedPageModelBase.h"

#include <gtest/gtest.h>

namespace mvk {
namespace {

TEST(IsResolvableCitation, NeedsADocumentIdAndADocumentType)
{
    struct Case
    {
        std::optional<QString> documentId;
        std::optional<QString> type;
        bool resolvable;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {QStringLiteral(" \n\t "), std::nullopt, false},
        {QStringLiteral(" d1\n"), std::nullopt, true},
        {QStringLiteral("d1"), QStringLiteral("web"), false},
        {QStringLiteral("d1"), QStringLiteral("structured"), false},
        {QStringLiteral("d1"), QStringLiteral("Web"), true},
        {QStringLiteral("d1"), QStringLiteral("extracted_knowledge"), true},
        {QStringLiteral("d1"), QStringLiteral("document"), true},
    };
    for (const Case &c : cases) {
        AgentRuntimeCitation citation;
        citation.documentId = c.documentId;
        citation.citationType = c.type;
        // The rows share this one assertion, so the failing pair goes into the message, and
        // value_or prints a missing half as (none).
        EXPECT_EQ(isResolvableCitation(citation), c.resolvable)
            << c.documentId.value_or(QStringLiteral("(none)")).toStdString() << " / "
            << c.type.value_or(QStringLiteral("(none)")).toStdString();
    }
}

} // namespace
} // namespace mvk
