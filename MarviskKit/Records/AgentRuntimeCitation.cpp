/*
 * Builds citations in the client and derives two things from their optional fields: an address
 * that can be opened and a short label. Both are worked out on each call and change nothing in the
 * citation.
 */
#include "MarviskKit/Records/AgentRuntimeCitation.h"

#include <QStringList>

namespace mvk {

AgentRuntimeCitation::AgentRuntimeCitation(std::optional<QString> citationType_, std::optional<QString> documentId_,
                                           std::optional<QString> fileName_, std::optional<qint64> page_,
                                           std::optional<QString> excerpt_, std::optional<QString> url_,
                                           std::optional<QString> title_)
    : citationType(std::move(citationType_)), documentId(std::move(documentId_)), fileName(std::move(fileName_)),
      page(page_), excerpt(std::move(excerpt_)), url(std::move(url_)), title(std::move(title_))
{
}

std::optional<QUrl> AgentRuntimeCitation::webURL() const
{
    // An absent type compares unequal to "web", so it ends here too. The check on `url` must come
    // before it is dereferenced below.
    if (citationType != QStringLiteral("web") || !url)
        return std::nullopt;
    // Strict mode rejects malformed text instead of repairing it as the tolerant default would.
    const QUrl parsed(*url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return parsed;
}

QString AgentRuntimeCitation::labelParts() const
{
    QStringList parts;
    if (number) {
        if (citationType == QStringLiteral("extracted_knowledge"))
            parts << QStringLiteral("[EK:%1]").arg(*number);
        else
            parts << QStringLiteral("[%1]").arg(*number);
    }
    if (fileName)
        parts << *fileName;
    if (page)
        parts << QStringLiteral("p.%1").arg(*page);
    // The title only stands in for a missing file name, and it follows the page: number 2, page 4
    // and title "Market note" give "[2] p.4 Market note".
    if (!fileName && citationType == QStringLiteral("web") && title)
        parts << *title;
    return parts.isEmpty() ? QStringLiteral("Source") : parts.join(u' ');
}

} // namespace mvk
