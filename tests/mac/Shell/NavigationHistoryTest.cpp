/*
 * Walks a back/forward history, a list of entries plus a position in it, through visits, moves and
 * edits. Each test builds its own history, drives it with visit, goBack, goForward, attachSession
 * or the setters, then compares entries and position with literal values. Signal counters and a
 * recording observer check when changes are announced and what a listener reads at that moment.
 * The list and the position must agree at each signal, and a refused step must announce nothing.
 */
#include "MarviskMac/Shell/NavigationHistory.h"

#include "mac/ShellTestSupport.h"
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace mvk {
namespace {

// With the defaults the entry has no session and no new mark, so two calls with the same id
// compare equal.
NavigationEntry deal(const char *id, std::optional<QString> session = std::nullopt, bool isNew = false)
{
    return {QString::fromLatin1(id), std::move(session), isNew};
}

TEST(NavigationHistory, VisitDropsTheForwardPartAndSkipsOnlyARepeatOfTheCurrentEntry)
{
    NavigationHistory history;
    test::SignalCounter entries(&history, &NavigationHistory::entriesChanged);
    history.visit(deal("A"));
    history.visit(deal("A"));
    EXPECT_EQ(history.entries().size(), 1);
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(entries.count(), 1);

    // A may come back once B lies between: just the current entry is compared, not the whole list.
    history.visit(deal("B"));
    history.visit(deal("A"));
    EXPECT_EQ(history.entries(), (QList<NavigationEntry>{deal("A"), deal("B"), deal("A")}));

    history.clear();
    for (const char *id : {"A", "B", "C"})
        history.visit(deal(id));
    // Two steps back lead from position 2 to 0, so visiting D cuts off B and C and lands at
    // position 1.
    EXPECT_EQ(history.goBack(), deal("B"));
    EXPECT_EQ(history.goBack(), deal("A"));
    history.visit(deal("D"));
    EXPECT_EQ(history.entries(), (QList<NavigationEntry>{deal("A"), deal("D")}));
    EXPECT_EQ(history.position(), 1);

    // A new-conversation mark makes a different entry.
    history.visit(deal("D", std::nullopt, true));
    EXPECT_EQ(history.entries().size(), 3);
}

TEST(NavigationHistory, ObserversOfEitherSignalSeeEntriesAndPositionAgree)
{
    // The menu re-reads the targets on each signal; emptying the history from a late
    // position must not hand them a position past the end of the new list.
    NavigationHistory history;
    std::vector<std::pair<bool, bool>> seen; // (back target, forward target) at each signal
    // Reads the history inside the signal, so it captures the state a listener meets halfway
    // through a change, not the final one.
    const auto record = [&] { seen.emplace_back(history.backTarget().has_value(), history.canGoForward()); };
    QObject::connect(&history, &NavigationHistory::entriesChanged, &history, record);
    QObject::connect(&history, &NavigationHistory::positionChanged, &history, record);
    for (const char *id : {"A", "B", "C"})
        history.visit(deal(id));
    EXPECT_EQ(seen.back(), std::make_pair(true, false));
    for (const auto &[back, forward] : seen)
        EXPECT_FALSE(forward); // visiting at the end never offers Forward, not even for a moment

    // Drops the records of the visits so that the loop below judges clear() alone; the ASSERT
    // keeps that loop from passing on an empty list.
    seen.clear();
    history.clear();
    ASSERT_FALSE(seen.empty());
    for (const auto &[back, forward] : seen)
        EXPECT_FALSE(back || forward);
    EXPECT_EQ(history.position(), -1);
}

TEST(NavigationHistory, RefusesToMovePastEitherEndAndPeeksWithoutMoving)
{
    NavigationHistory history;
    EXPECT_FALSE(history.currentEntry());
    EXPECT_FALSE(history.backTarget());
    EXPECT_FALSE(history.goBack());
    EXPECT_FALSE(history.forwardTarget());
    EXPECT_FALSE(history.goForward());
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(history.position(), -1);

    history.visit(deal("A"));
    history.visit(deal("B"));
    // Attached after the visits, so it counts moves only: the refused goForward leaves it at 0.
    test::SignalCounter moved(&history, &NavigationHistory::positionChanged);
    EXPECT_EQ(history.backTarget(), deal("A"));
    EXPECT_FALSE(history.forwardTarget());
    EXPECT_FALSE(history.canGoForward());
    EXPECT_FALSE(history.goForward());
    EXPECT_EQ(moved.count(), 0);

    EXPECT_EQ(history.goBack(), deal("A"));
    EXPECT_FALSE(history.backTarget());
    EXPECT_FALSE(history.goBack());
    EXPECT_EQ(history.forwardTarget(), deal("B"));
    EXPECT_TRUE(history.canGoForward());
    EXPECT_EQ(history.position(), 0);
    // Still one: the second goBack, refused at position 0, emitted nothing.
    EXPECT_EQ(moved.count(), 1);
}

TEST(NavigationHistory, AttachAndMarkRefineOnlyACurrentEntryWithoutSession)
{
    NavigationHistory history;
    history.attachSession(QStringLiteral("s1")); // empty history: nothing
    history.markNewConversation();
    EXPECT_TRUE(history.entries().isEmpty());

    history.visit(deal("A", std::nullopt, false));
    history.markNewConversation();
    EXPECT_EQ(history.currentEntry(), deal("A", std::nullopt, true));
    history.attachSession(QStringLiteral("s1"));
    // Attaching a session also takes the new mark away, since the conversation now exists.
    EXPECT_EQ(history.currentEntry(), deal("A", QStringLiteral("s1"), false));
    // The entry already holds s1, so neither a second session nor a new mark may change it.
    history.attachSession(QStringLiteral("s2"));
    history.markNewConversation();
    EXPECT_EQ(history.currentEntry(), deal("A", QStringLiteral("s1"), false));

    test::SignalCounter entries(&history, &NavigationHistory::entriesChanged);
    // Writing back equal values must not emit, or listeners would refresh for nothing.
    history.setEntries(history.entries());
    history.setPosition(history.position());
    EXPECT_EQ(entries.count(), 0);
    history.setPosition(7); // out of range is clamped
    EXPECT_EQ(history.position(), 0);
}

} // namespace
} // namespace mvk
