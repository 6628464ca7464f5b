#include "MarviskMac/Citations/PassageMatcher.h"

#include <QChar>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace mvk {

namespace {

constexpr char16_t kEllipsis = u'\u2026';

bool isOpeningMark(char16_t unit)
{
    return unit == u'"' || unit == u'\'' || unit == u'(' || unit == u'*' || unit == u'[' || unit == u'{';
}

bool isClosingMark(char16_t unit)
{
    switch (unit) {
    case u'!': case u'"': case u'\'': case u')': case u'*': case u',': case u'.':
    case u':': case u';': case u'?': case u']': case u'}':
        return true;
    default:
        return false;
    }
}

quint32 keyOf(const char16_t *units, qsizetype length)
{
    if (length <= 0)
        return 0;
    const quint32 second = length > 1 ? units[1] : 0;
    return (quint32(units[0]) << 16) | second;
}

// One candidate's run of consecutive matching words.
struct Run
{
    qsizetype page = 0;   // first page word
    qsizetype skip = 0;   // opening marks skipped in the first page word
    qsizetype words = 0;  // c
    qsizetype units = 0;  // u
    qsizetype lastCovered = 0; // units covered in the run's last page word, skip included
};

struct PageWord
{
    qsizetype start; // source offset of the first unit
    qsizetype end;   // just past the last
};

// The page's buffers, kept by each thread from one call to the next. Freed after every
// call, buffers this large go back to the system, and each call faults the memory in afresh:
// a cost that grows faster than the page does. A page past kKeptUnits gives them back.
struct PageBuffers
{
    static constexpr qsizetype kKeptUnits = 1 << 20;

    std::vector<char16_t> folded;
    std::vector<PageWord> words;
    std::vector<qsizetype> nextOfKey;
    std::vector<bool> used;

    void releaseIfLarge()
    {
        if (qsizetype(folded.capacity()) > kKeptUnits)
            *this = {};
    }
};

thread_local PageBuffers t_page;

// isPassageWhitespace and foldedPassageUnit, quicker on ASCII.
inline bool isSpace(char16_t u)
{
    return u < 0x80 ? u == u' ' || (u >= 0x09 && u <= 0x0D) : isPassageWhitespace(u);
}

inline char16_t foldUnit(char16_t u)
{
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    return foldedPassageUnit(u);
}

} // namespace

bool isPassageWhitespace(char16_t u)
{
    return (u >= 0x0009 && u <= 0x000D) || u == 0x0020 || u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200B) ||
           u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

std::optional<CleanedPassageSnippet> cleanedPassageSnippet(const std::optional<QString> &snippet)
{
    if (!snippet)
        return std::nullopt;
    QString text = snippet->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool shortened = false;
    for (;;) {
        if (text.endsWith(kEllipsis))
            text.chop(1);
        else if (text.endsWith(QLatin1String("...")))
            text.chop(3);
        else
            break;
        text = text.trimmed();
        shortened = true;
    }
    if (text.size() > kPassageSnippetUnitLimit) {
        text.truncate(kPassageSnippetUnitLimit);
        // A pair cut in half decodes as the replacement character.
        if (QChar::isHighSurrogate(text.back().unicode()))
            text.back() = QChar(QChar::ReplacementCharacter);
        shortened = true;
    }
    qsizetype visible = 0;
    for (QChar c : std::as_const(text))
        visible += isPassageWhitespace(c.unicode()) ? 0 : 1;
    if (visible <= 3)
        return std::nullopt;
    return CleanedPassageSnippet{text, shortened};
}

char16_t foldedPassageUnit(char16_t u)
{
    if (u >= u'A' && u <= u'Z')
        return char16_t(u + (u'a' - u'A'));
    if (u >= 0x2010 && u <= 0x2015)
        return u'-';
    if (u == 0x2018 || u == 0x2019 || u == 0x201A || u == 0x2032)
        return u'\'';
    if (u == 0x201C || u == 0x201D || u == 0x201E || u == 0x2033)
        return u'"';
    if (u == 0x2212)
        return u'-';
    if (u < 0x80 || QChar::isSurrogate(u))
        return u;
    // The full lower-case mapping of U+0130 is two units (i + combining dot), so it stays;
    // every other full mapping of a BMP character equals the simple one.
    if (u == 0x0130)
        return u;
    const char32_t lower = QChar::toLower(char32_t(u));
    return lower <= 0xFFFF ? char16_t(lower) : u;
}

