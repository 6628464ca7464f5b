/*
 * Draws one deal's published comparables from the state its model holds, and draws it again each
 * time that state changes. Control starts in the constructor or in a state change, passes through
 * the rebuild to the content builder, and picks one view for the current state: data, failure,
 * withheld, nothing published or progress. When data is loaded, two fill functions put the peer
 * set and the precedent set each into its own section, in the order caption, notice, statistics,
 * rows, closing notes. A set's storage time and publication travel with its table and rows, so a
 * figure can name where it comes from.
 */
#include "MarviskMac/Analysis/CompsPanel.h"

#include "MarviskMac/Analysis/CompsCaption.h"
#include "MarviskMac/Analysis/CompsModel.h"
#include "MarviskMac/Analysis/CompsText.h"
#include "MarviskMac/Analysis/PeerRow.h"
#include "MarviskMac/Analysis/PrecedentRow.h"
#include "MarviskMac/Analysis/StatisticsTable.h"
#include "MarviskMac/Published/ValuationNote.h"
#include "MarviskMac/Published/ValuationNotice.h"
#include "MarviskMac/Published/ValuationSection.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QVBoxLayout>

#include <algorithm>

namespace mvk {

namespace {

const QString kDisclaimer = QStringLiteral(
    "Not an audit, an attestation or a recommendation. These are the market data rows and statistics stored in the "
    "analysis published for this deal. They are not a valuation of this deal, and no implied value is shown. A "
    "figure opens its record here, not a source document. A precedent with a source link can be opened in your "
    "browser.");
const QString kWithheldMultipleNote = QStringLiteral(
    "A multiple marked withheld has priced transactions behind it, and the server publishes no median from them: "
    "its check on how many there are, and on how close they are to this deal, did not pass.");
const QString kTradingNote = QStringLiteral(
    "A row marked \"trading multiple\" shows the target's trading multiple as of the data date, not the price paid "
    "in the deal. The server leaves such rows out of the median.");
const QString kForwardNote = QStringLiteral(
    "A row marked \"forward multiple\" is measured against projected results. The server leaves such rows out of "
    "the median.");

// Wraps a widget in a box with a margin under it only, so one item in a section can stand further
// from the next. The box's layout makes the box the widget's parent; the box itself has no parent
// until the caller adds it somewhere.
QWidget *padded(QWidget *widget, int below)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, below);
    layout->addWidget(widget);
    return box;
}

// Puts one of four outcomes into the section: no stored set, a set flagged as having no relevant
// peers, an empty list, or the statistics and rows. Only the missing set returns early, since
// nothing after it can be read from an empty optional.
void fillPeers(ValuationSection *section, const std::optional<ComparablePeerSet> &set,
               const CompsPublication &publication)
{
    if (!set) {
        section->addContent(new ValuationNote(QStringLiteral("The published analysis holds no comparable companies.")));
        return;
    }
    // The table and the rows share this one origin, so the records opened from either name the
    // same publication and storage time.
    const CompsOrigin origin{publication, set->storedAt};
    QList<std::optional<QString>> sources;
    for (const ComparablePeer &peer : set->peers)
        sources.append(peer.source);
    // Added before the outcome is chosen, so a set with no peers still shows when it was stored.
    // Rows without a source go in as empty optionals.
    section->addContent(new CompsCaption(set->storedAt, sources));
    // The flag is tested before the list, so a flagged set shows this sentence and no rows,
    // whatever its list holds.
    if (set->noRelevantPeers) {
        section->addContent(
            new ValuationNote(QStringLiteral("The published analysis found no relevant public peers for this deal.")));
    } else if (set->peers.isEmpty()) {
        section->addContent(new ValuationNote(QStringLiteral("The published analysis lists no comparable companies.")));
    } else {
        // A count of 0 draws no notice; from 1 upwards the wording follows the count.
        if (const qsizetype n = set->unsourcedCount(); n >= 1)
            section->addContent(padded(new ValuationNotice(unsourcedNote(n, QStringLiteral("company"),
                                                                         QStringLiteral("companies")),
                                                           QStringLiteral("comps-peers-unsourced")),
                                       8));
        section->addContent(new StatisticsTable(set->statistics, origin));
        for (const ComparablePeer &peer : set->peers)
            section->addContent(new PeerRow(peer, origin));
    }
    // Stands outside the branches, so the screening text also appears under the two outcomes that
    // list no peers, where it may explain why.
    if (set->screeningNote)
        section->addContent(new ValuationNote(QStringLiteral("How the peers were screened: ") + *set->screeningNote));
}

