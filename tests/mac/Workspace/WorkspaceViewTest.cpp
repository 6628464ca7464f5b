/*
 * Drives a real WorkspaceView over the app model and checks that the two stay in step. The tests
 * change the model (open a panel, show a deal, open the palette) or act on the view (resize, emit
 * a pane's signal, press a key, accept a dialog), then read the result on the other side. A shared
 * fixture signs in, builds the view and shows it at 1180 by 760. Work that finishes later, such as
 * uploads and dialogs, is waited for with spinUntil before it is checked.
 */
#include "fixtures/ShellFixture.h"
#include "MarviskMac/Answers/ConversationComposer.h"
#include "MarviskMac/Answers/ConversationPane.h"
#include "MarviskMac/App/PanelViewTable.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/PaletteModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Shell/SheetOverlay.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Workspace/PaletteView.h"
#include "MarviskMac/Workspace/PanelContainer.h"
#include "MarviskMac/Workspace/ReadingPane.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "MarviskMac/Workspace/WorkspaceView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace mvk {
namespace {

struct WorkspaceFixture : test::ShellFixture
{
    // Declared in the derived struct, so it is destroyed before the base's app, to which it was
    // given a raw pointer.
    std::unique_ptr<WorkspaceView> view;

    // Pass false to build the view with nobody signed in. Signing in comes before the view is
    // made, so the view starts with the session already in place.
    explicit WorkspaceFixture(bool signedIn = true)
    {
        makeApp();
        if (signedIn) {
            storeValidToken();
            test::run(app->start());
        }
        view = std::make_unique<WorkspaceView>(app.get(), nullptr, [](const QString &) {});
        // The reading panels' content comes with their issues; a test panel stands in.
        view->setReadingPanelFactory([](PanelView v, const QString &) {
            auto *panel = new QLabel(QStringLiteral("Test panel ") + panelRawValue(v));
            panel->setObjectName(QStringLiteral("test-reading-panel"));
            return panel;
        });
        view->resize(1180, 760);
        view->show();
        QCoreApplication::processEvents();
    }
    // Changes only the width, since the column placement under test depends on it, and handles
    // pending events so that geometry can be read right after.
    void resize(int width)
    {
        view->resize(width, 760);
        QCoreApplication::processEvents();
    }
};

TEST(WorkspaceView, PlacesTheColumnsByTheWindowWidth)
{
    WorkspaceFixture f;
    PanelModel *panel = f.app->panel();
    ASSERT_TRUE(f.app->deals()->selectedDeal());
    EXPECT_EQ(f.view->panelColumn(), nullptr);
    EXPECT_EQ(f.view->sidebar()->geometry(), QRect(0, 0, 256, 760));

    panel->openPanel(PanelView::overview);
    ASSERT_NE(f.view->panelContainer(), nullptr);
    EXPECT_EQ(f.view->currentLayout().panelPlacement, Placement::beside);
    // The docked column ends at the window's right edge and takes its full height: it starts at
    // 1180 - 373 = 807.
    EXPECT_EQ(f.view->panelColumn()->geometry(), QRect(1180 - 373, 0, 373, 760));
    EXPECT_EQ(f.view->panelColumn()->graphicsEffect(), nullptr);
    f.resize(1156);
    EXPECT_EQ(f.view->currentLayout().panelPlacement, Placement::overlay);
    // The graphics effect is what sets a floating column apart from a docked one, which has none.
    EXPECT_NE(f.view->panelColumn()->graphicsEffect(), nullptr);

    // The memo in front at 1,180: the column is hidden, the pane docked at half the room.
    f.resize(1180);
    panel->openPanel(PanelView::memo);
    ASSERT_NE(f.view->readingPane(), nullptr);
    EXPECT_EQ(f.view->currentLayout().readingPlacement, Placement::beside);
    // Half of what is left beside the sidebar: (1180 - 257) / 2. The fraction has to survive, so
    // this width is not a whole number of pixels.
    EXPECT_DOUBLE_EQ(f.view->readingPane()->width(), 461.5);
    // A covered column is hidden, not destroyed: the pointer is still valid here, and widening the
    // window shows the column again.
    EXPECT_FALSE(f.view->panelColumn()->isVisible());
    EXPECT_FALSE(panel->roomForBoth());
    EXPECT_TRUE(panel->isCurrentCovered());
    f.resize(1431);
    EXPECT_TRUE(panel->roomForBoth());
    EXPECT_TRUE(f.view->panelColumn()->isVisible());
    EXPECT_EQ(f.view->readingPane()->geometry().right(), 1430); // rightmost when both are docked

    // Another deal closes both and builds new views under its id.
    f.app->showDeal(QStringLiteral("d-harbor"));
    EXPECT_EQ(f.view->panelColumn(), nullptr);
    EXPECT_EQ(f.view->readingPane(), nullptr);
    panel->openPanel(PanelView::risks);
    // The object name joins the deal's id and the panel's, which shows that the container was
    // built for the new deal and not carried over.
    EXPECT_EQ(f.view->panelContainer()->objectName(), "panel-container-d-harbor-risks");
}

TEST(WorkspaceView, ReadingWidthIsClampedStoredAndReset)
{
    WorkspaceFixture f;
    f.resize(2000);
    f.app->panel()->openPanel(PanelView::documents);
    f.app->panel()->openPanel(PanelView::dcf);
    // Documents fills the column and the DCF the reading pane, so both are docked: (2000 - 257 -
    // 373) / 2 = 685.
    EXPECT_DOUBLE_EQ(f.view->readingPane()->width(), 685);
    EXPECT_DOUBLE_EQ(f.view->currentLayout().maxReadingWidth, 989);
    // The resize edge tells assistive technology the range the workspace keeps.
    EXPECT_DOUBLE_EQ(f.view->readingPane()->resizeStrip()->maximumPaneWidth(), 989);

    // The clamp comes before the store: 1200 is kept as 989 in the model and in the saved defaults
    // alike, and 300 further down as 420.
    Q_EMIT f.view->readingPane()->resizeRequested(1200);
    EXPECT_EQ(f.app->readingPaneWidth(), 989.0);
    EXPECT_DOUBLE_EQ(f.defaults->doubleValue(MacAppModel::kReadingPaneWidthKey), 989);
    EXPECT_DOUBLE_EQ(f.view->readingPane()->width(), 989);
    Q_EMIT f.view->readingPane()->resizeRequested(300);
    EXPECT_EQ(f.app->readingPaneWidth(), 420.0);
    EXPECT_DOUBLE_EQ(f.defaults->doubleValue(MacAppModel::kReadingPaneWidthKey), 420);

    Q_EMIT f.view->readingPane()->resetWidthRequested();
    EXPECT_FALSE(f.app->readingPaneWidth().has_value());
    // A reset removes the saved key instead of writing 685 into it, so the default goes on
    // following the window's width.
    EXPECT_FALSE(f.defaults->contains(MacAppModel::kReadingPaneWidthKey));
    EXPECT_DOUBLE_EQ(f.view->readingPane()->width(), 685);

    // Closing the pane keeps the column.
    f.view->readingPane()->closeButton()->click();
    EXPECT_EQ(f.view->readingPane(), nullptr);
    EXPECT_EQ(f.app->panel()->current(), PanelView::documents);
}

TEST(WorkspaceView, DropsOfFilesWhileSignedOutAreRefusedWithANotice)
{
    WorkspaceFixture f(false);
    EXPECT_TRUE(f.view->sheetOverlay()->isPresented());
    const QList<QUrl> files{QUrl::fromLocalFile("/tmp/a.pdf"), QUrl::fromLocalFile("/tmp/b.pdf")};
    // The refusal shows in three ways: the drop returns false, the notice appears, and no panel
    // opens.
    EXPECT_FALSE(f.view->handleDrop(files));
    EXPECT_TRUE(f.view->noticeLabel()->isVisible());
    EXPECT_EQ(f.view->noticeLabel()->text(), kSignInToUploadNotice);
    EXPECT_FALSE(f.app->panel()->current().has_value());
}

TEST(WorkspaceView, FilesChosenInTheDialogAreUploadedToTheSelectedDeal)
{
    WorkspaceFixture f;
    const QString deal = f.app->deals()->deals().first().id;
    f.app->showDeal(deal);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();

    // The chooser opens in the documents folder (made when missing), not the working directory.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents).removeRecursively();
    // If the two folders were the same, the check of the chooser's starting folder would prove
    // nothing.
    ASSERT_NE(QDir::currentPath(), documents);
    // The dialog appears some time after the request, so this waits for it. It uses EXPECT because
    // ASSERT returns without a value and cannot stand in a lambda that returns one; callers check
    // for null themselves.
    const auto openChooser = [&] {
        f.app->addDocuments();
        QFileDialog *dialog = nullptr;
        EXPECT_TRUE(test::spinUntil([&] { return (dialog = f.view->findChild<QFileDialog *>()) != nullptr; }));
        return dialog;
    };
    QFileDialog *dialog = openChooser();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), documents);
    // This is the name Qt gives the file name field inside its own widget dialog; a native dialog
    // would have no such child.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(file.fileName());
    // QFileDialog's accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept"); // as the Open button does
    ASSERT_TRUE(test::spinUntil([&] { return !f.server.uploads().isEmpty(); }));
    EXPECT_EQ(f.server.uploads().first().dealId, deal);

    // The next time it opens where the last files came from.
    ASSERT_TRUE(test::spinUntil([&] { return !f.view->findChild<QFileDialog *>(); }));
    EXPECT_FALSE(f.app->isFileImporterPresented());
    dialog = openChooser();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(test::spinUntil([&] { return !f.app->isFileImporterPresented(); })) << "a cancelled chooser is gone too";
}

