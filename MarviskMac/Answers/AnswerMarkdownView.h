#pragma once
// One answer of the deal team as formatted Markdown: citation markers become bold links
// that open the cited sources, http(s) links open in the browser, other links do nothing.
// A growing answer re-renders at most once per frame, and only its open tail.
#include "MarviskMac/Answers/AnswerMarkdownPreparer.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"
#include "MarviskMac/Markdown/MarkdownTextView.h"
#include "MarviskMac/Shell/SourceSelection.h"

#include <QTimer>
#include <QUrl>

#include <functional>

namespace mvk {

class AnswerMarkdownView : public MarkdownTextView
{
    Q_OBJECT
public:
    using OpenSource = std::function<void(const SourceSelection &)>;
    using OpenURL = std::function<void(const QUrl &)>;

    AnswerMarkdownView(const QString &text, const QList<AgentRuntimeCitation> &citations, OpenSource onOpenSource,
                       QWidget *parent = nullptr);

    // New text for the answer; rendered on the next frame (or by `flush`). A change of
    // citations renders afresh.
    void setAnswer(const QString &text, const QList<AgentRuntimeCitation> &citations);
    void flush();
    const QString &text() const { return m_text; }

    // Where browser links go (the desktop's default browser unless replaced).
    void setOpenURL(OpenURL open) { m_openURL = std::move(open); }
    // Acts on one followed link address, as a click on it does.
    void followLink(const QString &address);

    MarkdownRenderer &renderer() { return m_renderer; }

private:
    void render();

    QString m_text;
    QList<AgentRuntimeCitation> m_citations;
    bool m_citationsChanged = false;
    OpenSource m_onOpenSource;
    OpenURL m_openURL;
    AnswerMarkdownPreparer m_preparer;
    MarkdownRenderer m_renderer;
    QTimer m_frame;
};

} // namespace mvk
