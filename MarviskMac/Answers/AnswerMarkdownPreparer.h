#pragma once
// Turns an answer's citation markers into "mvk-cite" links (AnswerCitations'
// prepareAnswerMarkdown). Kept by a view whose answer streams in: it remembers how far the
// last text was final (its complete lines, and within the block being written every
// decision that did not look past them), so preparing the grown text costs about the new
// part; the result always equals preparing the whole text afresh.
#include "MarviskKit/Records/AgentRuntimeCitation.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace mvk {

class AnswerMarkdownPreparer
{
public:
    // The prepared text, valid until the next call. Holding a copy of it makes the next call
    // copy the whole prepared text: streaming callers read it through the reference.
    const QString &prepare(const QString &text, const QList<AgentRuntimeCitation> &citations);
    // How many leading characters of the last result are known to equal the result before.
    qsizetype unchangedPrefix() const { return m_unchanged; }

    // A fence being read: its character, run length and the block quotes in front of it.
    struct Fence
    {
        QChar character;
        qsizetype length = 0;
        int quotes = 0;
    };

private:
    // The state of the line pass at the start of a line.
    struct State
    {
        qsizetype lineStart = 0;
        qsizetype outSize = 0; // the blocks written so far, joined, are m_out's first outSize characters
        bool anyBlock = false; // they hold a block (the next one follows a line break)
        std::optional<Fence> fence;
        qsizetype pendingStart = -1; // the first line of the block being gathered
        // Within that block: the inline pass may resume here, its output so far being the
        // scanOutSize characters after the blocks written (and their line break).
        qsizetype scanFrom = -1;
        qsizetype scanOutSize = 0;
        bool bracketBefore = false; // the text before lineStart holds a "["
    };

    void run(const QString &text, State state);
    // Returns `text` itself (no marker to link): nothing is left to resume from.
    const QString &unprepared(const QString &text);

    QSet<qint64> m_linkable;
    QString m_text;
    QString m_out; // the last result; grown in place while the text streams
    std::optional<State> m_cache; // at the start of m_text's last line
    qsizetype m_unchanged = 0;
};

} // namespace mvk
