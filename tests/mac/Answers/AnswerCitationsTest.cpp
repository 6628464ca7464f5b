#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Answers/AnswerMarkdownPreparer.h"

#include <gtest/gtest.h>

namespace mvk {
namespace {

using namespace AnswerCitations;

// With no type given the citation still counts as linkable; what rules it out is the type
// "extracted_knowledge".
AgentRuntimeCitation cite(std::optional<qint64> number, std::optional<QString> type = std::nullopt)
{
    AgentRuntimeCitation c;
    c.number = number;
    c.citationType = std::move(type);
    return c;
}

// Leaves the number unset. The type must be lowercase "web", as the chip test treats "Web" as a
// document.
AgentRuntimeCitation web(std::optional<QString> url, std::optional<QString> title = std::nullopt)
{
    AgentRuntimeCitation c = cite(std::nullopt, QStringLiteral("web"));
    c.url = std::move(url);
    c.title = std::move(title);
    return c;
}

// Sets no type, which the chips treat as a document. An absent id makes them fall back to the file
// name, and then to the position in the list.
AgentRuntimeCitation doc(std::optional<QString> id, std::optional<QString> file = std::nullopt,
                         std::optional<qint64> page = std::nullopt, std::optional<qint64> number = std::nullopt)
{
    AgentRuntimeCitation c = cite(number);
    c.documentId = std::move(id);
    c.fileName = std::move(file);
    c.page = page;
    return c;
}

TEST(AnswerCitations, PrepareAnswerMarkdownRewritesOnlyLinkableMarkersOutsideCodeAndLinks)
{
    // Number 4 exists just as extracted knowledge and 9 not at all, so the cases can tell a
    // citation that may not be linked from one that is absent.
    const QList<AgentRuntimeCitation> citations{cite(1), cite(2), cite(3),
                                                cite(4, QStringLiteral("extracted_knowledge"))};
    // A group is rewritten when at least one of its numbers can be linked, and the others stay
    // plain: "[2,9]" links 2 and leaves 9. The outer brackets are escaped so that they show as
    // text and do not form a link with what follows. The label keeps its digits while the address
    // takes the value, so "[01]" shows 01 and points to 1. Before a colon the bracket is escaped
    // without a link, as "[1]: ..." would otherwise be read as a reference definition and vanish
    // from the answer.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"Revenue grew [1].", "Revenue grew \\[[**1**](mvk-cite://1)\\]."},
        {"[1, 2]", "\\[[**1**](mvk-cite://1), [**2**](mvk-cite://2)\\]"},
        {"[2,9]", "\\[[**2**](mvk-cite://2),9\\]"},
        {"[9]", "[9]"},
        {"[4]", "[4]"}, // extracted knowledge is never linked
        {"[01]", "\\[[**01**](mvk-cite://1)\\]"},
        {"[1][2]", "\\[[**1**](mvk-cite://1)\\]\\[[**2**](mvk-cite://2)\\]"},
        {"[1,,2]", "[1,,2]"},
        {"[1 2]", "[1 2]"},
        {"[1234567]", "[1234567]"},
        {"[1](x)", "[1](x)"},
        {"a `[1]` b", "a `[1]` b"},
        {"\\[1]", "\\[1]"},
        {"[see [1]](x)", "[see [1]](x)"},
        {"<https://e.com/[1]>", "<https://e.com/[1]>"},
        {"``x [1]", "``x \\[[**1**](mvk-cite://1)\\]"}, // unclosed run: copied, then rewriting goes on
        {"[1]: Annual report", "\\[1]: Annual report"},
        {"```\n[1]\n```\n[1]", "```\n[1]\n```\n\\[[**1**](mvk-cite://1)\\]"},
        {"```\n[1]", "```\n[1]"}, // unclosed fence
        {"> ```\n[1]\n> ```\n[2]", "> ```\n[1]\n> ```\n\\[[**2**](mvk-cite://2)\\]"},
        {"> ```\n[1]\n```\n[2]", "> ```\n[1]\n```\n\\[[**2**](mvk-cite://2)\\]"},
        {"10) ~~~\n[1]\n~~~", "10) ~~~\n[1]\n~~~"},
        {"1.```\n[1]", "1.```\n\\[[**1**](mvk-cite://1)\\]"}, // no space: no fence
        {"a [1]\r\nb", "a \\[[**1**](mvk-cite://1)\\]\nb"},
        {"a\r\nb", "a\r\nb"}, // no "[": returned as it came
    };
    for (const auto &c : cases)
        EXPECT_EQ(prepareAnswerMarkdown(QString::fromUtf8(c.in), citations), QString::fromUtf8(c.out)) << c.in;
    // Without citations there is nothing to rewrite, so the line endings stay as they came. A text
    // that goes through rewriting comes out with "\n" instead, as the "a [1]\r\nb" case shows.
    EXPECT_EQ(prepareAnswerMarkdown(QStringLiteral("[1]\r\n"), {}), QStringLiteral("[1]\r\n"));
}

TEST(AnswerCitations, ChipsGroupByDocumentFileOrPageAndCollectMarkers)
{
    AgentRuntimeCitation ek = doc(QStringLiteral("d2"), QStringLiteral("Memo.pdf"), 3, 4);
    ek.citationType = QStringLiteral("extracted_knowledge");
    AgentRuntimeCitation capitalWeb = doc(std::nullopt, QStringLiteral("W.pdf"));
    capitalWeb.citationType = QStringLiteral("Web");
    // Ten citations make seven chips, in order of first appearance. Entries 0, 1 and 6 share the
    // trimmed id d1, and entries 8 and 9 share d3. Entry 2 has the same file name as entry 0 but
    // no id, so it is not merged with it. The numbers beside the entries are list positions, which
    // the fallback ids "web:#3" and "citation:4" contain; inserting an entry shifts them.
    const QList<AgentRuntimeCitation> citations{
        doc(QStringLiteral("d1"), QStringLiteral(" Q3.pdf "), 3, 2),  // 0
        doc(QStringLiteral(" d1\n"), std::nullopt, 3, 2),            // 1: same chip
        doc(std::nullopt, QStringLiteral("Q3.pdf"), 7, 5),           // 2: own file chip
        web(std::nullopt),                                            // 3: web:#3
        doc(std::nullopt),                                            // 4: citation:4
        ek,                                                           // 5
        doc(QStringLiteral("d1"), std::nullopt, 3, 5),               // 6
        capitalWeb,                                                   // 7: a document
        doc(QStringLiteral("d3"), QStringLiteral("A"), 3),           // 8
        doc(QStringLiteral("d3"), std::nullopt, std::nullopt),       // 9
    };
    const QList<SourceChip> chips = makeSourceChips(citations);
    ASSERT_EQ(chips.size(), 7);
    EXPECT_EQ(chips[0].id, QStringLiteral("doc:d1"));
    // The three grouped citations carry 2, 2 and 5, and the repeated marker is listed once.
    EXPECT_EQ(chips[0].markers, (QStringList{QStringLiteral("2"), QStringLiteral("5")}));
    EXPECT_EQ(chips[0].title, QStringLiteral("Q3.pdf"));
    // The page is kept because all three citations name page 3; a group whose pages differ has
    // none.
    EXPECT_EQ(chips[0].page, 3);
    EXPECT_EQ(chips[0].citations.size(), 3);
    EXPECT_EQ(chips[1].id, QStringLiteral("file:Q3.pdf"));
    EXPECT_EQ(chips[2].id, QStringLiteral("web:#3"));
    EXPECT_TRUE(chips[2].isWeb);
    EXPECT_EQ(chips[2].title, QStringLiteral("Web source"));
    EXPECT_EQ(chips[3].id, QStringLiteral("citation:4"));
    EXPECT_EQ(chips[3].title, QStringLiteral("Source"));
    EXPECT_TRUE(chips[3].markers.isEmpty());
    // The prefix keeps an extracted knowledge number apart from an ordinary marker with the same
    // number.
    EXPECT_EQ(chips[4].markers, QStringList{QStringLiteral("EK:4")});
    EXPECT_EQ(chips[5].id, QStringLiteral("file:W.pdf"));
    EXPECT_FALSE(chips[5].isWeb);
    EXPECT_EQ(chips[6].page, std::nullopt); // pages 3 and none
    EXPECT_TRUE(makeSourceChips({}).isEmpty());
}

TEST(AnswerCitations, WebTitlesAndHostLines)
{
    const struct
    {
        const char *url;
        const char *title;
        const char *chipTitle;
        std::optional<QString> hostLine;
    } cases[] = {
        {"https://vertexaisearch.cloud.google.com/x", "", "Web source", std::nullopt},
        {"https://WWW.Example.com/a", " ", "www.example.com", std::nullopt},
        {"https://www.example.com/a", "Example.com", "Example.com", std::nullopt},
        {"https://www.example.com/a", "Market note", "Market note", QStringLiteral("www.example.com")},
        {"ftp://example.com/a", "", "Web source", std::nullopt},
    };
    for (const auto &c : cases) {
        const AgentRuntimeCitation w = web(QString::fromUtf8(c.url), QString::fromUtf8(c.title));
        EXPECT_EQ(makeSourceChips({w}).first().title, QString::fromUtf8(c.chipTitle)) << c.url;
        EXPECT_EQ(displayHost(w), c.hostLine) << c.url << " " << c.title;
    }
}

TEST(AnswerCitations, LinkRoutingAndSelection)
{
    using K = AnswerLinkRoute::Kind;
    // An mvk-cite address is a citation link even when its number can't be read. It then carries
    // no number and is not passed to the browser. The twenty-digit case exceeds qint64 and must
    // give no number instead of a wrapped one. Apart from that scheme, http and https go to the
    // browser, and the other addresses here are discarded.
    const struct
    {
        const char *address;
        AnswerLinkRoute route;
    } cases[] = {
        {"mvk-cite://3", {K::citation, 3}},
        {"MVK-Cite://3", {K::citation, 3}},
        {"mvk-cite://+12", {K::citation, 12}},
        {"mvk-cite://x", {K::citation, std::nullopt}},
        {"mvk-cite://", {K::citation, std::nullopt}},
        {"mvk-cite://99999999999999999999", {K::citation, std::nullopt}},
        {"https://example.com", {K::browser, std::nullopt}},
        {"HTTP://example.com", {K::browser, std::nullopt}},
        {"mailto:a@example.com", {K::discard, std::nullopt}},
        {"example.com/page", {K::discard, std::nullopt}},
        {"", {K::discard, std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(handleAnswerLink(QString::fromUtf8(c.address)), c.route) << c.address;

    const AgentRuntimeCitation a = doc(QStringLiteral("d"), std::nullopt, std::nullopt, 2);
    AgentRuntimeCitation b = web(QStringLiteral("https://e.com"));
    b.number = 2;
    const AgentRuntimeCitation ek = cite(4, QStringLiteral("extracted_knowledge"));
    // Several citations may share a number; all of them come back, in list order.
    EXPECT_EQ(citationsForNumber(2, {a, ek, b}), (QList<AgentRuntimeCitation>{a, b}));
    // Number 4 belongs to extracted knowledge alone and selects nothing, just as its marker is
    // never turned into a link.
    EXPECT_TRUE(citationsForNumber(4, {a, ek, b}).isEmpty());
}

TEST(AnswerCitations, DetailPartsAndPlainExcerpts)
{
    // Parts are trimmed and blank ones left out. A section that repeats the page label, ignoring
    // case, is dropped, so "page 12" is not shown beside "Page 12".
    EXPECT_EQ(sourceDetailParts(QStringLiteral("Page 12"), QStringLiteral(" Risk factors ")),
              (QStringList{QStringLiteral("Page 12"), QStringLiteral("Risk factors")}));
    EXPECT_EQ(sourceDetailParts(QStringLiteral("Page 12"), QStringLiteral("page 12")),
              QStringList{QStringLiteral("Page 12")});
    EXPECT_EQ(sourceDetailParts(std::nullopt, QStringLiteral("S")), QStringList{QStringLiteral("S")});
    EXPECT_TRUE(sourceDetailParts(QStringLiteral(" "), std::nullopt).isEmpty());

    // Inline markup is removed, but line starts that look like headings, lists or quotes are kept,
    // as are runs of spaces and blank lines. An unclosed "**" has nothing to pair with and stays
    // as text.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"Revenue *grew* by [10%](https://e.com) in `Q3`", "Revenue grew by 10% in Q3"},
        {"# Not a heading", "# Not a heading"},
        {"- not a list\n1. nor this\n> nor a quote", "- not a list\n1. nor this\n> nor a quote"},
        {"  two  spaces  stay \n\n  ", "  two  spaces  stay \n\n  "},
        {"_under_ and **bold", "under and **bold"},
        {"   ", "   "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plainExcerptText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
} // namespace mvk

namespace mvk {
namespace {

TEST(AnswerMarkdownPreparer, PreparingAStreamedTextEqualsPreparingItAfresh)
{
    const QList<AgentRuntimeCitation> citations{cite(1), cite(2), cite(3)};
    // The texts are full of constructs whose meaning changes as more characters arrive. "[1]" is a
    // marker until "(x)" makes it a link, and a backtick is plain text until its partner comes. In
    // the second text the shorter "~~~" can't close the "~~~~" fence, so the [2] after it is still
    // code.
    const QString texts[] = {
        QStringLiteral("Revenue [1] grew `code [2]` and ``more [3]`` end [1, 2].\n"
                       "A link [see [1]](https://e.com/(x)) and <https://e.com/[2]> then \\[3] and [3]\n"
                       "\n"
                       "```\n[1] in a fence\n```\n"
                       "> ```\ninside [2]\n> ```\n"
                       "[1]: a definition\n"
                       "Unclosed `tick [1] and a late one` [2].\n"
                       "- item [3]\r\n- item [1,,2] [1 2] [07] [1](x)\n"),
        QStringLiteral("`a\n\nb [1]\nc` [2] [3]\n~~~~\n[1]\n~~~\n[2]\n~~~~\n[3]"),
    };
    for (const QString &text : texts) {
        // Lives through all prefixes of one text, so state carried over from earlier calls is what
        // gets tested against a preparer without any.
        AnswerMarkdownPreparer streamed;
        // Runs from the empty text to the full one and cuts at each position, including inside a
        // marker, a fence and a "\r\n" pair.
        for (qsizetype n = 0; n <= text.size(); ++n) {
            const QString prefix = text.first(n);
            ASSERT_EQ(streamed.prepare(prefix, citations).toStdString(),
                      AnswerMarkdownPreparer().prepare(prefix, citations).toStdString())
                << "after " << n << " characters";
        }
        // An edit before the end starts afresh.
        const QString edited = QStringLiteral("X") + text;
        EXPECT_EQ(streamed.prepare(edited, citations), AnswerMarkdownPreparer().prepare(edited, citations));
    }
    // The last line loses its only "[": the text comes back as it came, "\r\n" included.
    AnswerMarkdownPreparer streamed;
    // The result is ignored; the call just leaves the preparer holding a text that contains a "[".
    // The next text has none, so line endings already converted for the earlier text must not show
    // up in the result.
    streamed.prepare(QStringLiteral("a\r\nb\n[1"), citations);
    EXPECT_EQ(streamed.prepare(QStringLiteral("a\r\nb\nc"), citations), QStringLiteral("a\r\nb\nc"));
}

} // namespace
} // namespace mvk
