/*
 * Builds a resolve request from a citation by copying over only the values that pass a check. A
 * page, chunk index or excerpt that does not pass is left unset, while the rest of the request
 * still goes out.
 */
#include "MarviskMac/Citations/CitationResolveRequest.h"

#include "MarviskMac/Shell/CitedPageModelBase.h"

namespace mvk {

namespace {

// The first `limit` code points of `text` (a pair counts once; a lone surrogate once too).
QString firstCodePoints(const QString &text, qsizetype limit)
{
    qsizetype units = 0;
    for (qsizetype points = 0; points < limit && units < text.size(); ++points) {
        // The bounds test comes before the next unit is read, so a high surrogate at the very end
        // counts alone. With limit 2, a letter followed by a pair takes 1 and then 2 units, so
        // three units are kept.
        const bool pair = QChar::isHighSurrogate(text[units].unicode()) && units + 1 < text.size() &&
                          QChar::isLowSurrogate(text[units + 1].unicode());
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

} // namespace

std::optional<CitationResolveRequest> resolveRequest(const AgentRuntimeCitation &citation)
{
    if (!isResolvableCitation(citation))
        return std::nullopt;
    CitationResolveRequest request;
    request.documentId = citation.documentId->trimmed();
    if (citation.page && *citation.page >= 1)
        request.page = citation.page;
    if (citation.chunkIndex && *citation.chunkIndex >= 0)
        request.chunkIndex = citation.chunkIndex;
    if (citation.excerpt) {
        const QString excerpt = citation.excerpt->trimmed();
        if (!excerpt.isEmpty())
            request.excerpt = firstCodePoints(excerpt, kResolveExcerptCodePointLimit);
    }
    return request;
}

} // namespace mvk
