#include "fixtures/ShellFixture.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacTheme.h"
#include "MarviskMac/Shell/PaletteModel.h"
#include "MarviskMac/Workspace/PaletteView.h"
#include "MarviskMac/Workspace/WorkspaceButtons.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace mvk {
namespace {

PaletteItem dealItem(const QString &id, const QString &name)
{
    return PaletteItem{PaletteItem::OpenDeal{id}, PaletteItem::Section::deals, name, std::nullopt,
                       QStringLiteral("briefcase")};
}

struct PaletteFixture : test::ShellFixture
{
    QWidget host;
    PaletteView *view = nullptr;

    PaletteFixture(QList<PaletteItem> items, QSize size = {1180, 760})
    {
        makeApp();
        app->palette()->presentPalette(items);
        host.resize(size);
        view = new PaletteView(app.get(), &host);
        host.show();
        QCoreApplication::processEvents();
    }
    void key(int k)
    {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(view->searchField(), &event);
    }
    int selected() const
    {
        for (qsizetype i = 0; i < view->rows().size(); ++i)
            if (view->rows()[i]->isSelected())
                return int(i);
        return -1;
    }
};

TEST(PaletteView, CardGeometry)
{
    struct Height
    {
        double h, top, max;
    };
    for (const Height c : {Height{760, 110, 567}, Height{560, 89.6, 387.4}, Height{150, 24, 120}}) {
        EXPECT_DOUBLE_EQ(PaletteView::topInset(c.h), c.top) << c.h;
        EXPECT_DOUBLE_EQ(PaletteView::maxResultsHeight(c.h), c.max) << c.h;
    }
    for (const auto &[w, card] : {std::pair{1180.0, 560.0}, {600.0, 552.0}, {300.0, 320.0}})
        EXPECT_DOUBLE_EQ(PaletteView::cardWidth(w), card) << w;

    PaletteFixture f({dealItem("a", "Alpha")}, {600, 560});
    EXPECT_EQ(f.view->card()->geometry().width(), 552);
    EXPECT_EQ(f.view->card()->geometry().top(), 90); // 89.6 rounded
    EXPECT_EQ(f.view->geometry(), f.host.rect());
    // Design sizes keep their proportions: the field's 15 against the body's 13.
    EXPECT_DOUBLE_EQ(f.view->searchField()->font().pointSizeF(), MacTheme::font(ThemeFont::body).pointSizeF() * 15 / 13);
    // The result list lies on the card's surface.
    const QPoint inList = f.view->card()->geometry().bottomRight() - QPoint(20, 3);
    EXPECT_EQ(f.view->grab().toImage().pixelColor(inList), MacTheme::instance().color(ThemeColor::surface));
}

TEST(PaletteView, KeysMoveTheHighlightWithoutWrappingAndEscapeCloses)
{
    PaletteFixture f({dealItem("a", "Alpha"), dealItem("b", "Beta"), dealItem("c", "Gamma")});
    ASSERT_EQ(f.view->rows().size(), 3);
    EXPECT_EQ(f.selected(), 0);
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.selected(), 0);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.selected(), 2);
    EXPECT_EQ(f.app->palette()->selectedIndex(), 2);
    // Typing brings the highlight back to the first row.
    f.view->searchField()->setText(QStringLiteral("a"));
    Q_EMIT f.view->searchField()->textEdited(QStringLiteral("a"));
    EXPECT_EQ(f.selected(), 0);
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.app->palette()->isPresented());
}

TEST(PaletteView, ReturnChoosesTheHighlightedEntryAfterTheKeyPress)
{
    PaletteFixture f({dealItem("a", "Alpha"), dealItem("b", "Beta")});
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Return);
    // Carried out in a task of its own, once the key press has returned.
    EXPECT_TRUE(f.app->palette()->isPresented());
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.app->palette()->isPresented());
    EXPECT_EQ(f.app->deals()->selectedDealID(), QStringLiteral("b"));
}

TEST(PaletteView, NothingFoundAndReturnDoesNothing)
{
    PaletteFixture f({});
    EXPECT_TRUE(f.view->emptyLabel()->isVisible());
    EXPECT_EQ(f.view->emptyLabel()->text(), "Nothing found");
    EXPECT_FALSE(f.view->resultList()->isVisible());
    EXPECT_TRUE(f.view->rows().isEmpty());
    f.key(Qt::Key_Return);
    f.key(Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.app->palette()->isPresented());
    EXPECT_EQ(f.view->card()->height(), PaletteView::kSearchRowHeight + 1 + 64);
}

TEST(PaletteView, RowsHighlightByPositionAndScrollIntoView)
{
    // A short window: fifteen rows are taller than the list may grow.
    QList<PaletteItem> items;
    for (int i = 0; i < 5; ++i) {
        items.append(PaletteItem{PaletteItem::OpenConversation{"d", QStringLiteral("s%1").arg(i)},
                                 PaletteItem::Section::conversations, QStringLiteral("Question %1").arg(i),
                                 QStringLiteral("Deal"), QStringLiteral("bubble.left")});
        // The same deal twice: one identity, two rows.
        items.append(dealItem("dup", "Same deal"));
        items.append(PaletteItem{PaletteItem::NewConversation{}, PaletteItem::Section::actions,
                                 QStringLiteral("New conversation in Deal"), QStringLiteral("N"), QStringLiteral("plus")});
    }
    PaletteFixture f(items, {800, 300});
    ASSERT_EQ(f.view->rows().size(), 15);
    EXPECT_EQ(f.view->resultList()->height(), qRound(PaletteView::maxResultsHeight(300)));
    EXPECT_GT(f.view->resultsHeight(), f.view->resultList()->height());

    for (int i = 0; i < 6; ++i)
        f.key(Qt::Key_Down);
    EXPECT_EQ(f.selected(), 6);
    int lit = 0;
    for (QuietRowButton *row : f.view->rows())
        lit += row->isSelected() ? 1 : 0;
    EXPECT_EQ(lit, 1);

    for (int i = 0; i < 8; ++i)
        f.key(Qt::Key_Down);
    QScrollArea *list = f.view->resultList();
    QWidget *last = f.view->rows().last()->parentWidget();
    const int top = last->mapTo(list->widget(), QPoint(0, 0)).y() - list->verticalScrollBar()->value();
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_LE(top + last->height(), list->viewport()->height());
    // Trailing details show as written; a row without one shows none.
    EXPECT_EQ(f.view->rows()[0]->trailingText(), "Deal");
    EXPECT_EQ(f.view->rows()[5]->trailingText(), "");
}

} // namespace
} // namespace mvk
