// The answer's Markdown road: citation markers to links (afresh and streamed in pieces,
// which must agree), the links routed, and the result rendered into a document, again
// both afresh and grown piece by piece; then streamed into an answer view as the pane
// shows it, each grown state's height asked at the view's width and at two others, as a
// layout asks them, and the view laid out at one of those, where it must be as tall as
// was answered.
#include "fuzz/FuzzSupport.h"

#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Answers/AnswerMarkdownPreparer.h"
#include "MarviskMac/Answers/AnswerMarkdownView.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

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

    // The states a server sending one token a piece streams: the text up to the end of each
    // word. Every width measured apart lays the whole text out again: a long text is
    // measured at about 32 of them.
    QList<qsizetype> ends;
    for (qsizetype at = 1; at < text.size(); ++at)
        if (text[at].isSpace() && !text[at - 1].isSpace())
            ends.append(at);
    ends.append(text.size());
    const qsizetype every = ends.size() / 32 + 1;
    const int widths[] = {1 + data[0] % 61, 180 + data[0] % 97, 420 + data[0] % 311};
    const auto heightOf = [](const QTextDocument *document) { return int(std::ceil(document->size().height())); };
    // One shown window for the whole run (showing one costs more than the rest of a run); a
    // static made after the application's goes before it at exit.
    static QWidget window;
    if (!window.isVisible()) {
        window.resize(800, 600);
        window.show();
    }
    AnswerMarkdownView view(QString(), citations, {}, &window);
    view.setGeometry(0, 0, widths[0], 100);
    view.show();
    int turn = 0;
    for (qsizetype i = 0; i < ends.size(); ++i) {
        if (i % every != 0 && i != ends.size() - 1)
            continue;
        view.setAnswer(text.left(ends[i]), citations);
        view.flush();
        const int own = widths[turn % 3];
        const int next = widths[(turn + 1) % 3];
        (void)view.sizeHint();
        (void)view.minimumSizeHint();
        fuzz::require(view.heightForWidth(own) == heightOf(view.document()));
        const int measured = view.heightForWidth(next);
        (void)view.heightForWidth(widths[(turn + 2) % 3]);
        view.resize(next, view.height());
        fuzz::require(heightOf(view.document()) == measured);
        ++turn;
    }
    return 0;
}
