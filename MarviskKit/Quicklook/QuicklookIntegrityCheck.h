/*
 * Models an integrity report as nested values: the outer check owns its tests and its flags, and
 * each of those owns its evidence references. Each struct lists its members in codingFields, and
 * the result enum maps to text through codingCases, so coding is driven by these tables. No member
 * links a flag to the test it came from.
 */
#pragma once
// The integrity tests the server ran on the material behind a card, and the flags raised.
// Tests, flags and the reason for not running are independent of one another.
#include "MarviskKit/Quicklook/QuicklookEvidenceRef.h"
#include "MarviskKit/Quicklook/QuicklookSeverity.h"

#include <QList>

namespace mvk {

enum class QuicklookIntegrityResult { pass, flag, notRun, error };

constexpr auto codingCases(QuicklookIntegrityResult)
{
    using enum QuicklookIntegrityResult;
    // No fallback case is passed here, unlike in ConversationStatus, so unlisted text has no
    // substitute value. The raw text is spelled apart from the enumerator: notRun travels as
    // "not_run".
    return enumCases<QuicklookIntegrityResult>("QuicklookIntegrityResult",
                                               {{pass, "pass"}, {flag, "flag"}, {notRun, "not_run"}, {error, "error"}});
}

struct QuicklookIntegrityTest
{
    using QuicklookCoded = void;

    QString testId;
    // The braces give the first enumerator, so a test built in code without a result holds `pass`.
    QuicklookIntegrityResult result{};
    std::optional<QString> detail;
    QList<QuicklookEvidenceRef> evidence;

    friend bool operator==(const QuicklookIntegrityTest &, const QuicklookIntegrityTest &) = default;

    static auto codingFields()
    {
        // Only `evidence` has a default: an object without that key gives an empty list. `testId`
        // and `result` must be present, while `detail` may be absent.
        return std::tuple{field("testId", &QuicklookIntegrityTest::testId),
                          field("result", &QuicklookIntegrityTest::result),
                          field("detail", &QuicklookIntegrityTest::detail),
                          defaultedField("evidence", &QuicklookIntegrityTest::evidence, QList<QuicklookEvidenceRef>())};
    }
};

// Unlike a test, a flag requires its detail and evidence.
struct QuicklookIntegrityFlag
{
    using QuicklookCoded = void;

    QString code;
    // Empty braces mean `critical` here, the first severity.
    QuicklookSeverity severity{};
    QString detail;
    // The initialiser serves flags built in code; when decoding, `blocking` is a required key.
    bool blocking = false;
    QList<QuicklookEvidenceRef> evidence;

    friend bool operator==(const QuicklookIntegrityFlag &, const QuicklookIntegrityFlag &) = default;

    static auto codingFields()
    {
        return std::tuple{field("code", &QuicklookIntegrityFlag::code),
                          field("severity", &QuicklookIntegrityFlag::severity),
                          field("detail", &QuicklookIntegrityFlag::detail),
                          field("blocking", &QuicklookIntegrityFlag::blocking),
                          field("evidence", &QuicklookIntegrityFlag::evidence)};
    }
};

struct QuicklookIntegrityCheck
{
    using QuicklookCoded = void;

    QList<QuicklookIntegrityTest> testsRun;
    QList<QuicklookIntegrityFlag> flags;
    std::optional<QString> notRunReason;

    friend bool operator==(const QuicklookIntegrityCheck &, const QuicklookIntegrityCheck &) = default;

    static auto codingFields()
    {
        // An empty object therefore decodes to two empty lists and no reason, which equals a
        // default-built check.
        return std::tuple{defaultedField("testsRun", &QuicklookIntegrityCheck::testsRun, QList<QuicklookIntegrityTest>()),
                          defaultedField("flags", &QuicklookIntegrityCheck::flags, QList<QuicklookIntegrityFlag>()),
                          field("notRunReason", &QuicklookIntegrityCheck::notRunReason)};
    }
};

} // namespace mvk
