#include "MarviskMac/Answers/AnswerCitations.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <cmark-gfm.h>

namespace mvk::AnswerCitations {

namespace {

const QString kWeb = QStringLiteral("web");
const QString kExtracted = QStringLiteral("extracted_knowledge");

bool isWeb(const AgentRuntimeCitation &c)
{
    return c.citationType == kWeb;
}

bool isExtracted(const AgentRuntimeCitation &c)
{
    return c.citationType == kExtracted;
}

std::optional<QString> trimmedNonBlank(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString t = text->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

QString chipKey(const AgentRuntimeCitation &c, qsizetype i)
{
    if (isWeb(c)) {
        if (auto url = trimmedNonBlank(c.url))
            return QStringLiteral("web:") + *url;
        if (auto title = trimmedNonBlank(c.title))
            return QStringLiteral("web:") + *title;
        return QStringLiteral("web:#") + QString::number(i);
    }
    if (auto id = trimmedNonBlank(c.documentId))
        return QStringLiteral("doc:") + *id;
    if (auto file = trimmedNonBlank(c.fileName))
        return QStringLiteral("file:") + *file;
    return QStringLiteral("citation:") + QString::number(i);
}

std::optional<QString> lowerHost(const AgentRuntimeCitation &c)
{
    const auto url = c.webURL();
    if (!url)
        return std::nullopt;
    const QString host = url->host().toLower();
    if (host.isEmpty() || isRedirectHost(host))
        return std::nullopt;
    return host;
}

QSet<qint64> linkableNumbers(const QList<AgentRuntimeCitation> &citations)
{
    QSet<qint64> numbers;
    for (const auto &c : citations)
        if (c.number && !isExtracted(c))
            numbers.insert(*c.number);
    return numbers;
}

// ---- the inline pass ----

// End (exclusive) of the code span opened by the backtick run at `i`, or the end of the
// opening run alone when no closing run of the same length follows.
qsizetype codeSpanEnd(QStringView s, qsizetype i)
{
    qsizetype n = 0;
    while (i + n < s.size() && s[i + n] == u'`')
        ++n;
    qsizetype j = i + n;
    while (j < s.size()) {
        if (s[j] != u'`') {
            ++j;
            continue;
        }
        qsizetype run = 0;
        while (j + run < s.size() && s[j + run] == u'`')
            ++run;
        if (run == n)
            return j + run;
        j += run;
    }
    return -(i + n) - 1; // unclosed: encoded as negative
}

// End (exclusive) of "<…>" starting at i, or -1.
qsizetype angleSpanEnd(QStringView s, qsizetype i)
{
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        const QChar ch = s[j];
        if (ch == u'>')
            return j > i + 1 ? j + 1 : -1;
        if (ch == u' ' || ch == u'\n' || ch == u'<')
            return -1;
    }
    return -1;
}

// Scans a bracketed run from `i` (at `open`), skipping escapes and code spans; returns the
// index of the closing character met at depth one, or -1.
qsizetype matchingClose(QStringView s, qsizetype i, QChar open, QChar close)
{
    int depth = 0;
    qsizetype j = i;
    while (j < s.size()) {
        const QChar ch = s[j];
        if (ch == u'\\') {
            j += 2;
            continue;
        }
        if (ch == u'`') {
            const qsizetype end = codeSpanEnd(s, j);
            j = end >= 0 ? end : -end - 1;
            continue;
        }
        if (ch == open) {
            ++depth;
        } else if (ch == close) {
            if (depth == 1)
                return j;
            --depth;
        }
        ++j;
    }
    return -1;
}

// End (exclusive) of an inline link "[text](destination)" at i, or -1.
qsizetype inlineLinkEnd(QStringView s, qsizetype i)
{
    const qsizetype close = matchingClose(s, i, u'[', u']');
    if (close < 0 || close + 1 >= s.size() || s[close + 1] != u'(')
        return -1;
    const qsizetype paren = matchingClose(s, close + 1, u'(', u')');
    return paren < 0 ? -1 : paren + 1;
}

// The replacement of a citation marker at i, and the index after its "]".
std::optional<std::pair<QString, qsizetype>> linkCitationMarkers(QStringView s, qsizetype i,
                                                                 const QSet<qint64> &linkable)
{
    const qsizetype close = s.indexOf(u']', i + 1);
    if (close < 0 || close == i + 1)
        return std::nullopt;
    const QStringView content = s.sliced(i + 1, close - i - 1);
    for (QChar ch : content)
        if (!(ch.unicode() >= '0' && ch.unicode() <= '9') && ch != u',' && ch != u' ')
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
        if (digits.isEmpty() || digits.size() > 6)
            return std::nullopt;
        for (QChar ch : digits)
            if (ch == u' ')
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

QString rewriteInline(QStringView s, const QSet<qint64> &linkable)
{
    QString out;
    out.reserve(s.size() + 64);
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar ch = s[i];
        if (ch == u'\\') {
            const qsizetype n = std::min<qsizetype>(2, s.size() - i);
            out.append(s.sliced(i, n));
            i += n;
        } else if (ch == u'`') {
            qsizetype end = codeSpanEnd(s, i);
            if (end < 0)
                end = -end - 1;
            out.append(s.sliced(i, end - i));
            i = end;
        } else if (ch == u'<') {
            const qsizetype end = angleSpanEnd(s, i);
            if (end > 0) {
                out.append(s.sliced(i, end - i));
                i = end;
            } else {
                out.append(ch);
                ++i;
            }
        } else if (ch == u'[') {
            if (auto marker = linkCitationMarkers(s, i, linkable)) {
                out.append(marker->first);
                i = marker->second;
            } else if (const qsizetype end = inlineLinkEnd(s, i); end > 0) {
                out.append(s.sliced(i, end - i));
                i = end;
            } else {
                out.append(ch);
                ++i;
            }
        } else {
            // Copy the run up to the next special character in one go.
            qsizetype j = i + 1;
            while (j < s.size()) {
                const char16_t c = s[j].unicode();
                if (c == '\\' || c == '`' || c == '<' || c == '[')
                    break;
                ++j;
            }
            out.append(s.sliced(i, j - i));
            i = j;
        }
    }
    return out;
}

struct Fence
{
    QChar character;
    qsizetype length = 0;
    int quotes = 0;
};

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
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

} // namespace

bool isRedirectHost(const QString &lowerCaseHost)
{
    static const QSet<QString> hosts{QStringLiteral("vertexaisearch.cloud.google.com")};
    return hosts.contains(lowerCaseHost);
}

QString sourceTitle(const QList<AgentRuntimeCitation> &citations)
{
    for (const auto &c : citations)
        if (auto title = trimmedNonBlank(c.title))
            return *title;
    for (const auto &c : citations)
        if (auto host = webHost(c))
            return *host;
    return QStringLiteral("Web source");
}

std::optional<QString> webHost(const AgentRuntimeCitation &citation)
{
    return lowerHost(citation);
}

std::optional<QString> displayHost(const AgentRuntimeCitation &citation)
{
    const auto host = lowerHost(citation);
    if (!host)
        return std::nullopt;
    auto stripWww = [](QString t) { return t.startsWith(QLatin1String("www.")) ? t.mid(4) : t; };
    const QString title = stripWww(sourceTitle({citation}).toLower());
    if (title == stripWww(*host))
        return std::nullopt;
    return host;
}

QList<SourceChip> makeSourceChips(const QList<AgentRuntimeCitation> &citations)
{
    struct Group
    {
        bool isWeb = false;
        QList<AgentRuntimeCitation> citations;
    };
    QHash<QString, Group> groups;
    QStringList order;
    for (qsizetype i = 0; i < citations.size(); ++i) {
        const auto &c = citations[i];
        const QString key = chipKey(c, i);
        auto it = groups.find(key);
        if (it == groups.end()) {
            it = groups.insert(key, Group{isWeb(c), {}});
            order.append(key);
        }
        it->citations.append(c);
    }
    QList<SourceChip> chips;
    chips.reserve(order.size());
    for (const QString &key : order) {
        const Group &g = groups[key];
        SourceChip chip;
        chip.id = key;
        chip.isWeb = g.isWeb;
        chip.citations = g.citations;
        for (const auto &c : g.citations) {
            if (!c.number)
                continue;
            const QString marker = (isExtracted(c) ? QStringLiteral("EK:") : QString()) + QString::number(*c.number);
            if (!chip.markers.contains(marker))
                chip.markers.append(marker);
        }
        if (g.isWeb) {
            chip.title = sourceTitle(g.citations);
        } else {
            const std::optional<qint64> first = g.citations.first().page;
            bool single = true;
            for (const auto &c : g.citations)
                single = single && c.page == first;
            chip.page = single ? first : std::nullopt;
            chip.title = QStringLiteral("Source");
            for (const auto &c : g.citations) {
                if (auto name = trimmedNonBlank(c.fileName)) {
                    chip.title = *name;
                    break;
                }
            }
        }
        chips.append(chip);
    }
    return chips;
}

QString prepareAnswerMarkdown(const QString &text, const QList<AgentRuntimeCitation> &citations)
{
    const QSet<qint64> linkable = linkableNumbers(citations);
    if (linkable.isEmpty() || !text.contains(u'['))
        return text;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QList<QStringView> lines = QStringView(normalized).split(u'\n');

    QString out;
    out.reserve(normalized.size() + 256);
    bool firstBlock = true;
    auto appendBlock = [&](QStringView block) {
        if (!firstBlock)
            out.append(u'\n');
        firstBlock = false;
        out.append(block);
    };
    qsizetype pendingStart = -1; // offset in `normalized` of the first pending line
    qsizetype pendingEnd = 0;
    auto flush = [&] {
        if (pendingStart < 0)
            return;
        appendBlock(rewriteInline(QStringView(normalized).sliced(pendingStart, pendingEnd - pendingStart), linkable));
        pendingStart = -1;
    };
    std::optional<Fence> fence;
    qsizetype offset = 0;
    for (QStringView line : lines) {
        const qsizetype lineStart = offset;
        offset += line.size() + 1;
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == u' ')
            ++spaces;
        const QStringView rest = line.sliced(spaces);
        if (fence) {
            appendBlock(line);
            if (closesFence(rest, *fence))
                fence.reset();
        } else if (auto opener = openingFence(rest)) {
            flush();
            appendBlock(line);
            fence = opener;
        } else if (isLinkReferenceDefinition(line)) {
            flush();
            appendBlock(line.first(spaces).toString() + QLatin1Char('\\') + rest.toString());
        } else {
            if (pendingStart < 0)
                pendingStart = lineStart;
            pendingEnd = lineStart + line.size();
        }
    }
    flush();
    return out;
}

