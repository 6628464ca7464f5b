/*
 * Draws whatever state a MemoModel is in and keeps a refresh task running only while the panel is
 * on screen. Model signals go to rebuild, and buildContent picks one view from the model's state;
 * memoChanged also goes to followRefreshKey, which replaces the refresh task when its key changes.
 * startLoad begins a load and a refresh together, while hiding or destroying the panel cancels the
 * refresh. The model is held through a QPointer, so it is tested for null before use.
 */
#include "MarviskMac/Valuation/MemoPanel.h"

#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskMac/Published/ValuationNote.h"
#include "MarviskMac/Valuation/MemoBox.h"
#include "MarviskMac/Valuation/MemoModel.h"
#include "MarviskMac/Valuation/MemoSectionView.h"
#include "MarviskMac/Valuation/MemoText.h"
#include "MarviskMac/Widgets/HumanizedLabel.h"
#include "MarviskMac/Widgets/ProgressSpinner.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mvk {

namespace {

// The pointer is taken by value because a coroutine keeps its by-value parameters in its own
// frame; a reference could dangle once the caller has gone on after the first suspension.
QCoro::Task<void> loadModel(QPointer<MemoModel> model)
{
    if (model)
        co_await model->load();
}

QCoro::Task<void> refreshModel(QPointer<MemoModel> model, CancellationToken cancel)
{
    if (model)
        co_await model->refreshWhileWriting(MemoModel::kRefreshInterval, std::move(cancel));
}

} // namespace

MemoPanel::MemoPanel(MemoModel *model, QWidget *parent) : RebuiltPanel(QStringLiteral("memo-panel"), parent), m_model(model)
{
    if (m_model) {
        for (auto signal : {&MemoModel::memoChanged, &MemoModel::hasLoadedChanged, &MemoModel::errorMessageChanged})
            connect(m_model, signal, this, &MemoPanel::rebuild);
        connect(m_model, &MemoModel::memoChanged, this, &MemoPanel::followRefreshKey);
    }
    rebuild();
}

MemoPanel::~MemoPanel()
{
    m_refresh.cancel();
}

void MemoPanel::buildContent(QWidget *content, QVBoxLayout *layout)
{
    if (!m_model)
        return;
    // The order of these checks matters: an error hides a memo that is still held, and a missing
    // memo means "none yet" only after a load has finished, otherwise the no-memo notes would show
    // during the first load.
    if (const std::optional<QString> &error = m_model->errorMessage()) {
        layout->addWidget(new ValuationNote(*error, content));
        return;
    }
    if (!m_model->hasLoaded()) {
        addProgress(content, layout, QStringLiteral("memo-progress"));
        return;
    }
    const std::optional<InvestmentMemo> &memo = m_model->memo();
    if (!memo) {
        layout->addWidget(new ValuationNote(QStringLiteral("No investment memo for the current analysis yet."), content));
        layout->addWidget(new ValuationNote(QStringLiteral("Memos are written in the web app or by the deal team."), content));
        return;
    }
    const QString header = MemoText::memoHeaderLine(*memo);
    if (!header.isEmpty()) {
        QLabel *line = wrappedLabel(header, ThemeFont::caption, ThemeColor::textMuted, content);
        line->setObjectName(QStringLiteral("memo-header"));
        line->setContentsMargins(0, 0, 0, 8);
        layout->addWidget(line);
    }
    const MemoStatus status = memoStatus(*memo);
    switch (status.kind) {
    case MemoStatus::Case::complete: {
        const QList<MemoText::OrderedSection> sections = MemoText::orderedSections(*memo);
        if (sections.isEmpty()) {
            layout->addWidget(new ValuationNote(QStringLiteral("This memo has no text."), content));
            break;
        }
        addPanelCaption(layout,
                        QStringLiteral("Not an audit or attestation. Sources are named in the text and do not open "
                                       "from here; check figures against them."),
                        QStringLiteral("memo-disclaimer"), 14, content);
        for (const MemoText::OrderedSection &section : sections) {
            layout->addWidget(new MemoSectionView(section, *memo, content));
            layout->addSpacing(18);
        }
        break;
    }
    case MemoStatus::Case::writing: {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(8);
        auto *spinner = new ProgressSpinner(16, content);
        spinner->setObjectName(QStringLiteral("memo-writing-spinner"));
        row->addWidget(spinner, 0, Qt::AlignVCenter);
        QLabel *text = themedLabel(QStringLiteral("The memo is being written."), ThemeFont::body,
                                   ThemeColor::textSecondary, content);
        text->setObjectName(QStringLiteral("memo-writing"));
        row->addWidget(text, 0, Qt::AlignVCenter);
        row->addStretch(1);
        layout->addLayout(row);
        break;
    }
    case MemoStatus::Case::failed:
        layout->addWidget(MemoBox::statusNotice(QStringLiteral("The memo could not be written."),
                                                trimmedText(memo->errorMessage), content));
        break;
    // A blocked memo gets a default reason when its error message yields no text, whereas a failed
    // one passes the optional message on as it is.
    case MemoStatus::Case::blocked:
        layout->addWidget(MemoBox::statusNotice(
            QStringLiteral("This memo is withheld: the verifier blocked it."),
            trimmedText(memo->errorMessage)
                .value_or(QStringLiteral("The memo's figures are not supported by the deal's source documents.")),
            content));
        break;
    case MemoStatus::Case::other:
        layout->addWidget(MemoBox::statusNotice(QStringLiteral("Memo status: ") + humanizedLabel(status.text)
                                                    + QLatin1Char('.'),
                                                QStringLiteral("Open it in the web app."), content));
        break;
    }
}

void MemoPanel::startLoad()
{
    // The returned task is not kept: a QCoro task starts at once and runs on without its handle.
    loadModel(m_model);
    // The key is taken from the state before the load ends; if the load changes the memo,
    // memoChanged leads here again.
    followRefreshKey();
}

void MemoPanel::hideEvent(QHideEvent *event)
{
    RebuiltPanel::hideEvent(event);
    m_refresh.cancel();
    m_refresh = {};
    // Without this, showing the panel again with the same deal and state would match the old key
    // in followRefreshKey and no refresh would start.
    m_refreshKey.clear();
}

void MemoPanel::followRefreshKey()
{
    if (!m_model || !isVisible())
        return;
    const QString key =
        m_model->dealId() + (m_model->isBeingWritten() ? QStringLiteral("-true") : QStringLiteral("-false"));
    // With deal "d1" being written the key is "d1-true", and further memoChanged signals that give
    // the same key leave the running task alone. When writing ends the key becomes "d1-false", so
    // the old task is cancelled and a new one launched.
    if (key == m_refreshKey)
        return;
    m_refresh.cancel();
    // Stored before the launch, so a memoChanged emitted while the task starts finds the key
    // already set and does not launch a second one.
    m_refreshKey = key;
    const QPointer<MemoModel> model = m_model;
    m_refresh = TaskHandle::launch([model](CancellationToken cancel) { return refreshModel(model, std::move(cancel)); });
}

} // namespace mvk
