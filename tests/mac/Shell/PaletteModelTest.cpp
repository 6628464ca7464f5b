/*
 * Checks the command palette in two stages: free functions build and filter the rows, and
 * PaletteModel holds them with a query and a highlighted row. buildPaletteItems turns deals, an
 * optional selected deal and conversations by deal id into one list of conversations, deals and
 * actions; filterPaletteItems narrows such a list. The model tests feed built lists to
 * presentPalette, then change the query and the highlight. Rows, query and highlight must already
 * fit together when a signal is emitted.
 */
#include "mac/ShellTestSupport.h"
#include "MarviskMac/Shell/PaletteModel.h"

#include <gtest/gtest.h>

namespace mvk {
namespace {

Deal deal(const QString &id, const QString &name)
{
    Deal d;
    d.id = id;
    d.name = name;
    return d;
}

Conversation conversation(const QString &sessionId, std::optional<QString> firstMessage)
{
    Conversation c;
    c.sessionId = sessionId;
    c.firstMessage = std::move(firstMessage);
    return c;
}

// Reduces the rows to their titles, so one comparison covers both content and order.
QStringList titles(const QList<PaletteItem> &items)
{
    QStringList out;
    for (const PaletteItem &item : items)
        out.append(item.title);
    return out;
}

TEST(PaletteItems, BuildOrderTitlesAndActions)
{
    const QList<Deal> deals{deal("a", "Acme"), deal("b", "Beta Corp"), deal("c", "Crux")};
    // The hash has no fixed order, so the row order has to come from the deals list. The first
    // message checks that line breaks, tabs and runs of spaces shrink to single spaces; a missing
    // message and a blank one both give the untitled label. The key "gone" matches no deal, so
    // "orphan" must not show up.
    const QHash<QString, QList<Conversation>> conversations{
        {"a", {conversation("a1", QStringLiteral("  Revenue\n bridge   for\tFY24 "))}},
        {"b", {conversation("b1", std::nullopt), conversation("b2", QStringLiteral(" \n "))}},
        {"gone", {conversation("g1", QStringLiteral("orphan"))}},
    };

    // No selection: conversations in deal order, every deal, no actions.
    const auto unselected = buildPaletteItems(deals, std::nullopt, conversations);
    EXPECT_EQ(titles(unselected), (QStringList{"Revenue bridge for FY24", "Untitled conversation",
                                               "Untitled conversation", "Acme", "Beta Corp", "Crux"}));
    EXPECT_EQ(unselected.first().detail, QStringLiteral("Acme"));
    EXPECT_EQ(unselected.first().kind, PaletteItem::Kind(PaletteItem::OpenConversation{"a", "a1"}));

    // Selected b: its conversations first, absent from the deals, its actions last.
    const auto selected = buildPaletteItems(deals, QStringLiteral("b"), conversations);
    QStringList expected{"Untitled conversation", "Untitled conversation", "Revenue bridge for FY24", "Acme", "Crux",
                         "New conversation in Beta Corp", "Add documents to Beta Corp"};
    for (const char *panel : {"documents", "deliverables", "investment memo", "financial statements", "dcf valuation",
                              "lbo model", "comparables", "saved scenarios", "risks", "gates", "approvals", "deal"})
        expected.append(QStringLiteral("Show ") + QString::fromUtf8(panel));
    EXPECT_EQ(titles(selected), expected);
    // Two conversations of b, one of a and two deals fill rows 0 to 4, so the actions start at 5.
    // Their detail holds the shortcut text, which the filter searches as well.
    EXPECT_EQ(selected.at(5).detail, QStringLiteral("Ctrl+N"));
    EXPECT_EQ(selected.at(6).detail, QStringLiteral("Ctrl+O"));

    // A selected id that is not listed yields no actions.
    const auto stale = buildPaletteItems(deals, QStringLiteral("zz"), {});
    EXPECT_EQ(titles(stale), (QStringList{"Acme", "Beta Corp", "Crux"}));
    // Without deals the conversations have no owner, so the list is empty although the hash is
    // not.
    EXPECT_TRUE(buildPaletteItems({}, std::nullopt, conversations).isEmpty());
}

TEST(PaletteItems, FilterFoldsCaseAndAccentsAndKeepsFivePerSection)
{
    QList<Deal> deals{deal("s", "Société Générale")};
    QList<Conversation> many;
    for (int i = 1; i <= 6; ++i)
        many.append(conversation(QString::number(i), QStringLiteral("memo question %1").arg(i)));
    // Differs from the six memo questions in its title but shares their detail, the deal name, so
    // a query can match it through both.
    many.append(conversation("x", QStringLiteral("Unrelated")));
    const auto items = buildPaletteItems(deals, QStringLiteral("s"), {{"s", many}});

    struct Case
    {
        const char *query;
        QStringList expected;
    };
    // The limit applies after matching and to each section by itself. "Société" matches all seven
    // conversations through their detail and keeps the first five, plus the two actions that name
    // the deal. "socie UNREL" needs both words but finds one in the detail and one in the title;
    // "vestment" shows that a match may start inside a word.
    const Case cases[] = {
        // Five per section: conversations 1–5, no deals (the one deal is selected), five actions.
        {"", {"memo question 1", "memo question 2", "memo question 3", "memo question 4", "memo question 5",
              "New conversation in Société Générale", "Add documents to Société Générale", "Show documents",
              "Show deliverables", "Show investment memo"}},
        {"   ", {"memo question 1", "memo question 2", "memo question 3", "memo question 4", "memo question 5",
                 "New conversation in Société Générale", "Add documents to Société Générale", "Show documents",
                 "Show deliverables", "Show investment memo"}},
        // The sixth shows once the query narrows the list.
        {"question 6", {"memo question 6"}},
        // Accents and case folded; the detail (deal name) is searched too; token order is free.
        {"GENERALE 6", {"memo question 6"}},
        {"socie UNREL", {"Unrelated"}},
        {"Société", {"memo question 1", "memo question 2", "memo question 3", "memo question 4", "memo question 5",
                     "New conversation in Société Générale", "Add documents to Société Générale"}},
        {"ctrl+", {"New conversation in Société Générale", "Add documents to Société Générale"}},
        {"vestment", {"Show investment memo"}},
        {"nothing-like-this", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(titles(filterPaletteItems(items, QString::fromUtf8(c.query), 5)), c.expected);
    }
}

TEST(PaletteModel, SelectionStopsAtTheEndsAndATypedCharacterReturnsToTheFirstRow)
{
    PaletteModel palette;
    test::SignalCounter presented(&palette, &PaletteModel::isPresentedChanged);
    const auto items = buildPaletteItems({deal("a", "Alpha"), deal("b", "Bravo"), deal("c", "Charlie")}, std::nullopt, {});
    palette.presentPalette(items);
    EXPECT_TRUE(palette.isPresented());
    EXPECT_EQ(palette.visibleItems().size(), 3);

    palette.moveSelection(-1);
    EXPECT_EQ(palette.selectedIndex(), 0);
    // Three steps over three rows go 1, 2, 2: the highlight stops at the last row and does not
    // wrap round.
    palette.moveSelection(1);
    palette.moveSelection(1);
    palette.moveSelection(1);
    EXPECT_EQ(palette.selectedIndex(), 2);
    EXPECT_EQ(palette.selectedItem()->title, QStringLiteral("Charlie"));

    // Even when the rows stay the same, a changed query puts the highlight on row 0.
    palette.setQuery(QStringLiteral("a"));
    // Alpha, Bravo and Charlie all contain an "a", so the rows stay and just the highlight moves,
    // from 2 to 0.
    EXPECT_EQ(palette.visibleItems().size(), 3);
    EXPECT_EQ(palette.selectedIndex(), 0);

    palette.setQuery(QStringLiteral("zzz"));
    // With no rows the index rests at 0, which is no valid row then. Callers have to test
    // selectedItem, not the index.
    palette.moveSelection(1);
    palette.moveSelection(-1);
    EXPECT_EQ(palette.selectedIndex(), 0);
    EXPECT_FALSE(palette.selectedItem());

    // Presenting again replaces the entries and clears the query.
    palette.presentPalette(buildPaletteItems({deal("d", "Delta")}, std::nullopt, {}));
    EXPECT_TRUE(palette.query().isEmpty());
    EXPECT_EQ(titles(palette.visibleItems()), QStringList{"Delta"});
    // The second presentPalette came while the palette was open, so the presented state did not
    // change and no second signal followed.
    EXPECT_EQ(presented.count(), 1);

    palette.dismissPalette();
    EXPECT_FALSE(palette.isPresented());
    EXPECT_TRUE(palette.source().isEmpty());
    EXPECT_TRUE(palette.query().isEmpty());

    // An observer of any signal already sees the rows and the highlight of the new query.
    palette.presentPalette(items);
    // Starting on row 2 makes the next query change the index as well as the query, hence the two
    // signals expected below.
    palette.moveSelection(2);
    QList<QStringList> seen;
    for (auto signal : {&PaletteModel::queryChanged, &PaletteModel::selectedIndexChanged, &PaletteModel::sourceChanged}) {
        QObject::connect(&palette, signal, &palette, [&] {
            const auto item = palette.selectedItem();
            // Each record is the visible titles followed by the highlighted title, or an empty
            // string when nothing is highlighted.
            seen.append(titles(palette.visibleItems()) << (item ? item->title : QString()));
        });
    }
    palette.setQuery(QStringLiteral("brav"));
    ASSERT_EQ(seen.size(), 2);
    // One row left, Bravo, and Bravo highlighted, in both signals. Had the query been announced
    // before the rows or the index were updated, one record would differ.
    for (const QStringList &rows : seen)
        EXPECT_EQ(rows, (QStringList{"Bravo", "Bravo"}));
    seen.clear();
    // The query is still "brav" here. Closing and presenting again must clear it before the new
    // rows are announced, or a listener would briefly see them filtered down to Bravo.
    palette.dismissPalette();
    palette.presentPalette(items);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.back(), (QStringList{"Alpha", "Bravo", "Charlie", "Alpha"}));
    for (const QStringList &rows : seen)
        EXPECT_NE(rows.value(0), QStringLiteral("Bravo")); // never the filter of the old query
}

} // namespace
} // namespace mvk
