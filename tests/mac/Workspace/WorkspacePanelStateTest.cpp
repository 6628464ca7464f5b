// The workspace lays its columns out from the panel model, never from which panel views
// happen to be built, so the screen says what the panel buttons and the menu say.
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Workspace/WorkspaceView.h"
#include "fixtures/ShellFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

namespace mvk {
namespace {

TEST(WorkspacePanelState, AReadingPanelWithoutItsViewStillCoversTheColumn)
{
    test::ShellFixture f;
    f.makeApp();
    f.storeValidToken();
    test::run(f.app->start());
    // No reading panel has a view yet: the factory makes none.
    WorkspaceView view(f.app.get(), nullptr, [](const QString &) {});
    view.resize(1180, 760);
    view.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.app->deals()->selectedDeal());
    PanelModel *panel = f.app->panel();

    panel->openPanel(PanelView::overview);
    ASSERT_TRUE(view.panelColumn()->isVisible());
    panel->openPanel(PanelView::memo); // in front, no room for both at 1,180
    EXPECT_EQ(view.readingPane(), nullptr);
    EXPECT_TRUE(panel->isCurrentCovered());
    EXPECT_EQ(view.currentLayout().panelPlacement, Placement::hidden);
    EXPECT_FALSE(view.panelColumn()->isVisible()) << "covered, as the model says";

    // The first Show/Hide Panel brings the column to the front, and the screen shows it.
    panel->togglePanelColumn();
    EXPECT_FALSE(panel->isCurrentCovered());
    EXPECT_NE(view.currentLayout().panelPlacement, Placement::hidden);
    EXPECT_TRUE(view.panelColumn()->isVisible());
    panel->togglePanelColumn();
    EXPECT_FALSE(panel->current().has_value());
    EXPECT_EQ(view.panelColumn(), nullptr);
}

} // namespace
} // namespace mvk
