/*
 * Shows one answer and keeps it current while its text grows. setAnswer only stores the new text
 * and starts a single-shot timer; render later passes the stored text through the preparer to the
 * renderer, so several updates within one frame cost one pass. A followed link comes back through
 * followLink, which looks its number up in the same citations that were rendered.
 */
#include "MarviskMac/Answers/AnswerMarkdownView.h"

#include "MarviskMac/Answers/AnswerCitations.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QDesktopServices>

namespace mvk {

AnswerMarkdownView::AnswerMarkdownView(const QString &text, const QList<AgentRuntimeCitation> &citations,
                                       OpenSource onOpenSource, QWidget *parent)
    : MarkdownTextView(parent), m_text(text), m_citations(citations), m_onOpenSource(std::move(onOpenSource)),
      m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      m_renderer(document(), MarkdownStyle::answer())
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, &AnswerMarkdownView::render);
    connect(this, &MarkdownTextView::linkActivated, this, &AnswerMarkdownView::followLink);
    setMeasuringContent([this](QTextDocument *fresh) { m_renderer.renderCopy(fresh); });
    connect(&MacTheme::instance(), &MacTheme::changed, this, [this] {
        m_renderer.setStyle(MarkdownStyle::answer());
        render();
    });
    render();
}

void AnswerMarkdownView::setAnswer(const QString &text, const QList<AgentRuntimeCitation> &citations)
{
    if (text == m_text && citations == m_citations)
        return;
    if (citations != m_citations) {
        m_citations = citations;
        m_citationsChanged = true;
    }
    m_text = text;
    // A running timer is left alone: restarting it on each update would let a fast stream keep
    // postponing the render.
    if (!m_frame.isActive())
        m_frame.start();
}

void AnswerMarkdownView::flush()
{
    // Without a pending frame the document already shows the latest text, so nothing is done.
    if (m_frame.isActive()) {
        m_frame.stop();
        render();
    }
}

void AnswerMarkdownView::render()
{
    // The flag stays set until a render consumes it, so a citation change followed by text-only
    // updates in the same frame still discards the preparer's state.
    if (m_citationsChanged)
        m_preparer = AnswerMarkdownPreparer();
    const QString &prepared = m_preparer.prepare(m_text, m_citations);
    if (std::exchange(m_citationsChanged, false))
        m_renderer.renderAfresh(prepared);
    else
        m_renderer.render(prepared, m_preparer.unchangedPrefix());
}

void AnswerMarkdownView::followLink(const QString &address)
{
    const AnswerLinkRoute route = AnswerCitations::handleAnswerLink(address);
    switch (route.kind) {
    case AnswerLinkRoute::Kind::citation:
        if (route.number) {
            // A number that matches no citation yields an empty list, and the click then does
            // nothing.
            const auto selected = AnswerCitations::citationsForNumber(*route.number, m_citations);
            if (!selected.isEmpty() && m_onOpenSource)
                m_onOpenSource(SourceSelection{selected});
        }
        return;
    case AnswerLinkRoute::Kind::browser:
        if (m_openURL)
            m_openURL(QUrl(address));
        return;
    case AnswerLinkRoute::Kind::discard:
        return;
    }
}

} // namespace mvk
