/*
 * Decides from the address and the link flag alone, with no side effects; the caller does the
 * opening.
 */
#include "MarviskMac/Answers/SearchSuggestionsNavigation.h"

namespace mvk::SearchSuggestionsNavigation {

Decision decideSuggestionNavigation(const std::optional<QUrl> &url, bool isLinkActivation)
{
    using K = Decision::Kind;
    if (isLinkActivation) {
        if (!url)
            return {K::cancel, {}};
        const QString scheme = url->scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return {K::openExternally, *url};
        return {K::cancel, {}};
    }
    // No address counts as the page's own load here, while a link without one is cancelled above.
    if (!url || url->toString() == QLatin1String("about:blank"))
        return {K::allow, {}};
    return {K::cancel, {}};
}

} // namespace mvk::SearchSuggestionsNavigation
