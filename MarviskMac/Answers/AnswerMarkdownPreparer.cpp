#include "MarviskMac/Answers/AnswerMarkdownPreparer.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace mvk {

namespace {

using Fence = AnswerMarkdownPreparer::Fence;

// The scanners below note in `reach` one past the furthest index they read; having to read
// at the block's end counts as reading index size(). A decision whose reach stays within
// the final part of a streamed text cannot change as the text grows.
void touch(qsizetype &reach, qsizetype index)
{
    reach = std::max(reach, index + 1);
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The scans of one block. Each answer depends only on the position asked about, so it is
// kept: a block of many unclosed openers ("[[[[", runs of backticks of growing length) is
// read about once instead of once per opener.
class BlockScanner
{
public:
    explicit BlockScanner(QStringView s) : m_s(s) {}

    QStringView text() const { return m_s; }

    // End (exclusive) of the code span opened by the backtick run at `i`; when no closing
    // run of the same length follows, the negative of (end of the opening run + 1).
    qsizetype codeSpanEnd(qsizetype i, qsizetype &reach)
    {
        qsizetype n = 0;
        while (i + n < m_s.size() && m_s[i + n] == u'`')
            ++n;
        touch(reach, i + n);
        // The closing run is the first run of exactly n backticks after the opening one;
        // reading up to it touched nothing further than its end.
        const qsizetype start = closingRun(n, i + n);
        if (start >= 0) {
            touch(reach, start + n);
            return start + n;
        }
        touch(reach, m_s.size());
        return -(i + n) - 1;
    }

    // The closing character met at depth one of a bracketed run from the `open` at `i`
    // (skipping escapes and code spans), or -1.
    qsizetype matchingClose(qsizetype i, QChar open, QChar close, qsizetype &reach)
    {
        QHash<qsizetype, Match> &known = open == u'[' ? m_brackets : m_parens;
        if (const auto it = known.constFind(i); it != known.cend()) {
            reach = std::max(reach, it->reach);
            return it->close;
        }
        // The openers not yet closed, each with how far reading its run went so far.
        struct Open
        {
            qsizetype at;
            qsizetype reach;
        };
        QList<Open> opens{{i, 0}};
        auto note = [&](qsizetype r) { opens.back().reach = std::max(opens.back().reach, r); };
        qsizetype j = i + 1;
        while (j < m_s.size()) {
            const QChar ch = m_s[j];
            if (ch == u'\\') {
                note(j + 2);
                j += 2;
            } else if (ch == u'`') {
                qsizetype r = 0;
                const qsizetype end = codeSpanEnd(j, r);
                note(r);
                j = end >= 0 ? end : -end - 1;
            } else if (ch == open) {
                if (const auto it = known.constFind(j); it != known.cend()) {
                    // An opener inside that never closes leaves every one around it open.
                    if (it->close < 0)
                        break;
                    note(it->reach);
                    j = it->close + 1;
                } else {
                    opens.append({j, 0});
                    ++j;
                }
            } else if (ch == close) {
                const Open done{opens.last().at, std::max(opens.last().reach, j + 1)};
                opens.removeLast();
                known.insert(done.at, {j, done.reach});
                if (opens.isEmpty()) {
                    reach = std::max(reach, done.reach);
                    return j;
                }
                note(done.reach);
                ++j;
            } else {
                ++j;
            }
        }
        for (const Open &o : opens)
            known.insert(o.at, {-1, m_s.size() + 1});
        touch(reach, m_s.size());
        return -1;
    }

    // The first "]" at or after `from`, or -1.
    qsizetype nextClosingBracket(qsizetype from)
    {
        if (m_closeFrom < 0 || from < m_closeFrom || (m_close >= 0 && from > m_close)) {
            m_closeFrom = from;
            m_close = m_s.indexOf(u']', from);
        }
        return m_close;
    }

private:
    struct Match
    {
        qsizetype close;
        qsizetype reach;
    };

    // Start of the first run of exactly `length` backticks starting at or after `from`
    // (which is not inside a run), or -1. Runs are indexed once, as far as asked.
    qsizetype closingRun(qsizetype length, qsizetype from)
    {
        if (m_runsFrom < 0 || from < m_runsFrom) {
            m_runsFrom = from;
            m_scanned = from;
            m_runs.clear();
        }
        QList<qsizetype> &starts = m_runs[length];
        const auto found = std::lower_bound(starts.cbegin(), starts.cend(), from);
        if (found != starts.cend())
            return *found;
        while (m_scanned < m_s.size()) {
            const qsizetype j = m_s.indexOf(u'`', m_scanned);
            if (j < 0) {
                m_scanned = m_s.size();
                break;
            }
            qsizetype run = 0;
            while (j + run < m_s.size() && m_s[j + run] == u'`')
                ++run;
            m_scanned = j + run;
            m_runs[run].append(j);
            if (run == length && j >= from)
                return j;
        }
        return -1;
    }

    QStringView m_s;
    QHash<qsizetype, Match> m_brackets;
    QHash<qsizetype, Match> m_parens;
    qsizetype m_closeFrom = -1;
    qsizetype m_close = -1;
    qsizetype m_runsFrom = -1;
    qsizetype m_scanned = 0;
    QHash<qsizetype, QList<qsizetype>> m_runs; // starts of the runs read, by length
};

// End (exclusive) of "<…>" starting at i, or -1.
qsizetype angleSpanEnd(QStringView s, qsizetype i, qsizetype &reach)
{
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        const QChar ch = s[j];
        if (ch == u'>' || ch == u' ' || ch == u'\n' || ch == u'<')
            touch(reach, j);
        if (ch == u'>')
            return j > i + 1 ? j + 1 : -1;
        if (ch == u' ' || ch == u'\n' || ch == u'<')
            return -1;
    }
    touch(reach, s.size());
    return -1;
}

// End (exclusive) of an inline link "[text](destination)" at i, or -1.
qsizetype inlineLinkEnd(BlockScanner &scan, qsizetype i, qsizetype &reach)
{
    const QStringView s = scan.text();
    const qsizetype close = scan.matchingClose(i, u'[', u']', reach);
    if (close < 0)
        return -1;
    touch(reach, close + 1);
    if (close + 1 >= s.size() || s[close + 1] != u'(')
        return -1;
    const qsizetype paren = scan.matchingClose(close + 1, u'(', u')', reach);
    return paren < 0 ? -1 : paren + 1;
}

// The replacement of a citation marker at i, and the index after its "]".
std::optional<std::pair<QString, qsizetype>> linkCitationMarkers(BlockScanner &scan, qsizetype i,
                                                                 const QSet<qint64> &linkable, qsizetype &reach)
{
    const QStringView s = scan.text();
    const qsizetype close = scan.nextClosingBracket(i + 1);
    if (close < 0) {
        touch(reach, s.size());
        return std::nullopt;
    }
    touch(reach, close + 1); // the character after "]" decides too
    if (close == i + 1)
        return std::nullopt;
    const QStringView content = s.sliced(i + 1, close - i - 1);
    for (QChar ch : content)
        if (!isAsciiDigit(ch) && ch != u',' && ch != u' ')
            return std::nullopt;
    if (close + 1 < s.size() && s[close + 1] == u'(')
        return std::nullopt;
    QStringList pieces;
    bool linked = false;
    for (QStringView piece : content.split(u',')) {
        qsizetype lead = 0;
        while (lead < piece.size() && piece[lead] == u' ')
            ++lead;
        qsizetype trail = piece.size();
        while (trail > lead && piece[trail - 1] == u' ')
            --trail;
        const QStringView digits = piece.sliced(lead, trail - lead);
        if (digits.isEmpty() || digits.size() > 6 || digits.contains(u' '))
            return std::nullopt;
        const qint64 number = digits.toLongLong();
        if (linkable.contains(number)) {
            linked = true;
            pieces.append(piece.first(lead).toString() + QStringLiteral("[**") + digits.toString()
                          + QStringLiteral("**](mvk-cite://") + QString::number(number) + QLatin1Char(')')
                          + piece.sliced(trail).toString());
        } else {
            pieces.append(piece.toString());
        }
    }
    if (!linked)
        return std::nullopt;
    return std::make_pair(QStringLiteral("\\[") + pieces.join(QLatin1Char(',')) + QStringLiteral("\\]"), close + 1);
}

// The inline pass over block `s` from `i`, appending to `out`. `limit` is where the final
// part of a streamed text ends (relative to the block): the first decision that reads at or
// past it sets `checkpoint` (its position) and `checkpointOut` (the output before it).
void rewriteInline(QStringView s, qsizetype i, QString &out, const QSet<qint64> &linkable, qsizetype limit,
                   qsizetype &checkpoint, qsizetype &checkpointOut)
{
    checkpoint = -1;
    BlockScanner scan(s);
    auto decided = [&](qsizetype at, qsizetype reach, qsizetype outBefore) {
        if (checkpoint < 0 && reach > limit) {
            checkpoint = at;
            checkpointOut = outBefore;
        }
    };
    while (i < s.size()) {
        const QChar ch = s[i];
        const qsizetype before = out.size();
        qsizetype reach = i + 1;
        if (ch == u'\\') {
            touch(reach, i + 1);
            const qsizetype n = std::min<qsizetype>(2, s.size() - i);
            out.append(s.sliced(i, n));
            decided(i, reach, before);
            i += n;
        } else if (ch == u'`') {
            qsizetype end = scan.codeSpanEnd(i, reach);
            if (end < 0)
                end = -end - 1;
            out.append(s.sliced(i, end - i));
            decided(i, reach, before);
            i = end;
        } else if (ch == u'<') {
            const qsizetype end = angleSpanEnd(s, i, reach);
            const qsizetype next = end > 0 ? end : i + 1;
            out.append(s.sliced(i, next - i));
            decided(i, reach, before);
            i = next;
        } else if (ch == u'[') {
            if (auto marker = linkCitationMarkers(scan, i, linkable, reach)) {
                out.append(marker->first);
                decided(i, reach, before);
                i = marker->second;
            } else if (const qsizetype end = inlineLinkEnd(scan, i, reach); end > 0) {
                out.append(s.sliced(i, end - i));
                decided(i, reach, before);
                i = end;
            } else {
                out.append(ch);
                decided(i, reach, before);
                ++i;
            }
        } else {
            // Plain characters up to the next special one, in one go.
            qsizetype j = i + 1;
            while (j < s.size()) {
                const char16_t c = s[j].unicode();
                if (c == '\\' || c == '`' || c == '<' || c == '[')
                    break;
                ++j;
            }
            out.append(s.sliced(i, j - i));
            decided(i, j, before);
            i = j;
        }
    }
    if (checkpoint < 0) {
        checkpoint = s.size();
        checkpointOut = out.size();
    }
}

std::optional<Fence> openingFence(QStringView rest)
{
    qsizetype i = 0;
    int quotes = 0;
    for (;;) {
        while (i < rest.size() && rest[i] == u' ')
            ++i;
        if (i < rest.size() && (rest[i] == u'`' || rest[i] == u'~')) {
            const QChar fc = rest[i];
            qsizetype n = 0;
            while (i + n < rest.size() && rest[i + n] == fc)
                ++n;
            if (n >= 3) {
                if (fc == u'`' && rest.sliced(i + n).contains(u'`'))
                    return std::nullopt;
                return Fence{fc, n, quotes};
            }
        }
        if (i >= rest.size())
            return std::nullopt;
        const QChar c = rest[i];
        if (c == u'>') {
            ++quotes;
            ++i;
        } else if (c == u'-' || c == u'*' || c == u'+') {
            if (i + 1 >= rest.size() || rest[i + 1] != u' ')
                return std::nullopt;
            ++i;
        } else if (isAsciiDigit(c)) {
            qsizetype n = 0;
            while (i + n < rest.size() && isAsciiDigit(rest[i + n]))
                ++n;
            if (n > 9 || i + n + 1 >= rest.size() || (rest[i + n] != u'.' && rest[i + n] != u')')
                || rest[i + n + 1] != u' ')
                return std::nullopt;
            i += n + 1;
        } else {
            return std::nullopt;
        }
    }
}

bool closesFence(QStringView rest, const Fence &fence)
{
    qsizetype i = 0;
    for (int q = 0; q < fence.quotes; ++q) {
        qsizetype j = i;
        while (j < rest.size() && rest[j] == u' ')
            ++j;
        if (j < rest.size() && rest[j] == u'>')
            i = j + 1;
        else
            break;
    }
    while (i < rest.size() && rest[i] == u' ')
        ++i;
    qsizetype n = 0;
    while (i + n < rest.size() && rest[i + n] == fence.character)
        ++n;
    if (n < 3 || n < fence.length)
        return false;
    for (qsizetype j = i + n; j < rest.size(); ++j)
        if (rest[j] != u' ' && rest[j] != u'\t')
            return false;
    return true;
}

bool isLinkReferenceDefinition(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    if (i > 3 || i >= line.size() || line[i] != u'[')
        return false;
    const qsizetype close = line.indexOf(u']', i + 1);
    if (close < 0 || close == i + 1)
        return false;
    if (line.sliced(i + 1, close - i - 1).contains(u'['))
        return false;
    return close + 1 < line.size() && line[close + 1] == u':';
}

QSet<qint64> linkableNumbers(const QList<AgentRuntimeCitation> &citations)
{
    QSet<qint64> numbers;
    for (const auto &c : citations)
        if (c.number && c.citationType != QLatin1String("extracted_knowledge"))
            numbers.insert(*c.number);
    return numbers;
}

} // namespace

