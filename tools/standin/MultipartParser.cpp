/*
 * Turns a multipart/form-data body into a list of parts and offers lookups over the recorded
 * result. A caller first takes the boundary from the Content-Type and then hands it to the parser
 * with the body. The parser walks one delimiter at a time, splitting each part into headers and
 * data and reading the form name, filename and type from those headers. The first malformed piece
 * ends the parse with no result, so parts already read are dropped.
 */
#include "standin/MultipartParser.h"

namespace mvk::standin {
namespace {

// Splits a header value into its parameters: `form-data; name="a"; filename="b"`.
QList<QPair<QByteArray, QByteArray>> parameters(const QByteArray &value)
{
    // For `form-data; name="a;b"; filename=c.txt` the result is {name, a;b} and {filename, c.txt}.
    // The text before the first semicolon is skipped, and keys are lowercased so that lookups can
    // use lowercase names.
    QList<QPair<QByteArray, QByteArray>> out;
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        const qsizetype eq = value.indexOf('=', i);
        if (eq < 0)
            break;
        const QByteArray key = value.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QByteArray v;
        if (i < value.size() && value[i] == '"') {
            ++i;
            while (i < value.size() && value[i] != '"') {
                // A backslash is dropped and the character after it is kept as it is, so an
                // escaped quote does not end the value.
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                v += value[i++];
            }
            // The search starts at the closing quote, so semicolons inside the quotes don't
            // separate parameters. With an unclosed quote it finds nothing and the loop ends.
            i = value.indexOf(';', i);
        } else {
            const qsizetype semi = value.indexOf(';', i);
            v = value.mid(i, semi < 0 ? -1 : semi - i).trimmed();
            i = semi;
        }
        out.append({key, v});
    }
    return out;
}

std::optional<QByteArray> parameter(const QByteArray &value, const QByteArray &name)
{
    for (const auto &p : parameters(value)) {
        if (p.first == name)
            return p.second;
    }
    return std::nullopt;
}

bool failWith(QString *error, const QString &text)
{
    // Callers may pass null when they don't want the reason.
    if (error)
        *error = text;
    return false;
}

} // namespace

QList<UploadPart> RecordedUpload::files() const
{
    QList<UploadPart> out;
    for (const UploadPart &p : parts) {
        if (p.filename)
            out.append(p);
    }
    return out;
}

std::optional<UploadPart> RecordedUpload::field(const QString &name) const
{
    for (const UploadPart &p : parts) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

std::optional<QByteArray> MultipartParser::boundaryOf(const QByteArray &contentType)
{
    const qsizetype semi = contentType.indexOf(';');
    const QByteArray type = contentType.left(semi).trimmed().toLower();
    if (type != "multipart/form-data")
        return std::nullopt;
    auto boundary = parameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty() || boundary->size() > 200)
        return std::nullopt;
    return boundary;
}

std::optional<QList<UploadPart>> MultipartParser::parse(const QByteArray &body, const QByteArray &boundary,
                                                        QString *error)
{
    const QByteArray delimiter = "--" + boundary;
    QList<UploadPart> parts;
    // The first delimiter may stand at the very start or after a preamble line.
    qsizetype pos = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (pos < 0) {
        failWith(error, QStringLiteral("no boundary line"));
        return std::nullopt;
    }
    // A match after a preamble begins at the CR LF; stepping over it leaves pos on the dashes, as
    // in the case where the body starts with the delimiter.
    if (pos > 0)
        pos += 2;
    // Each round starts with pos on a delimiter. With boundary "b" and a first part whose only
    // header is `Content-Disposition: form-data; name="x"` and whose data is "hi", pos goes 0, 3,
    // 5; the headers end at 45, the data spans 49 to 51, and pos moves to 53 for the next
    // delimiter.
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter; an epilogue is ignored
        if (body.mid(pos, 2) != "\r\n") {
            failWith(error, QStringLiteral("boundary line not ended by CR LF"));
            return std::nullopt;
        }
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype blank = body.mid(pos, 2) == "\r\n" ? pos : -1;
        UploadPart part;
        qsizetype dataStart = 0;
        // A part with no headers has its blank line right at pos. It gets past this step but is
        // refused below for having no form name.
        if (blank == pos) {
            dataStart = pos + 2;
        } else if (headEnd >= 0) {
            for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
                // Splitting at LF leaves a CR on each header line but the last, whose CR LF
                // belongs to the blank-line mark.
                const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
                const qsizetype colon = l.indexOf(':');
                if (colon <= 0) {
                    failWith(error, QStringLiteral("malformed part header"));
                    return std::nullopt;
                }
                part.headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
            }
            dataStart = headEnd + 4;
        } else {
            failWith(error, QStringLiteral("part headers not ended"));
            return std::nullopt;
        }
        // The CR LF before a delimiter belongs to the delimiter, not to the data, so a file's own
        // final line break survives. For empty data, next equals dataStart.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0) {
            failWith(error, QStringLiteral("missing closing boundary"));
            return std::nullopt;
        }
        part.data = body.mid(dataStart, next - dataStart);
        for (const auto &h : part.headers) {
            if (h.first.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                if (!h.second.trimmed().toLower().startsWith("form-data")) {
                    failWith(error, QStringLiteral("part is not form-data"));
                    return std::nullopt;
                }
                if (auto name = parameter(h.second, "name"))
                    part.name = QString::fromUtf8(*name);
                if (auto filename = parameter(h.second, "filename"))
                    part.filename = QString::fromUtf8(*filename);
            } else if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0) {
                part.contentType = h.second;
            }
        }
        if (part.name.isEmpty()) {
            failWith(error, QStringLiteral("part without a form name"));
            return std::nullopt;
        }
        parts.append(std::move(part));
        pos = next + 2;
    }
}

} // namespace mvk::standin
