#pragma once
// Which navigations a search-suggestion snippet may make: a clicked http(s) link opens in
// the browser, the snippet's own page load is allowed, everything else is cancelled.
#include <QUrl>

#include <optional>

namespace mvk::SearchSuggestionsNavigation {

struct Decision
{
    enum class Kind { openExternally, allow, cancel };
    Kind kind = Kind::cancel;
    QUrl url; // for openExternally

    bool operator==(const Decision &) const = default;
};

Decision decideSuggestionNavigation(const std::optional<QUrl> &url, bool isLinkActivation);

} // namespace mvk::SearchSuggestionsNavigation