std::optional<qint64> citationNumber(const QString &address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    QStringView rest = QStringView(address).sliced(colon + 1);
    if (!rest.startsWith(u"//"))
        return std::nullopt;
    rest = rest.sliced(2);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
        ++end;
    QStringView host = rest.first(end);
    if (const qsizetype at = host.lastIndexOf(u'@'); at >= 0)
        host = host.sliced(at + 1);
    if (host.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (host[0] == u'+' || host[0] == u'-')
        i = 1;
    if (i >= host.size())
        return std::nullopt;
    for (qsizetype j = i; j < host.size(); ++j)
        if (!isAsciiDigit(host[j]))
            return std::nullopt;
    bool ok = false;
    const qint64 value = (host[0] == u'+' ? host.sliced(1) : host).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

AnswerLinkRoute handleAnswerLink(const QString &address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon <= 0)
        return {};
    const QStringView scheme = QStringView(address).first(colon);
    if (!scheme[0].isLetter() || scheme[0].unicode() > 127)
        return {};
    for (QChar c : scheme)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return {};
    const QString lower = scheme.toString().toLower();
    if (lower == QLatin1String("mvk-cite"))
        return {AnswerLinkRoute::Kind::citation, citationNumber(address)};
    if (lower == QLatin1String("http") || lower == QLatin1String("https"))
        return {AnswerLinkRoute::Kind::browser, std::nullopt};
    return {};
}

QList<AgentRuntimeCitation> citationsForNumber(qint64 number, const QList<AgentRuntimeCitation> &citations)
{
    QList<AgentRuntimeCitation> out;
    for (const auto &c : citations)
        if (c.number == number && !isExtracted(c))
            out.append(c);
    return out;
}

QStringList sourceDetailParts(const std::optional<QString> &pageLabel, const std::optional<QString> &section)
{
    QStringList parts;
    const auto label = trimmedNonBlank(pageLabel);
    if (label)
        parts.append(*label);
    if (auto s = trimmedNonBlank(section); s && (!label || s->compare(*label, Qt::CaseInsensitive) != 0))
        parts.append(*s);
    return parts;
}

namespace {

void collectText(cmark_node *node, QByteArray &out)
{
    for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        switch (cmark_node_get_type(child)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            out.append(cmark_node_get_literal(child));
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            out.append('\n');
            break;
        default:
            collectText(child, out);
        }
    }
}

// One line read as inline Markdown: a no-break space in front keeps every block
// construct from starting, and is taken off again.
QString plainLine(QStringView line)
{
    qsizetype lead = 0;
    while (lead < line.size() && (line[lead] == u' ' || line[lead] == u'\t'))
        ++lead;
    qsizetype trail = line.size();
    while (trail > lead && (line[trail - 1] == u' ' || line[trail - 1] == u'\t'))
        --trail;
    const QStringView body = line.sliced(lead, trail - lead);
    if (body.isEmpty())
        return line.toString();
    const QByteArray utf8 = (QStringLiteral("\u00A0") + body.toString()).toUtf8();
    cmark_node *doc = cmark_parse_document(utf8.constData(), size_t(utf8.size()), CMARK_OPT_DEFAULT);
    QByteArray text;
    if (doc)
        collectText(doc, text);
    cmark_node_free(doc);
    QString plain = QString::fromUtf8(text);
    if (plain.startsWith(u'\u00A0'))
        plain.remove(0, 1);
    return line.first(lead).toString() + plain + line.sliced(trail).toString();
}

} // namespace

QString plainExcerptText(const QString &excerpt)
{
    QString out;
    out.reserve(excerpt.size());
    bool first = true;
    for (QStringView line : QStringView(excerpt).split(u'\n')) {
        if (!first)
            out.append(u'\n');
        first = false;
        out.append(plainLine(line));
    }
    if (out.trimmed().isEmpty())
        return excerpt;
    return out;
}

} // namespace mvk::AnswerCitations