// Works like the peer section, with two differences: an empty list ends the section right after
// its sentence, and at most one notice explains missing statistics for the whole set.
void fillPrecedents(ValuationSection *section, const std::optional<PrecedentSet> &set,
                    const CompsPublication &publication)
{
    if (!set) {
        section->addContent(new ValuationNote(QStringLiteral("The published analysis holds no precedent transactions.")));
        return;
    }
    const CompsOrigin origin{publication, set->storedAt};
    QList<std::optional<QString>> sources;
    for (const PrecedentTransaction &transaction : set->transactions)
        sources.append(transaction.source);
    section->addContent(new CompsCaption(set->storedAt, sources));
    if (set->transactions.isEmpty()) {
        section->addContent(new ValuationNote(QStringLiteral("The published analysis lists no precedent transactions.")));
        return;
    }
    const qsizetype n = set->unsourcedCount();
    // Starts as true and is cleared only in the last branch, so each branch that adds a notice
    // leaves it set. The branches run in order of precedence: a reason given by the server hides
    // the unchecked notice, and either of them hides the count of rows without a source.
    bool noticeShown = true;
    if (set->withheldReason) {
        // One closing full stop is dropped because the sentence adds its own: "Too few deals." and
        // "Too few deals" both end as "Too few deals."
        QString reason = *set->withheldReason;
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        section->addContent(padded(new ValuationNotice(QStringLiteral("Median and range are withheld. The server says: ")
                                                           + reason + QLatin1Char('.'),
                                                       QStringLiteral("comps-precedent-withheld")),
                                   8));
    } else if (set->statisticsUnchecked) {
        section->addContent(padded(
            new ValuationNotice(QStringLiteral("Median and range are withheld: this set was stored before the server's "
                                               "publication check for precedent multiples, so it is not known to have "
                                               "passed it."),
                                QStringLiteral("comps-precedent-unchecked")),
            8));
    } else if (n >= 1) {
        section->addContent(padded(new ValuationNotice(unsourcedNote(n, QStringLiteral("transaction"),
                                                                     QStringLiteral("transactions")),
                                                       QStringLiteral("comps-precedent-unsourced")),
                                   8));
    } else {
        noticeShown = false;
    }
    // Drawn below whichever notice was chosen and also without one, so a withheld set still shows
    // its table.
    section->addContent(new StatisticsTable(set->statistics, origin));
    const bool anyAllWithheld = std::any_of(set->statistics.begin(), set->statistics.end(),
                                            [](const MultipleStatistics &s) { return s.allWithheld(); });
    // Explains single multiples marked withheld, and only when no notice above has already spoken
    // for the set. With a notice present, a second reason for the same gap would compete with it.
    if (!noticeShown && anyAllWithheld) {
        auto *note = new ValuationNote(kWithheldMultipleNote);
        note->setObjectName(QStringLiteral("comps-withheld-multiple-note"));
        section->addContent(note);
    }
    for (const PrecedentTransaction &transaction : set->transactions)
        section->addContent(new PrecedentRow(transaction, origin));
    // Lets each explanation below appear once, after the rows, however many rows share the basis.
    // Both can appear in one set; rows measured at announcement, or on an unrecognised basis, add
    // no sentence here.
    const auto hasBasis = [&set](PrecedentTransaction::Basis basis) {
        return std::any_of(set->transactions.begin(), set->transactions.end(),
                           [basis](const PrecedentTransaction &t) { return t.basis == basis; });
    };
    if (hasBasis(PrecedentTransaction::Basis::tradingCurrent))
        section->addContent(new ValuationNote(kTradingNote));
    if (hasBasis(PrecedentTransaction::Basis::forward))
        section->addContent(new ValuationNote(kForwardNote));
}