FoldedPassage foldedPassageText(QStringView text)
{
    FoldedPassage out;
    out.units.reserve(text.size());
    bool open = false;
    PassageWord word;
    const auto close = [&](qsizetype lastSource) {
        word.foldedEnd = out.units.size();
        word.sourceLast = lastSource;
        out.words.append(word);
        open = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (isPassageWhitespace(u)) {
            if (open)
                close(i - 1);
            continue;
        }
        if (!open) {
            open = true;
            word.foldedStart = out.units.size();
            word.sourceStart = i;
        }
        out.units.append(foldedPassageUnit(u));
    }
    if (open)
        close(text.size() - 1);
    return out;
}

quint32 passageWordKey(const FoldedPassage &passage, const PassageWord &word)
{
    return keyOf(passage.units.constData() + word.foldedStart, word.foldedEnd - word.foldedStart);
}

QList<PassageRange> findPassageRanges(const std::optional<QString> &snippet, QStringView pageText)
{
    const auto cleaned = cleanedPassageSnippet(snippet);
    if (!cleaned)
        return {};
    const FoldedPassage S = foldedPassageText(cleaned->text);
    const qsizetype snippetWords = S.words.size();
    if (snippetWords == 0)
        return {};
    // The page is folded unit for unit in place (whitespace included), so a page word's
    // folded units sit at its source offsets.
    PageBuffers &buffers = t_page;
    const auto release = qScopeGuard([&] { buffers.releaseIfLarge(); });
    std::vector<char16_t> &folded = buffers.folded;
    std::vector<PageWord> &P = buffers.words;
    folded.resize(std::size_t(pageText.size()));
    P.clear();
    qsizetype wordStart = -1;
    for (qsizetype i = 0; i < pageText.size(); ++i) {
        const char16_t u = pageText[i].unicode();
        if (isSpace(u)) {
            folded[std::size_t(i)] = u;
            if (wordStart >= 0)
                P.push_back({wordStart, i});
            wordStart = -1;
        } else {
            folded[std::size_t(i)] = foldUnit(u);
            if (wordStart < 0)
                wordStart = i;
        }
    }
    if (wordStart >= 0)
        P.push_back({wordStart, pageText.size()});
    const qsizetype pageWords = qsizetype(P.size());
    if (pageWords == 0)
        return {};
    const char16_t *su = S.units.constData();
    const char16_t *pu = folded.data();

    struct Entry
    {
        qsizetype page;
        qsizetype skip;
    };
    // The page words of each key, in page order, as a chain: the first of each key, and
    // after each word the next one of its key (-1 at the end).
    QHash<quint32, qsizetype> head;
    std::vector<qsizetype> &nextOfKey = buffers.nextOfKey;
    nextOfKey.resize(std::size_t(pageWords));
    QHash<quint32, std::vector<Entry>> trimmedHead;
    for (qsizetype p = pageWords - 1; p >= 0; --p) {
        const PageWord &w = P[std::size_t(p)];
        const qsizetype length = w.end - w.start;
        qsizetype &first = head[keyOf(pu + w.start, length)];
        nextOfKey[std::size_t(p)] = first - 1;
        first = p + 1; // stored one up, so that a new key's 0 means none
        qsizetype k = 0;
        while (k < length && isOpeningMark(pu[w.start + k]))
            ++k;
        if (k > 0 && k < length)
            trimmedHead[keyOf(pu + w.start + k, length - k)].push_back({p, k});
    }
    for (auto &entries : trimmedHead)
        std::reverse(entries.begin(), entries.end());
    std::vector<bool> &used = buffers.used;
    used.assign(std::size_t(pageWords), false);

    // Extends the run of candidate (p, k0) from snippet word s.
    const auto extend = [&](qsizetype s, qsizetype p, qsizetype k0) {
        Run run{p, k0, 0, 0, 0};
        for (qsizetype n = 0; s + n < snippetWords && p + n < pageWords && !used[std::size_t(p + n)]; ++n) {
            const PassageWord &sw = S.words[s + n];
            const PageWord &pw = P[std::size_t(p + n)];
            const qsizetype skip = n == 0 ? k0 : 0;
            const char16_t *page = pu + pw.start + skip;
            const qsizetype pageLength = pw.end - pw.start - skip;
            const char16_t *word = su + sw.foldedStart;
            const qsizetype wordLength = sw.foldedEnd - sw.foldedStart;
            if (wordLength == pageLength && std::equal(word, word + wordLength, page)) {
                ++run.words;
                run.units += wordLength;
                run.lastCovered = skip + wordLength;
                continue;
            }
            // Only the snippet's last word may still count, as a prefix of the page word.
            if (s + n == snippetWords - 1 && wordLength < pageLength && std::equal(word, word + wordLength, page)) {
                const bool closedByMarks =
                    std::all_of(page + wordLength, page + pageLength, [](char16_t u) { return isClosingMark(u); });
                if (closedByMarks || (wordLength >= 2 && cleaned->shortened)) {
                    ++run.words;
                    run.units += wordLength;
                    run.lastCovered = skip + wordLength;
                }
            }
            break;
        }
        return run;
    };

    QList<PassageRange> ranges;
    qsizetype s = 0;
    qsizetype e = 0;
    qsizetype matchedUnits = 0;
    while (s < snippetWords) {
        const PassageWord &sw = S.words[s];
        const quint32 key = keyOf(su + sw.foldedStart, sw.foldedEnd - sw.foldedStart);
        std::optional<Run> best;
        // Returns true when nothing later can beat the run found.
        const auto consider = [&](const Entry &candidate) {
            if (used[std::size_t(candidate.page)])
                return false;
            const Run run = extend(s, candidate.page, candidate.skip);
            if (run.words < 1)
                return false;
            if (!best || run.words > best->words ||
                (run.words == best->words && best->page < e && run.page >= e))
                best = run;
            return best->words == snippetWords - s && best->page >= e;
        };
        const auto chained = head.constFind(key);
        const qsizetype firstOfKey = chained == head.cend() ? -1 : *chained - 1;
        const auto trimmed = s == 0 ? trimmedHead.constFind(key) : trimmedHead.cend();
        if (trimmed == trimmedHead.cend()) {
            for (qsizetype p = firstOfKey; p >= 0; p = nextOfKey[std::size_t(p)])
                if (consider({p, 0}))
                    break;
        } else {
            // Both in page order (a page word has one key, so it is in one list only).
            std::vector<Entry> candidates;
            for (qsizetype p = firstOfKey; p >= 0; p = nextOfKey[std::size_t(p)])
                candidates.push_back({p, 0});
            candidates.insert(candidates.end(), trimmed->begin(), trimmed->end());
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const Entry &a, const Entry &b) { return a.page < b.page; });
            for (const Entry &candidate : candidates)
                if (consider(candidate))
                    break;
        }

        const bool accepted =
            best && (best->words == snippetWords || (best->words >= 3 && best->units + best->words - 1 >= 12));
        if (!accepted) {
            ++s;
            continue;
        }
        const qsizetype start = P[std::size_t(best->page)].start + best->skip;
        const qsizetype end = P[std::size_t(best->page + best->words - 1)].start + best->lastCovered;
        ranges.append({start, end - start});
        matchedUnits += best->units;
        for (qsizetype p = best->page; p < best->page + best->words; ++p)
            used[std::size_t(p)] = true;
        e = best->page + best->words;
        s += best->words;
    }

    if (ranges.isEmpty() || double(matchedUnits) / double(S.units.size()) < 0.5)
        return {};
    return ranges;
}

} // namespace mvk
