#pragma once
// Loads the web view module the first time a snippet view is made and makes the views. When
// no candidate loads, every `create` answers null and one warning says why: the suggestions
// then show nothing and the rest of the program goes on.
#include "MarviskMac/Answers/SnippetWebView.h"

#include <QStringList>

namespace mvk {

class SnippetWebViewLoader
{
public:
    // The module files to try, in order.
    explicit SnippetWebViewLoader(QStringList candidates);

    // The program's loader, over `defaultCandidates()`.
    static SnippetWebViewLoader &shared();
    // The module beside the library holding this code (the executable when linked
    // statically), then where the build wrote it.
    static QStringList defaultCandidates();

    // A new view, a child of `parent`; null when the module is unavailable.
    SnippetWebView *create(SnippetWebViewHost *host, QWidget *parent);

private:
    SnippetWebViewFactory factory();
    void warnOnce(const QString &why);

    QStringList m_candidates;
    bool m_tried = false;
    bool m_warned = false;
    SnippetWebViewFactory m_factory = nullptr;
};

} // namespace mvk
