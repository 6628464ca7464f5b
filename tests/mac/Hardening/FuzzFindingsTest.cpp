// Inputs the fuzz targets (fuzz/) found that broke a promise, kept as cases of the normal
// suite: each row is the bytes and what must hold for them.
#include "MarviskMac/Markdown/MarkdownRenderer.h"
#include "standin/HttpRequestReader.h"

#include "support/DocumentText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace mvk {
namespace {

// Rendering each text of `steps` in turn, as deltas of a stream arrive, ends in the
// document a fresh render of the last one gives.
void expectStepsEqualFresh(const QStringList &steps)
{
    QTextDocument fresh;
    MarkdownRenderer(&fresh, MarkdownStyle::answer()).render(steps.last());
    QTextDocument streamed;
    MarkdownRenderer renderer(&streamed, MarkdownStyle::answer());
    for (const QString &step : steps)
        renderer.render(step);
    EXPECT_EQ(test::documentText(streamed), test::documentText(fresh));
}

// Rendering a text as it grows, one character at a time, ends in the document a fresh
// render of the whole text gives.
void expectGrownEqualsFresh(const QString &text)
{
    QStringList steps;
    for (qsizetype n = 1; n <= text.size(); ++n)
        steps.append(text.first(n));
    expectStepsEqualFresh(steps);
}

TEST(FuzzFindings, MarkdownGrownByCharactersEqualsAFreshRender)
{
    const QStringList texts = {
        // A paragraph line became a table's header row for one character, then went back:
        // the paragraph before it was written twice.
        QStringLiteral("|\nx\n|--"),
        QStringLiteral("| a | 0. one\n   2. b two\n| a |\n|-"),
        // An empty block quote gave the heading before it the quote's bottom margin, which
        // the heading kept once the quote had text.
        QStringLiteral("#\n> a"),
        // A link reference defined after a block that uses it (here inside a quote, or
        // after a finished paragraph) makes that block's text a link.
        QStringLiteral("[x]\n>[x]:t"),
        QStringLiteral("[y]\n\nfoo\n\n[y]: t\n\nbar [y]"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        expectGrownEqualsFresh(text);
    }
}

// Deltas of several characters at once.
TEST(FuzzFindings, MarkdownGrownInStepsEqualsAFreshRender)
{
    const QList<QStringList> streams = {
        // A quoted code block and an indented one: the empty block between their frames
        // lost the quote's bottom margin when the second one grew.
        {QStringLiteral(">     foo\n    b"), QStringLiteral(">     foo\n    bar\n")},
    };
    for (const QStringList &steps : streams) {
        SCOPED_TRACE(steps.join(QStringLiteral(" | ")).toStdString());
        expectStepsEqualFresh(steps);
    }
}

// A table's last row that turns into the next block ("1" becoming the empty list item "1.")
// leaves the table; a table whose header row was a paragraph's last line starts at that
// line, not at the paragraph's first.
TEST(FuzzFindings, MarkdownTablesGrownByCharactersEqualAFreshRender)
{
    for (const QString &text : {QStringLiteral("t\n|-\n1."), QStringLiteral("Intro line\nMetric | FY23\n|--|--|\n| a | 1 |\n")}) {
        SCOPED_TRACE(text.toStdString());
        expectGrownEqualsFresh(text);
    }
}

// The stand-in's request reader fed as the fuzz target feeds it: the first byte sets the size
// of the pieces the rest arrives in. Each input must end refused with the status given.
TEST(FuzzFindings, RequestReaderRefusesWithItsStatus)
{
    using Reader = standin::HttpRequestReader;
    const struct {
        QByteArray input;
        int status;
    } cases[] = {
        // A chunk size near the largest 64-bit number overflowed the body limit's sum, so
        // the check passed and every later byte was kept.
        {QByteArrayLiteral("PT a HTTP/1.\nTransfer-Encoding:chunked\n\n1\n\r\n7fffffffffffffff\n"), 413},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const qsizetype piece = 1 + uchar(c.input[0]) % 61;
        const QByteArrayView rest = QByteArrayView(c.input).sliced(1);
        Reader reader;
        QByteArray buffer;
        Reader::Status status = Reader::Status::NeedMore;
        for (qsizetype at = 0; at < rest.size() && status != Reader::Status::Malformed; at += piece) {
            buffer.append(rest.sliced(at, std::min(piece, rest.size() - at)));
            status = reader.read(buffer);
        }
        EXPECT_EQ(status, Reader::Status::Malformed);
        EXPECT_EQ(reader.errorStatus(), c.status);
    }
}

} // namespace
} // namespace mvk
