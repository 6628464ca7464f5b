/*
 * Turns the current state of an ApprovalsModel into a read-only column of rows and notes. The
 * constructor ties four model signals to rebuild and registers the model's load, while build
 * writes the column from whatever the model holds at that moment. PendingPackageRow and PatchRow
 * copy what they show into labels when constructed, so changed data reaches the screen through new
 * rows and not through updates of old ones.
 */
#include "MarviskMac/Workflow/ApprovalsPanel.h"

#include "MarviskMac/Documents/ApprovalsModel.h"
#include "MarviskMac/Documents/DeliverablesPanel.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/LocaleDateText.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workflow/OverviewText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

// Lowers the whole text, then raises the first character after each run of whitespace. Nothing
// else starts a word, so "replace_text" becomes "Replace_text", and a leading digit uses up the
// start, so "2ND" becomes "2nd".
QString capitalizedWords(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return out;
}

ApprovalsPanel::ApprovalsPanel(ApprovalsModel *model, QWidget *parent) : WorkflowPanel(QStringLiteral("approvals-panel"), parent), m_model(model)
{
    // The braced list has a single element type, so it can hold only signals with the same
    // signature; one with other parameters needs a connect of its own.
    for (auto signal : {&ApprovalsModel::patchesChanged, &ApprovalsModel::hasLoadedChanged,
                        &ApprovalsModel::errorMessageChanged, &ApprovalsModel::packageReadChanged})
        connect(model, signal, this, &ApprovalsPanel::rebuild);
    addModelLoad(model, &ApprovalsModel::loadApprovals);
    // The first fill is asked for here because, during the base constructor, m_model is not yet
    // set and a virtual call would not reach this class's build.
    rebuild();
}

void ApprovalsPanel::build(QVBoxLayout *column)
{
    if (!m_model)
        return;
    const ApprovalsModel &model = *m_model;
    if (const auto package = model.pendingPackage()) {
        column->addWidget(new PendingPackageRow(*package));
        column->addWidget(new Hairline(false));
    }
    // An error leaves out the patch rows even if the model still holds patches; the package row
    // above does not depend on it.
    if (!model.errorMessage()) {
        for (const DealPatch &patch : model.patches()) {
            column->addWidget(new PatchRow(patch));
            column->addWidget(new Hairline(false));
        }
    }
    // The spinner and the "nothing waiting" note give way to pending items, whereas a message is
    // shown with or without rows above it.
    const OverviewNotice notice = approvalsNoticeText(model.hasLoaded(), model.errorMessage(), model.packageRead());
    switch (notice.kind) {
    case OverviewNotice::Kind::pending:
        if (!model.hasPendingItems())
            column->addWidget(panelSpinner(12));
        break;
    case OverviewNotice::Kind::clear:
        if (!model.hasPendingItems())
            column->addWidget(panelNote(tr("Nothing is waiting for a decision."), ThemeFont::body,
                                        ThemeColor::textMuted, 8, 8));
        break;
    case OverviewNotice::Kind::message:
        column->addWidget(panelNote(notice.text, ThemeFont::caption, ThemeColor::textSecondary, 8, 8));
        break;
    }
    column->addWidget(panelNote(tr("You can read these here. Approve or reject on iPhone or the web app."),
                                ThemeFont::caption, ThemeColor::textMuted, 14, 0));
}

PendingPackageRow::PendingPackageRow(const ICPackage &package, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pending-ic-package"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(4);
    const QString title = packageTitle(package);
    column->addWidget(themedLabel(title, ThemeFont::bodyMedium, ThemeColor::text));
    const QString waiting = tr("Waiting for a decision.");
    column->addWidget(themedLabel(waiting, ThemeFont::caption, ThemeColor::textSecondary));
    QStringList spoken{title, waiting};
    if (const auto caption = packageDetailLine(package)) {
        column->addWidget(themedLabel(*caption, ThemeFont::footnote, ThemeColor::textMuted));
        spoken << *caption;
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

PatchRow::PatchRow(const DealPatch &patch, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("patch-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(4);
    // The first name that is present wins: the file, then the node, then a fixed title.
    const QString title = patch.fileName ? *patch.fileName
                          : patch.nodeLabel ? *patch.nodeLabel
                                            : QStringLiteral("Document change");
    QLabel *titleLabel = themedLabel(title, ThemeFont::bodyMedium, ThemeColor::text);
    titleLabel->setObjectName(QStringLiteral("patch-title"));
    column->addWidget(titleLabel);
    if (patch.afterText && !patch.afterText->isEmpty()) {
        QLabel *after = themedLabel(*patch.afterText, ThemeFont::caption, ThemeColor::textSecondary);
        after->setWordWrap(true);
        // Caps the text at four lines: a line spacing of 15 gives a height of 60, and what does
        // not fit is cut off.
        after->setMaximumHeight(after->fontMetrics().lineSpacing() * 4);
        column->addWidget(after);
    }
    auto *meta = new QHBoxLayout;
    meta->setSpacing(6);
    if (patch.op)
        meta->addWidget(themedLabel(capitalizedWords(*patch.op), ThemeFont::footnote, ThemeColor::textMuted));
    if (patch.proposedAt)
        meta->addWidget(themedLabel(abbreviatedDate(*patch.proposedAt, true), ThemeFont::footnote, ThemeColor::textMuted));
    meta->addStretch(1);
    column->addLayout(meta);
}

} // namespace mvk