TEST(WorkspaceView, PaletteOverlayFollowsTheModel)
{
    WorkspaceFixture f;
    EXPECT_FALSE(f.view->sheetOverlay()->isPresented());
    f.app->openPalette();
    ASSERT_NE(f.view->paletteView(), nullptr);
    EXPECT_EQ(f.view->paletteView()->geometry(), f.view->rect());
    EXPECT_FALSE(f.view->paletteView()->rows().isEmpty());
    f.app->palette()->dismissPalette();
    EXPECT_EQ(f.view->paletteView(), nullptr);
}

// Closing the palette gives the keyboard back to the widget that had it; a chosen entry then
// moves it as its effect says ("New conversation" focuses the composer).
TEST(WorkspaceView, ThePaletteGivesTheKeyboardBackAndAChosenEntryMovesIt)
{
    WorkspaceFixture f;
    standardPanelViews().install(*f.view, *f.app);
    ConversationPane *pane = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (pane = f.view->findChild<ConversationPane *>()) != nullptr; }));
    f.view->activateWindow();
    // Qt reports a focus widget only while one of its windows is active, so the focus checks below
    // depend on this.
    QApplication::setActiveWindow(f.view.get());
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == f.view.get(); }));
    // The key goes to whichever widget has the focus at the time of the call, so these presses
    // also test that the palette took it.
    const auto pressIntoFocus = [](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };

    QWidget *composer = pane->composer()->field();
    composer->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), composer);
    f.app->openPalette();
    ASSERT_TRUE(f.view->paletteView());
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("palette-field"));
    pressIntoFocus(Qt::Key_Escape);
    EXPECT_EQ(f.view->paletteView(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), composer);

    // From a sidebar control, "New conversation" ends in the composer.
    QWidget *sidebarControl = nullptr;
    // The last part of the condition is an assignment, reached only when the widget is visible and
    // takes Tab focus; the loop stops at the first match.
    for (QWidget *widget : f.view->sidebar()->findChildren<QWidget *>())
        if (widget->isVisible() && widget->focusPolicy() & Qt::TabFocus && (sidebarControl = widget))
            break;
    ASSERT_TRUE(sidebarControl);
    sidebarControl->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), sidebarControl);
    f.app->openPalette();
    f.app->palette()->setQuery(QStringLiteral("New conversation"));
    ASSERT_TRUE(f.app->palette()->selectedItem());
    // Makes sure that Return will choose this entry and not another match for the query.
    ASSERT_TRUE(std::holds_alternative<PaletteItem::NewConversation>(f.app->palette()->selectedItem()->kind));
    pressIntoFocus(Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return f.view->paletteView() == nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == pane->composer()->field(); }));

    // The widget that had the focus may be gone by the time the palette closes.
    QWidget *gone = new QLineEdit(f.view->sidebar());
    gone->show();
    gone->setFocus(Qt::OtherFocusReason);
    f.app->openPalette();
    // Deleted while the palette is open, so the widget that would get the focus back no longer
    // exists; Escape must still close the palette.
    delete gone;
    pressIntoFocus(Qt::Key_Escape);
    EXPECT_EQ(f.view->paletteView(), nullptr);
}

} // namespace
} // namespace mvk