const QString &AnswerMarkdownPreparer::unprepared(const QString &text)
{
    m_cache.reset();
    m_text.clear();
    m_out = text;
    return m_out;
}

const QString &AnswerMarkdownPreparer::prepare(const QString &text, const QList<AgentRuntimeCitation> &citations)
{
    m_unchanged = 0;
    QSet<qint64> linkable = linkableNumbers(citations);
    if (linkable.isEmpty())
        return unprepared(text);
    // Resume at the last text's last line when everything before it is unchanged (then the
    // unchanged part held a "[" and no line break made of "\r\n").
    const bool resumes = m_cache && linkable == m_linkable && text.size() >= m_cache->lineStart
        && QStringView(text).first(m_cache->lineStart) == QStringView(m_text).first(m_cache->lineStart);
    const QStringView tail = QStringView(text).sliced(resumes ? m_cache->lineStart : 0);
    if (resumes ? !m_cache->bracketBefore && !tail.contains(u'[') : !text.contains(u'['))
        return unprepared(text);
    QString normalized = text;
    if (tail.contains(u'\r'))
        normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    State start;
    if (resumes && normalized.size() >= m_cache->lineStart) {
        start = *m_cache;
        // The blocks written before, and the resumed part of the block being written.
        m_unchanged = start.outSize;
        if (start.pendingStart >= 0 && start.scanFrom >= 0)
            m_unchanged += (start.anyBlock ? 1 : 0) + start.scanOutSize;
    }
    m_linkable = std::move(linkable);
    m_text = normalized;
    run(normalized, std::move(start));
    return m_out;
}