// Builds the whole loaded view as a single widget without a parent; the caller's layout takes it
// over. Both sections are added even if one or both sets are missing, as the fill functions then
// write a sentence in their place.
QWidget *loadedContent(const PublishedComps &comps)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addPanelCaption(layout, kDisclaimer, QStringLiteral("comps-disclaimer"), 14, content);
    auto *peers = new ValuationSection(QStringLiteral("Comparable companies"), content);
    peers->setObjectName(QStringLiteral("comps-peers-section"));
    fillPeers(peers, comps.peers, comps.publication);
    layout->addWidget(peers);
    auto *precedents = new ValuationSection(QStringLiteral("Precedent transactions"), content);
    precedents->setObjectName(QStringLiteral("comps-precedents-section"));
    fillPrecedents(precedents, comps.precedents, comps.publication);
    layout->addWidget(precedents);
    return content;
}

// The panel's wait on the load; the load itself belongs to the model and runs on when the
// panel goes away.
QCoro::Task<void> loadModel(QPointer<CompsModel> model)
{
    // The pointer is held by value in the coroutine and reads as null once the model is destroyed,
    // so a panel without a model starts nothing.
    if (model)
        co_await model->load();
}

} // namespace

// Accepts a null model. The model is not owned: the guarded pointer is cleared when it is
// destroyed, and Qt then drops the connection too.
CompsPanel::CompsPanel(CompsModel *model, QWidget *parent) : RebuiltPanel(QStringLiteral("comps-panel"), parent), m_model(model)
{
    if (m_model)
        connect(m_model, &CompsModel::stateChanged, this, &CompsPanel::rebuild);
    // The signal reports only later changes, so the state the model already has must be drawn
    // here.
    rebuild();
}

// Chooses exactly one view for the state; the branches exclude one another.
void CompsPanel::buildContent(QWidget *content, QVBoxLayout *layout)
{
    // A local copy, because the pointers taken from the variant below point into it and must stay
    // valid while the widgets are built. A default state stands in once the model is gone.
    const CompsModel::State state = m_model ? m_model->state() : CompsModel::State{};
    using S = CompsModel::State;
    if (const PublishedComps *comps = state.loaded()) {
        layout->addWidget(loadedContent(*comps));
    } else if (const auto *failed = std::get_if<S::Failed>(&state.value)) {
        layout->addWidget(new ValuationNote(failed->text, content));
    } else if (const auto *withheld = std::get_if<S::Withheld>(&state.value)) {
        layout->addWidget(new ValuationNotice(withheld->text, QStringLiteral("comps-withheld"), content));
    } else if (std::holds_alternative<S::NonePublished>(state.value)) {
        layout->addWidget(new ValuationNote(QStringLiteral("No published comparables for this deal yet."), content));
        layout->addWidget(new ValuationNote(
            QStringLiteral("Comparable companies and precedent transactions appear here once an analysis publishes "
                           "them. They are run and edited in the web app."),
            content));
    } else {
        // Catches every state not named above, so a state added to the model later would show as
        // progress until it gets its own branch.
        addProgress(content, layout, QStringLiteral("comps-progress"));
    }
}

// Starts the load without waiting for it. QCoro tasks begin running when called, and dropping the
// returned task does not cancel them; the result comes back through the state change signal.
void CompsPanel::startLoad()
{
    loadModel(m_model);
}

} // namespace mvk
