#include "MarviskMac/Workspace/DropDecision.h"

#include <QFileInfo>

#include <algorithm>

namespace mvk {

namespace {
bool isCaseDocument(const QUrl &url)
{
    // A folder URL may end in a slash; its name still carries the extension.
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).suffix().toLower() == kUnderwritingCaseExtension;
}
} // namespace

DropDecision decideDrop(const QList<QUrl> &urls, const DropContext &context)
{
    QList<QUrl> files;
    std::copy_if(urls.cbegin(), urls.cend(), std::back_inserter(files), [](const QUrl &u) { return u.isLocalFile(); });
    DropDecision decision;
    if (files.isEmpty())
        return decision;

    const auto caseFile = std::find_if(files.cbegin(), files.cend(), isCaseDocument);
    if (caseFile != files.cend()) {
        if (files.size() == 1 && context.hasUnderwriting) {
            decision.action = DropDecision::Action::openCase;
            decision.caseFile = *caseFile;
        }
        return decision;
    }
    if (!context.isSignedIn) {
        // Taking the files would upload nothing; say so instead of pretending it worked.
        decision.action = DropDecision::Action::refuseNotice;
        decision.notice = kSignInToUploadNotice;
        return decision;
    }
    if (!context.hasListedSelectedDeal)
        return decision;
    decision.action = DropDecision::Action::upload;
    decision.files = files;
    return decision;
}

} // namespace mvk