void AnswerMarkdownPreparer::run(const QString &text, State state)
{
    const QStringView all(text);
    const qsizetype lastLineStart = text.lastIndexOf(u'\n') + 1;
    m_cache.reset();
    // The output before the resumed line, and the resumed part of the block being written,
    // stay where they are (the buffer is not shared while the caller only reads it through
    // the reference, so this neither copies nor frees).
    const bool resumesScan = state.pendingStart >= 0 && state.scanFrom >= 0;
    m_out.truncate(state.outSize + (resumesScan ? (state.anyBlock ? 1 : 0) + state.scanOutSize : 0));

    auto appendBlock = [&](QStringView block) {
        if (state.anyBlock)
            m_out.append(u'\n');
        state.anyBlock = true;
        m_out.append(block);
        state.outSize = m_out.size();
    };
    // Runs the inline pass over the gathered block [pendingStart, end), resuming where the
    // block's earlier text left it final; with `record`, notes where to resume next time.
    auto flush = [&](qsizetype end, State *record) {
        if (state.pendingStart < 0)
            return;
        const QStringView block = all.sliced(state.pendingStart, end - state.pendingStart);
        // The block's output is written straight after the blocks before it.
        const qsizetype base = state.outSize + (state.anyBlock ? 1 : 0);
        qsizetype from = 0;
        if (state.scanFrom >= 0 && state.scanFrom <= block.size() && m_out.size() == base + state.scanOutSize) {
            from = state.scanFrom;
        } else {
            m_out.truncate(state.outSize);
            if (state.anyBlock)
                m_out.append(u'\n');
        }
        qsizetype checkpoint = 0;
        qsizetype checkpointOut = 0;
        const qsizetype limit = std::max<qsizetype>(0, lastLineStart - 1 - state.pendingStart);
        rewriteInline(block, from, m_out, m_linkable, limit, checkpoint, checkpointOut);
        if (record) {
            record->scanFrom = checkpoint;
            record->scanOutSize = checkpointOut - base;
        }
        state.anyBlock = true;
        state.outSize = m_out.size();
        state.pendingStart = -1;
        state.scanFrom = -1;
        state.scanOutSize = 0;
    };

    std::optional<State> snapshot;
    qsizetype lineStart = state.lineStart;
    for (;;) {
        const qsizetype newline = text.indexOf(u'\n', lineStart);
        const qsizetype lineEnd = newline < 0 ? text.size() : newline;
        const bool last = newline < 0;
        if (last && !snapshot) {
            state.bracketBefore =
                state.bracketBefore || all.sliced(state.lineStart, lineStart - state.lineStart).contains(u'[');
            state.lineStart = lineStart;
            snapshot = state;
        }
        const QStringView line = all.sliced(lineStart, lineEnd - lineStart);
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == u' ')
            ++spaces;
        const QStringView rest = line.sliced(spaces);
        // The flush of the block gathered before the last line records its resume point.
        State *record = last && snapshot && snapshot->pendingStart >= 0 ? &*snapshot : nullptr;
        if (state.fence) {
            appendBlock(line);
            if (closesFence(rest, *state.fence))
                state.fence.reset();
        } else if (auto opener = openingFence(rest)) {
            flush(lineStart > 0 ? lineStart - 1 : 0, record);
            appendBlock(line);
            state.fence = opener;
        } else if (isLinkReferenceDefinition(line)) {
            flush(lineStart > 0 ? lineStart - 1 : 0, record);
            appendBlock(line.first(spaces).toString() + QLatin1Char('\\') + rest.toString());
        } else if (state.pendingStart < 0) {
            state.pendingStart = lineStart;
        }
        if (last)
            break;
        lineStart = newline + 1;
    }
    const bool sameBlock = snapshot && snapshot->pendingStart >= 0 && snapshot->pendingStart == state.pendingStart;
    flush(text.size(), sameBlock ? &*snapshot : nullptr);
    m_cache = snapshot;
}

} // namespace mvk
