// The answer's Markdown road: citation markers to links (afresh and streamed in pieces,
// which must agree), the links routed, and the result rendered into a document, again
// both afresh and grown piece by piece.
#include "fuzz/FuzzSupport.h"

#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Answers/AnswerMarkdownPreparer.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

MVK_FUZZ_INIT_APPLICATION

using namespace mvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // A view renders at most once a frame, re-rendering the open block each time: a long text
    // grows here in at most about 256 steps, not one per few characters.
    const qsizetype step = std::max<qsizetype>(1 + data[0] % 29, qsizetype(size / 256) + 1);
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));

    QList<AgentRuntimeCitation> citations;
    for (int n = 1; n <= 4; ++n) {
        AgentRuntimeCitation citation;
        citation.number = n;
        citations.append(citation);
    }
    const QString prepared = AnswerCitations::prepareAnswerMarkdown(text, citations);
    AnswerMarkdownPreparer preparer;
    QString streamed;
    for (qsizetype end = step; end < text.size() + step; end += step)
        streamed = preparer.prepare(text.left(end), citations);
    fuzz::require(streamed == prepared || text.isEmpty());

    static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]*)\\)"));
    for (auto match = link.globalMatch(prepared); match.hasNext();) {
        const QString address = match.next().captured(1);
        (void)AnswerCitations::handleAnswerLink(address);
        (void)AnswerCitations::citationNumber(address);
    }
    (void)AnswerCitations::handleAnswerLink(text.left(200));
    (void)AnswerCitations::plainExcerptText(text);

    QTextDocument fresh;
    MarkdownRenderer(&fresh, MarkdownStyle::answer()).render(prepared);
    QTextDocument grown;
    MarkdownRenderer renderer(&grown, MarkdownStyle::answer());
    for (qsizetype end = step; end < prepared.size() + step; end += step)
        renderer.render(prepared.left(end));
    fuzz::require(grown.toHtml() == fresh.toHtml());
    return 0;
}
