#pragma once
// What a drop of URLs on the main window does, decided without a window so the whole
// table of cases can be checked: open a lone case document in the local-underwriting
// window, upload plain files to the selected deal, or refuse.
#include <QList>
#include <QString>
#include <QUrl>

namespace mvk {

struct DropContext
{
    bool isSignedIn = false;
    // A deal is selected and the deal list holds it (a restored id that the list did not
    // return does not count).
    bool hasListedSelectedDeal = false;
    // The window was built with a local-underwriting model.
    bool hasUnderwriting = false;
};

struct DropDecision
{
    enum class Action {
        refuse,        // nothing happens
        openCase,      // open `caseFile` in the local-underwriting window
        upload,        // queue `files` on the selected deal
        refuseNotice,  // refused, and `notice` is shown briefly
    };

    Action action = Action::refuse;
    QUrl caseFile;
    QList<QUrl> files;
    QString notice;

    bool accepted() const { return action == Action::openCase || action == Action::upload; }
    bool operator==(const DropDecision &) const = default;
};

// The extension of a local underwriting case document (a file or a folder).
inline const QString kUnderwritingCaseExtension = QStringLiteral("mvkunderwriting");
// Shown when files are dropped for upload while no one is signed in.
inline const QString kSignInToUploadNotice = QStringLiteral("Sign in to upload documents.");

// Non-file URLs are ignored. A case document is taken only when it is the drop's one
// file; a case document among other files refuses the whole drop.
DropDecision decideDrop(const QList<QUrl> &urls, const DropContext &context);

} // namespace mvk
