/*
 * Checks the document id first, so a blank one fails whatever the type, and an untyped citation
 * passes on its id alone.
 */
#include "MarviskMac/Shell/CitedPageModelBase.h"

namespace mvk {

bool isResolvableCitation(const AgentRuntimeCitation &citation)
{
    if (!citation.documentId || citation.documentId->trimmed().isEmpty())
        return false;
    if (!citation.citationType)
        return true;
    return *citation.citationType != QLatin1String("web") && *citation.citationType != QLatin1String("structured");
}

} // namespace mvk
