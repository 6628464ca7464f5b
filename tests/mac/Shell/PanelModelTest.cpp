/*
 * Runs short operation sequences on a PanelModel and compares the end state and the number of
 * source callbacks with a table. The model keeps two places: current for the panel column and
 * reading for a reading panel beside it, either of which can cover the other when there is no room
 * for both. lastOpened decides what the column shows when it is brought back. Opening a source
 * fills current and keeps a selection, and the callbacks report when that source appears and goes.
 * A second test checks the list of panels and their names.
 */
#include "MarviskMac/Shell/PanelModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace mvk {
namespace {

// Only the title is set, so selections with different titles are unequal, which the source cases
// rely on.
SourceSelection selection(const char *title)
{
    AgentRuntimeCitation citation;
    citation.title = QString::fromLatin1(title);
    return SourceSelection{{citation}};
}

struct Observed
{
    std::optional<PanelView> current;
    std::optional<PanelView> reading;
    bool readingInFront;
    // Follows the panel column alone: opening memo or dcf leaves it as it was, and a new model
    // starts with overview.
    PanelView lastOpened;
    int opened;    // onSourceOpened calls
    int dismissed; // onSourceDismissed calls
};

struct Case
{
    const char *name;
    // Gets a fresh model and may hold checks of its own for states in the middle of the sequence.
    std::function<void(PanelModel &)> steps;
    Observed expected;
};

TEST(PanelModel, OperationSequencesAndTheirSourceCallbacks)
{
    using P = PanelView;
    const Case cases[] = {
        {"a new model's Show Panel opens the overview", [](PanelModel &m) { m.togglePanelColumn(); },
         {P::overview, std::nullopt, false, P::overview, 0, 0}},
        {"a reading panel opens beside the column and in front",
         [](PanelModel &m) {
             // documents goes to the column and memo to the reading pane, so neither replaces the
             // other and lastOpened stays documents.
             m.openPanel(P::documents);
             m.openPanel(P::memo);
         },
         {P::documents, P::memo, true, P::documents, 0, 0}},
        {"Show/Hide Panel brings a covered column to the front instead of hiding it",
         [](PanelModel &m) {
             // Without room for both, memo covers documents. The toggle then only changes which is
             // in front; both stay open.
             m.setRoomForBoth(false);
             m.openPanel(P::documents);
             m.openPanel(P::memo);
             m.togglePanelColumn();
         },
         {P::documents, P::memo, false, P::documents, 0, 0}},
        {"toggling a covered panel fronts it, toggling again closes it",
         [](PanelModel &m) {
             m.setRoomForBoth(false);
             m.openPanel(P::documents);
             m.openPanel(P::memo);
             m.togglePanel(P::documents);
             EXPECT_FALSE(m.isCurrentCovered());
             EXPECT_TRUE(m.isReadingCovered());
             m.togglePanel(P::documents);
         },
         {std::nullopt, P::memo, false, P::documents, 0, 0}},
        {"toggling an uncovered reading panel closes the reading pane",
         [](PanelModel &m) {
             m.openPanel(P::dcf);
             m.togglePanel(P::dcf);
         },
         {std::nullopt, std::nullopt, false, P::overview, 0, 0}},
        {"Back from a source opened in the risks panel returns to risks",
         [](PanelModel &m) {
             // The second argument is the panel to return to. Going back replaces the source in
             // the column, which counts as one dismissal.
             m.openPanel(P::risks);
             m.openSource(selection("a"), P::risks);
             m.openBackTarget();
         },
         {P::risks, std::nullopt, false, P::risks, 1, 1}},
        {"Back from a source opened from the conversation returns to the overview",
         [](PanelModel &m) {
             m.openSource(selection("a"), std::nullopt);
             m.openBackTarget();
         },
         {P::overview, std::nullopt, false, P::overview, 1, 1}},
        {"a second source while the source panel is open is told exactly once",
         [](PanelModel &m) {
             // current stays at source through the second call, so the callback must follow the
             // changed selection: two opened, none dismissed.
             m.openSource(selection("a"), std::nullopt);
             m.openSource(selection("b"), std::nullopt);
             EXPECT_EQ(m.source(), selection("b"));
         },
         {P::source, std::nullopt, false, P::source, 2, 0}},
        {"hiding the column dismisses the source; Show Panel shows the same selection again",
         [](PanelModel &m) {
             // Hiding counts as a dismissal but keeps the selection, so showing the column again
             // reports the source a second time: opened 2, dismissed 1.
             m.openSource(selection("a"), std::nullopt);
             m.togglePanelColumn();
             m.togglePanelColumn();
             EXPECT_EQ(m.source(), selection("a"));
         },
         {P::source, std::nullopt, false, P::source, 2, 1}},
        {"after closePanel Show Panel opens the overview, not the last source",
         [](PanelModel &m) {
             // closePanel empties both places and also drops the selection, unlike hiding the
             // column, so there is no source to bring back.
             m.openSource(selection("a"), std::nullopt);
             m.openPanel(P::memo);
             m.closePanel();
             EXPECT_FALSE(m.source());
             m.togglePanelColumn();
         },
         {P::overview, std::nullopt, false, P::overview, 1, 1}},
        {"a cleared source with the source panel last opened reopens the overview",
         [](PanelModel &m) {
             // Leaving the source panel already reports the dismissal; clearing the selection
             // afterwards must not report it again.
             m.openSource(selection("a"), std::nullopt);
             m.setCurrent(std::nullopt);
             m.setSource(std::nullopt);
             m.togglePanelColumn();
         },
         {P::overview, std::nullopt, false, P::overview, 1, 1}},
        {"writing an equal current runs no callback",
         [](PanelModel &m) {
             // openSource has already set current to source, so both writes change nothing and
             // opened stays at 1.
             m.openSource(selection("a"), std::nullopt);
             m.setCurrent(P::source);
             m.setCurrent(P::source);
         },
         {P::source, std::nullopt, false, P::source, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PanelModel model;
        int opened = 0;
        int dismissed = 0;
        // Hooked up before the steps run, with counters that start at 0 for each case.
        model.onSourceOpened = [&](const SourceSelection &) { ++opened; };
        model.onSourceDismissed = [&] { ++dismissed; };
        c.steps(model);
        EXPECT_EQ(model.current(), c.expected.current);
        EXPECT_EQ(model.reading(), c.expected.reading);
        EXPECT_EQ(model.readingInFront(), c.expected.readingInFront);
        EXPECT_EQ(model.lastOpened(), c.expected.lastOpened);
        EXPECT_EQ(opened, c.expected.opened);
        EXPECT_EQ(dismissed, c.expected.dismissed);
    }
}

TEST(PanelView, TitlesRawValuesAndKinds)
{
    EXPECT_EQ(allPanelViews().size(), 14);
    QStringList readings;
    for (PanelView view : allPanelViews()) {
        // The round trip also proves the raw values distinct: if two panels shared one, at least
        // one of them would come back as the other.
        EXPECT_EQ(panelFromRawValue(panelRawValue(view)), view);
        if (isReadingPanel(view))
            readings.append(panelRawValue(view));
    }
    // The order is that of allPanelViews, so reordering that list breaks this check too.
    EXPECT_EQ(readings, (QStringList{"memo", "statements", "dcf", "lbo", "comps", "scenarios"}));
    EXPECT_EQ(panelTitle(PanelView::memo), QStringLiteral("Investment memo"));
    EXPECT_EQ(panelTitle(PanelView::lbo), QStringLiteral("LBO model"));
    // An unknown spelling gives no panel instead of falling back to a default.
    EXPECT_FALSE(panelFromRawValue(QStringLiteral("Overview")));
}

} // namespace
} // namespace mvk
