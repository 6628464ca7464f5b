#pragma once
// What the answer views need of the cited-page model: the selection it is showing, which
// citation of it is active, whether that citation's page is loaded and under what label,
// a way to show another citation, and the view of the cited page. The citations area's
// CitedPageModel derives from this; the root model holds one.
#include "MarviskMac/Shell/SourceSelection.h"

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace mvk {

// Whether a citation names a page of a stored document that the server can resolve: a
// document id that is not blank, and a type that is absent or neither "web" nor
// "structured" (compared exactly).
bool isResolvableCitation(const AgentRuntimeCitation &citation);

class CitedPageModelBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The citations the model is showing; none before a source is opened.
    virtual std::optional<SourceSelection> selection() const = 0;
    // The position within selection() of the citation whose page is shown.
    virtual std::optional<int> activeIndex() const = 0;
    // The active citation's file is loaded (shown as a PDF page or as a document).
    virtual bool showsPage() const = 0;
    // The label of the page now loaded: the sheet or page label of a document, "Page N",
    // "No page lineage" or "Page not known" for a PDF; none while nothing is loaded.
    virtual std::optional<QString> resolvedPageLabel() const = 0;

    // Stores the selection and the deal, then activates its first resolvable citation.
    virtual void showSelection(const SourceSelection &selection, const QString &dealId) = 0;
    // Forgets the selection and whatever was loaded for it.
    virtual void clearSelection() = 0;
    // Makes the citation at `position` the active one when it is resolvable; nothing when
    // there is no selection, the position lies outside it or is already active.
    virtual void showCitation(int position) = 0;
    // The session-end step: forgets the selection and everything fetched or exported for
    // it. The cited-page model also deletes this run's exported files.
    virtual void removeExports() { clearSelection(); }

    // A new cited-page view over this model (progress, the page with the passage marked,
    // or the failure), owned by `parent`.
    virtual QWidget *createContentView(QWidget *parent) = 0;

Q_SIGNALS:
    void selectionChanged();
    void activeIndexChanged();
    void showsPageChanged();
    void resolvedPageLabelChanged();
};

} // namespace mvk
