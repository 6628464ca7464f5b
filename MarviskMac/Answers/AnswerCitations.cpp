/*
 * Turns an answer's citations into source chips, routes clicks on links in the answer, and reduces
 * Markdown excerpts to plain text. For chips, makeSourceChips groups citations by chipKey and then
 * derives title, page and markers from each group. For links, handleAnswerLink sorts an address by
 * scheme, and the number it reads can be looked up with citationsForNumber. Excerpts are parsed
 * line by line with cmark. The functions keep no state between calls.
 */
#include "MarviskMac/Answers/AnswerCitations.h"

#include "MarviskKit/Coding/TrimmedText.h"
#include "MarviskMac/Answers/AnswerMarkdownPreparer.h"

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

// Citations with equal keys share a chip. Web sources are matched by URL, then title; documents by
// id, then file name. The prefixes keep the kinds apart, and a citation with nothing to match on
// gets its index, so two such web citations become web:#0 and web:#1 and stay separate.
QString chipKey(const AgentRuntimeCitation &c, qsizetype i)
{
    if (isWeb(c)) {
        if (auto url = trimmedText(c.url))
            return QStringLiteral("web:") + *url;
        if (auto title = trimmedText(c.title))
            return QStringLiteral("web:") + *title;
        return QStringLiteral("web:#") + QString::number(i);
    }
    if (auto id = trimmedText(c.documentId))
        return QStringLiteral("doc:") + *id;
    if (auto file = trimmedText(c.fileName))
        return QStringLiteral("file:") + *file;
    return QStringLiteral("citation:") + QString::number(i);
}

std::optional<QString> lowerHost(const AgentRuntimeCitation &c)
{
    const auto url = c.webURL();
    if (!url)
        return std::nullopt;
    const QString host = url->host().toLower();
    // A redirect host names the search service rather than the source, so it counts as no host.
    if (host.isEmpty() || isRedirectHost(host))
        return std::nullopt;
    return host;
}

} // namespace

// An exact match, so the caller must pass the host in lower case; subdomains do not match.
bool isRedirectHost(const QString &lowerCaseHost)
{
    static const QSet<QString> hosts{QStringLiteral("vertexaisearch.cloud.google.com")};
    return hosts.contains(lowerCaseHost);
}

QString sourceTitle(const QList<AgentRuntimeCitation> &citations)
{
    // Two passes, so a title on any citation wins over the host of an earlier one.
    for (const auto &c : citations)
        if (auto title = trimmedText(c.title))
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
    // QHash has no stable order, so this list keeps the keys in order of first appearance, which
    // becomes the order of the chips.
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
            // Extracted knowledge is numbered apart from other citations, so its 3 reads "EK:3"
            // beside a plain "3". Repeats are dropped: 1, 2, 1 gives the markers 1 and 2.
            const QString marker = (isExtracted(c) ? QStringLiteral("EK:") : QString()) + QString::number(*c.number);
            if (!chip.markers.contains(marker))
                chip.markers.append(marker);
        }
        if (g.isWeb) {
            chip.title = sourceTitle(g.citations);
        } else {
            // A page is kept only if all citations of the chip agree: 4 and 4 give 4, while 4 and
            // 5, or 4 and none, give no page. first() is valid because a group gets a citation as
            // soon as it is made.
            const std::optional<qint64> first = g.citations.first().page;
            bool single = true;
            for (const auto &c : g.citations)
                single = single && c.page == first;
            chip.page = single ? first : std::nullopt;
            chip.title = QStringLiteral("Source");
            for (const auto &c : g.citations) {
                if (auto name = trimmedText(c.fileName)) {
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
    return AnswerMarkdownPreparer().prepare(text, citations);
}

// Reads the number from the host part of the address. After the colon, "//u@+12/x" is cut at the
// slash to "u@+12", loses everything up to the last @, and gives 12.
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
    // Accepts ASCII digits only, after one optional sign. A port fails here because of its colon,
    // and a lone sign was rejected above.
    for (qsizetype j = i; j < host.size(); ++j)
        if (host[j].unicode() < '0' || host[j].unicode() > '9')
            return std::nullopt;
    bool ok = false;
    // The plus sign is removed first and a minus is kept, so "-5" gives -5. A number beyond 64
    // bits clears ok and yields nothing.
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
    // isLetter also accepts letters outside ASCII, hence the extra bound. Schemes compare without
    // case, and an address that fits neither group gets the default route.
    if (!scheme[0].isLetter() || scheme[0].unicode() > 127)
        return {};
    for (QChar c : scheme)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return {};
    const QString lower = scheme.toString().toLower();
    // Stays a citation route even when no number can be read, so a malformed citation link is not
    // sent to the browser.
    if (lower == QLatin1String("mvk-cite"))
        return {AnswerLinkRoute::Kind::citation, citationNumber(address)};
    if (lower == QLatin1String("http") || lower == QLatin1String("https"))
        return {AnswerLinkRoute::Kind::browser, std::nullopt};
    return {};
}

// Extracted citations are left out because their numbers form a separate series. A citation
// without a number matches nothing.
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
    const auto label = trimmedText(pageLabel);
    if (label)
        parts.append(*label);
    // A section that equals the page label apart from case is dropped, so "Page 4" with "page 4"
    // gives one part.
    if (auto s = trimmedText(section); s && (!label || s->compare(*label, Qt::CaseInsensitive) != 0))
        parts.append(*s);
    return parts;
}

namespace {

// The text under `node`, walked with cmark's iterator: emphasis nested thousands deep must
// not take a stack frame per level.
void collectText(cmark_node *node, QByteArray &out)
{
    cmark_iter *iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        // Containers are visited on entry and again on exit; handling entry alone takes each piece
        // of text once.
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node *child = cmark_iter_get_node(iter);
        switch (cmark_node_get_type(child)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        // Inline HTML is kept as typed, tags included.
        case CMARK_NODE_HTML_INLINE:
            out.append(cmark_node_get_literal(child));
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            out.append('\n');
            break;
        default:
            break;
        }
    }
    cmark_iter_free(iter);
}

// One line read as inline Markdown: a no-break space in front keeps every block
// construct from starting, and is taken off again.
QString plainLine(QStringView line)
{
    // Outer spaces and tabs are measured here and put back at the end, since the parser may drop
    // them: "  **Total** " becomes "  Total " with its indent intact.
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
    // Each line is parsed alone, which preserves the line breaks; emphasis that opens on one line
    // and closes on another therefore keeps its asterisks.
    for (QStringView line : QStringView(excerpt).split(u'\n')) {
        if (!first)
            out.append(u'\n');
        first = false;
        out.append(plainLine(line));
    }
    // If stripping leaves only white space, as with an image that has no alt text, the excerpt is
    // returned unchanged rather than blank.
    if (out.trimmed().isEmpty())
        return excerpt;
    return out;
}

} // namespace mvk::AnswerCitations
