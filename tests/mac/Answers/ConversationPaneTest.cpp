#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Answers/AnswerMarkdownView.h"
#include "MarviskMac/Answers/ConversationComposer.h"
#include "MarviskMac/Answers/ConversationPane.h"
#include "MarviskMac/Answers/CopyAnswerButton.h"
#include "MarviskMac/Answers/ErrorBanner.h"
#include "MarviskMac/Answers/MessageRow.h"
#include "MarviskMac/Answers/SearchSuggestionsView.h"
#include "MarviskMac/Answers/SourceChipLabel.h"
#include "MarviskMac/Answers/SourceChips.h"
#include "MarviskMac/Answers/StatusLine.h"
#include "MarviskMac/Answers/StopButton.h"
#include "MarviskMac/Answers/WebToggle.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/LineLimitedLabel.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "fixtures/ShellFixture.h"
#include "support/LayoutActivity.h"
#include "support/QuietCheck.h"
#include "support/TestSupport.h"
#include "standin/ConversationRoutes.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTextBlock>
#include <QTimeZone>
#include <QWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

// QtGui's entry for a key from the window system, synchronous (the one QtTest uses, which
// the suites do not link).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString &text = QString(), bool autorepeat = false, ushort count = 1);

namespace mvk {
namespace {

bool spin(const std::function<bool()> &done, int limitMs = 10000)
{
    QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A key as the window system delivers it: the window's shortcuts first, then the focus widget.
void press(QWidget *inWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QWindow *window = inWindow->window()->windowHandle();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        qt_handleKeyEvent(window, type, key, modifiers, text);
}

// Shows `window` and makes it the active one, as a click on it would.
bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return spin([window] { return QApplication::activeWindow() == window; });
}

// Where the last message's bottom edge is in the transcript's viewport.
int lastBottomInViewport(ConversationPane &pane)
{
    MessageRow *last = pane.rows().last();
    return last->mapTo(pane.transcript()->viewport(), QPoint(0, last->height())).y();
}

int bottomInViewport(ConversationPane &pane, QWidget *widget)
{
    return widget->mapTo(pane.transcript()->viewport(), QPoint(0, widget->height())).y();
}

// Runs the event loop until the pane has come to rest: every answer rendered, the eased
// scroll ended, and the layout and scroll position unchanged over a pass.
bool settle(ConversationPane &pane)
{
    std::tuple<int, int, int> before{-1, -1, -1};
    return spin([&] {
        for (MessageRow *row : pane.rows())
            if (row->answerView())
                row->answerView()->flush();
        const QScrollBar *bar = pane.transcript()->verticalScrollBar();
        const std::tuple now{bar->maximum(), bar->value(), pane.rows().isEmpty() ? 0 : lastBottomInViewport(pane)};
        return !pane.isScrolling() && std::exchange(before, now) == now;
    });
}

// Nothing is laid out or painted any more once the pane has come to rest. The answers these
// checks follow carry no search suggestions: the web engine paints their pages on a schedule
// of its own, which no event of the pane tells.
void expectQuiet(ConversationPane &pane, const std::string &when)
{
    settle(pane);
    const test::QuietCounts counts = test::countAfterSettling(&pane);
    EXPECT_TRUE(counts.isQuiet()) << when << ": " << counts.describe().toStdString();
}

struct PaneFixture : test::ShellFixture
{
    PendingTurnStore pending{QStringLiteral("local"), defaults};
    std::shared_ptr<SSEClient> sse = std::make_shared<SSEClient>();
    std::unique_ptr<ConversationModel> model;
    QList<SourceSelection> opened;
    int addDocuments = 0;

    PaneFixture()
    {
        storeValidToken();
        makeApp();
        test::run(app->auth()->restoreSession());
        model = std::make_unique<ConversationModel>(QStringLiteral("d-harbor"), api, sse, app->auth(), &pending);
    }
    // The pane placed by hand in a column of `width`, as the workspace places it: narrower
    // than its layout's minimum width where need be (a top-level window is held to it).
    ConversationPane &placeIn(QWidget &column, const QString &dealName, int width)
    {
        column.resize(width, 700);
        auto *pane = new ConversationPane(model.get(), dealName, QUrl(), {}, {}, &column);
        pane->setGeometry(0, 0, width, 700);
        column.show();
        return *pane;
    }
    // The workspace's last conversation restored in a pane placed in `column`.
    ConversationPane &placeConversationIn(QWidget &column, int width)
    {
        ConversationPane &pane = placeIn(column, QStringLiteral("Project Harbor"), width);
        test::run(model->restoreLastConversation());
        return pane;
    }
    // Ends the held question's stream with `answer` and lets its submit answer.
    bool finishHeldAnswer(const QString &answer)
    {
        standin::ConversationRoutes &routes = server.conversations();
        for (const QJsonObject &event :
             {QJsonObject{{"type", "TEXT_FINALIZED"}, {"text", answer}}, QJsonObject{{"type", "TURN_COMPLETE"}},
              QJsonObject{{"type", "TURN_RESULT"},
                          {"response", answer},
                          {"citations", standin::ConversationRoutes::sampleCitations()}}})
            routes.writeEvent(*model->sessionId(), event);
        routes.releaseSubmits();
        return spin([&] { return !model->isSending() && model->messages().last().isFinal; });
    }
    // The workspace's conversation and two more answers: taller than a viewport.
    void restoreAndAskTwoMore()
    {
        test::run(model->restoreLastConversation());
        for (const char *question : {"Revenue by year?", "Margin trend?"}) {
            model->setDraft(QString::fromLatin1(question));
            test::run(model->sendDraft());
        }
    }
    // The next question's submit is held open until its stream ends, then answers `answer`.
    standin::ConversationRoutes &holdAnswer(const QString &answer, const char *runId)
    {
        const QJsonObject held{{"session_id", *model->sessionId()},
                               {"response", answer},
                               {"citations", standin::ConversationRoutes::sampleCitations()},
                               {"grader_passed", true},
                               {"run_id", runId},
                               {"search_suggestions", QJsonArray{}}};
        standin::ConversationRoutes &routes = server.conversations();
        routes.setHoldSubmits(true);
        routes.enqueueSubmit(
            {standin::ScriptedResponse::json(200, QJsonDocument(held).toJson(QJsonDocument::Compact)), false, true});
        return routes;
    }
    std::unique_ptr<ConversationPane> makePane()
    {
        return std::make_unique<ConversationPane>(
            model.get(), QStringLiteral("Project Harbor"), QUrl(QStringLiteral("https://app.example.com")),
            [this] { ++addDocuments; }, [this](const SourceSelection &s) { opened.append(s); });
    }
};

TEST(ConversationPane, EmptyStateComposerAndSuggestions)
{
    PaneFixture f;
    auto pane = f.makePane();
    ASSERT_TRUE(pane->showsEmptyState());
    EXPECT_EQ(pane->findChild<LineLimitedLabel *>(QStringLiteral("empty-title"))->fullText(),
              QStringLiteral("What do you need on Project Harbor?"));
    ConversationComposer *composer = pane->composer();
    EXPECT_EQ(composer->field()->placeholderText(), QStringLiteral("Ask the deal team"));
    EXPECT_EQ(composer->field()->objectName(), QStringLiteral("composer"));
    EXPECT_EQ(composer->sendButton()->toolTip(), QStringLiteral("Send (Ctrl+Return)"));
    EXPECT_EQ(composer->addButton()->toolTip(), QStringLiteral("Add documents to this deal (Ctrl+O)"));

    // Spaces and line breaks only: Send stays off and Ctrl+Return does nothing.
    composer->field()->setPlainText(QStringLiteral("  \n "));
    EXPECT_EQ(f.model->draft(), QStringLiteral("  \n "));
    EXPECT_FALSE(composer->sendButton()->isEnabled());
    QKeyEvent ctrlReturn(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(composer->field(), &ctrlReturn);
    EXPECT_TRUE(f.model->messages().isEmpty());
    // Return alone adds a line and never sends.
    QKeyEvent plainReturn(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(composer->field(), &plainReturn);
    EXPECT_TRUE(f.model->messages().isEmpty());

    // A suggestion fills a blank draft and asks for focus; a typed draft stays.
    const auto chips = pane->findChildren<QPushButton *>(QStringLiteral("suggested-question"));
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[1]->text(), QStringLiteral("What is missing from the data room?"));
    const qint64 focus = f.model->focusRequest();
    chips[1]->click();
    EXPECT_EQ(f.model->draft(), QStringLiteral("What is missing from the data room?"));
    EXPECT_EQ(composer->field()->toPlainText(), f.model->draft());
    EXPECT_EQ(composer->field()->textCursor().position(), f.model->draft().size()); // typing adds to it
    EXPECT_TRUE(composer->sendButton()->isEnabled());
    chips[2]->click();
    EXPECT_EQ(f.model->draft(), QStringLiteral("What is missing from the data room?"));
    EXPECT_EQ(f.model->focusRequest(), focus + 2);

    // Typing writes the draft, and the draft coming back equal leaves the cursor where the
    // typing put it.
    QTextCursor cursor = composer->field()->textCursor();
    cursor.setPosition(4);
    composer->field()->setTextCursor(cursor);
    for (auto [code, typed] : {std::pair{Qt::Key_N, "n"}, {Qt::Key_O, "o"}}) {
        QKeyEvent key(QEvent::KeyPress, code, Qt::NoModifier, QString::fromLatin1(typed));
        QApplication::sendEvent(composer->field(), &key);
    }
    EXPECT_EQ(f.model->draft().toStdString(), "Whatno is missing from the data room?");
    EXPECT_EQ(composer->field()->toPlainText(), f.model->draft());
    EXPECT_EQ(composer->field()->textCursor().position(), 6);
    f.model->setDraft(QStringLiteral("What is missing from the data room?"));

    composer->addButton()->click();
    EXPECT_EQ(f.addDocuments, 1);

    // The field grows from two lines to ten, then scrolls.
    const int line = QFontMetrics(composer->field()->font()).lineSpacing();
    f.model->setDraft(QStringLiteral("one"));
    EXPECT_EQ(composer->field()->height(), 2 * line + 4);
    f.model->setDraft(QStringLiteral("a\nb\nc\nd\ne"));
    EXPECT_EQ(composer->field()->height(), 5 * line + 4);
    f.model->setDraft(QStringLiteral("x\n").repeated(14));
    EXPECT_EQ(composer->field()->height(), 10 * line + 4);
    // The web toggle shows unless web search is known to be unavailable.
    EXPECT_TRUE(pane->findChild<QWidget *>(QStringLiteral("conversation-empty"))
                    ->findChild<WebToggle *>(QStringLiteral("web-toggle"))
                    ->isVisibleTo(pane.get()));
}

// In a narrow column the empty state's title wraps to two lines at most, each held whole by
// its box; where the deal's name would need a third, the second ends in an ellipsis.
TEST(ConversationPane, AWrappedEmptyTitleKeepsTwoWholeLines)
{
    PaneFixture f;
    QWidget column;
    ConversationPane &pane = f.placeIn(column, QStringLiteral("Project Northwind"), 900);
    ASSERT_TRUE(spin([&] { return f.model->hasLoadedHistory(); }));
    f.model->startNewConversation();
    ASSERT_TRUE(pane.showsEmptyState());
    auto *title = pane.findChild<LineLimitedLabel *>(QStringLiteral("empty-title"));
    ASSERT_TRUE(title);
    const QString full = QStringLiteral("What do you need on Project Northwind?");
    EXPECT_EQ(title->fullText(), full);
    const QFontMetrics metrics(title->font());
    int shortened = 0;
    int wrapped = 0;
    for (int width = 240; width <= 900; width += 20) {
        pane.setGeometry(0, 0, width, 700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect text = metrics.boundingRect(QRect(0, 0, title->width(), 10000),
                                                Qt::AlignHCenter | Qt::TextWordWrap, title->text());
        const int lines = text.height() / metrics.lineSpacing();
        EXPECT_LE(lines, 2) << width << " wide";
        EXPECT_GE(title->height(), text.height()) << width << " wide, " << lines << " lines";
        wrapped += lines == 2;
        if (title->text() != full) {
            ++shortened;
            EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
        }
    }
    EXPECT_GT(wrapped, 0);
    EXPECT_GT(shortened, 0); // the narrowest columns would need a third line
    EXPECT_EQ(title->accessibleName(), full);
}

// The disclaimer keeps to one line across the column: in a narrow one it is cut at its end
// with an ellipsis, never at both edges.
TEST(ConversationPane, TheDisclaimerIsOneLineCutAtItsEnd)
{
    PaneFixture f;
    QWidget column;
    ConversationPane &pane = f.placeConversationIn(column, 900);
    ASSERT_FALSE(pane.showsEmptyState());
    auto *disclaimer = pane.findChild<QLabel *>(QStringLiteral("disclaimer"));
    ASSERT_TRUE(disclaimer);
    const QString full = QStringLiteral("Not an audit or attestation. Check figures against their sources.");
    const QFontMetrics metrics(disclaimer->font());
    for (int width : {900, 320, 240}) {
        column.resize(width, 700);
        pane.setGeometry(0, 0, width, 700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect inPane(disclaimer->mapTo(&pane, QPoint(0, 0)), disclaimer->size());
        EXPECT_GE(inPane.left(), 0) << width;
        EXPECT_LE(inPane.right(), width - 1) << width;
        const QString shown = disclaimer->text();
        EXPECT_LE(metrics.horizontalAdvance(shown), disclaimer->contentsRect().width()) << shown.toStdString();
        EXPECT_EQ(disclaimer->height(), metrics.lineSpacing()) << width;
        if (width == 900) {
            EXPECT_EQ(shown, full);
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(full.startsWith(shown.chopped(1))) << shown.toStdString();
        }
        EXPECT_EQ(disclaimer->accessibleName().toStdString(), full.toStdString());
    }
}

// `widget` drawn over the theme background, as it paints itself now.
QImage rendered(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(MacTheme::instance().color(ThemeColor::background));
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixels of `focused` in the 3-pixel band along its edges that differ from `plain` and
// lie near the strong accent: the focus ring.
int ringPixels(const QImage &focused, const QImage &plain)
{
    const QColor accent = MacTheme::instance().color(ThemeColor::accentStrong);
    int count = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            const bool band = x < 3 || y < 3 || x >= focused.width() - 3 || y >= focused.height() - 3;
            const QColor c = focused.pixelColor(x, y);
            const bool nearAccent = std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                                        + std::abs(c.blue() - accent.blue())
                                    < 90;
            count += band && nearAccent && focused.pixel(x, y) != plain.pixel(x, y);
        }
    return count;
}

// Tab from the composer reaches the add-documents button, the send button (enabled by a
// draft) and the web toggle, and each draws the theme's focus ring while it holds the focus.
TEST(ConversationPane, TheComposersButtonsAndTheWebToggleShowTheKeyboardFocus)
{
    PaneFixture f;
    QWidget column;
    ConversationPane &pane = f.placeConversationIn(column, 900);
    ASSERT_FALSE(pane.showsEmptyState());
    ASSERT_TRUE(activate(&column));
    QWidget *add = pane.composer()->addButton();
    WebToggle *web = nullptr;
    for (WebToggle *toggle : pane.findChildren<WebToggle *>())
        if (toggle->isVisible())
            web = toggle;
    ASSERT_TRUE(web);
    f.model->setDraft(QStringLiteral("Margin trend?"));
    QWidget *send = pane.composer()->sendButton();
    ASSERT_TRUE(spin([&] { return send->isEnabled(); })) << f.model->canSend();
    const QHash<QWidget *, QImage> plain{{add, rendered(add)}, {send, rendered(send)}, {web, rendered(web)}};

    pane.composer()->field()->setFocus(Qt::OtherFocusReason);
    QList<QWidget *> reached;
    for (int step = 0; step < 8 && !reached.contains(web); ++step) {
        press(&column, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        reached.append(now);
        // Round the whole control: at least half its perimeter's length in ring pixels.
        if (plain.contains(now)) {
            EXPECT_GE(ringPixels(rendered(now), plain[now]), now->width() + now->height())
                << now->objectName().toStdString();
        }
    }
    for (QWidget *control : {add, send, static_cast<QWidget *>(web)})
        EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
    // Space acts on the focused toggle.
    const bool on = f.model->webEnabled();
    ASSERT_EQ(QApplication::focusWidget(), web);
    press(&column, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_NE(f.model->webEnabled(), on);
}

TEST(ConversationPane, ASentQuestionStreamsAFormattedAnswerWithChips)
{
    PaneFixture f;
    f.server.conversations().setSearchSuggestions({}); // see expectQuiet
    auto pane = f.makePane();
    pane->resize(900, 700);
    ASSERT_TRUE(activate(pane.get()));
    ASSERT_TRUE(spin([&] { return !f.model->isLoadingHistory() && f.model->hasLoadedHistory(); }));
    EXPECT_FALSE(pane->showsEmptyState()); // the restored conversation
    f.model->startNewConversation();
    ASSERT_TRUE(pane->showsEmptyState());

    pane->composer()->field()->setPlainText(QStringLiteral("How is EBITDA adjusted?"));
    pane->composer()->field()->setFocus();
    press(pane.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(spin([&] { return f.model->isSending(); }));
    EXPECT_FALSE(pane->showsEmptyState());
    // The focus went with the question from the empty state's field to the conversation's.
    EXPECT_EQ(QApplication::focusWidget(), pane->composer()->field());
    EXPECT_TRUE(pane->findChild<StopButton *>(QStringLiteral("stop-turn"))->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->composer()->sendButton()->isEnabled());
    EXPECT_FALSE(pane->findChildren<WebToggle *>().last()->isEnabled());

    ASSERT_TRUE(spin([&] { return !f.model->isSending(); }));
    ASSERT_EQ(pane->rows().size(), 2);
    MessageRow *answer = pane->rows().last();
    EXPECT_EQ(answer->message().role, ChatMessage::Role::assistant);
    ASSERT_TRUE(answer->answerView());
    EXPECT_TRUE(answer->answerView()->document()->toPlainText().contains(QStringLiteral("Adjusted EBITDA")));
    EXPECT_TRUE(answer->findChild<CopyAnswerButton *>());
    const auto chips = answer->findChildren<SourceChipLabel *>();
    ASSERT_FALSE(chips.isEmpty());
    chips.first()->click();
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_EQ(f.opened.first().citations, chips.first()->chip().citations);
    EXPECT_FALSE(pane->findChild<StatusLine *>(QStringLiteral("progress")));
    EXPECT_FALSE(pane->findChild<StopButton *>(QStringLiteral("stop-turn"))->isVisibleTo(pane.get()));

    // At rest in a wide column, and in a narrow one (a 1440-point window with the panel column
    // and the reading pane open), where the chips wrap under the answer's text. The workspace
    // places the pane by hand, narrower than its layout's minimum width.
    expectQuiet(*pane, "900 wide");
    {
        QWidget column;
        ConversationPane &narrow = f.placeIn(column, QStringLiteral("Project Harbor"), 320);
        expectQuiet(narrow, "320 wide");
        const auto wrapped = narrow.rows().last()->findChildren<SourceChipLabel *>();
        ASSERT_GE(wrapped.size(), 2);
        EXPECT_GT(wrapped.last()->y(), wrapped.first()->y());
    }

    // The copy button puts the trimmed Markdown on the clipboard.
    CopyAnswerButton *copy = answer->copyButton();
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), answer->message().text.trimmed());
    EXPECT_TRUE(copy->isCopied());
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Copied"));
    EXPECT_EQ(copy->confirmationTimer().interval(), 1600);
    EXPECT_TRUE(copy->confirmationTimer().isActive());
    copy->endConfirmation();
    EXPECT_FALSE(copy->isCopied());

    // The next question can be typed straight away.
    press(pane.get(), Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
    EXPECT_EQ(f.model->draft().toStdString(), "A");
}

// The transcript follows its newest message: a long conversation opens at the bottom, a
// streamed answer stays there as it grows, a scroll up by hand lasts until the next delta,
// and the chips a final answer brings stay in view.
TEST(ConversationPane, TheTranscriptFollowsItsNewestMessage)
{
    PaneFixture f;
    f.restoreAndAskTwoMore();
    const qsizetype restoredCount = f.model->messages().size();
    {
        // Restored by a model of its own, as at the next start.
        ConversationModel restored(QStringLiteral("d-harbor"), f.api, f.sse, f.app->auth(), &f.pending);
        ConversationPane pane(&restored, QStringLiteral("Project Harbor"), QUrl(), {}, {});
        pane.resize(900, 640);
        pane.show();
        ASSERT_TRUE(spin([&] { return restored.hasLoadedHistory() && restored.messages().size() == restoredCount; }));
        ASSERT_TRUE(settle(pane));
        ASSERT_GT(pane.transcript()->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(lastBottomInViewport(pane), pane.transcript()->viewport()->height());
    }
    // A pane built over the messages already there (the deal selected again).
    ConversationModel &model = *f.model;
    ConversationPane pane(&model, QStringLiteral("Project Harbor"), QUrl(), {}, {});
    pane.resize(900, 640);
    pane.show();
    ASSERT_TRUE(settle(pane));
    QWidget *viewport = pane.transcript()->viewport();
    EXPECT_EQ(lastBottomInViewport(pane), viewport->height());

    // An answer streamed in paragraphs; the submit's answer, held until the end, is the same.
    QStringList paragraphs;
    for (int i = 1; i <= 8; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1: the adjusted figures hold once the one-off consulting fees "
                                         "and the owner's salary are taken out of the base year.\n\n")
                              .arg(i));
    const QString answer = paragraphs.join(QString());
    standin::ConversationRoutes &routes = f.holdAnswer(answer, "run-follow");
    const QString submits = QStringLiteral("/api/adk/conversations/d-harbor/") + *model.sessionId()
                            + QStringLiteral("/message/sync");
    const qsizetype submitted = f.server.requestsTo(submits).size();
    model.setDraft(QStringLiteral("Walk me through the adjustments."));
    pane.composer()->sendButton()->click();
    ASSERT_TRUE(spin([&] { return f.server.requestsTo(submits).size() > submitted; }));
    const auto deliver = [&](const QString &text) {
        routes.writeEvent(*model.sessionId(), QJsonObject{{"type", "TEXT_DELTA"}, {"text", text}});
        return spin([&] { return model.messages().last().text.endsWith(text); }) && settle(pane);
    };
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        ASSERT_TRUE(deliver(paragraphs[i])) << i;
        EXPECT_TRUE(pane.followsLastMessage()) << i;
        EXPECT_EQ(lastBottomInViewport(pane), viewport->height()) << i;
        if (i != 4)
            continue;
        // Scrolled up by hand: the view stays where it was put until the next delta.
        QWheelEvent up(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 360),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &up);
        ASSERT_TRUE(settle(pane));
        EXPECT_FALSE(pane.followsLastMessage());
        EXPECT_GT(lastBottomInViewport(pane), viewport->height());
    }

    // The last message growing by as much as the trailing status line shrinks leaves the
    // scroll range as it was; the view still ends at the message's bottom.
    {
        auto *status = pane.findChild<StatusLine *>(QStringLiteral("progress"));
        ASSERT_TRUE(status);
        QWidget *text = pane.rows().last()->answerView();
        const int grown = status->height() + 40;
        status->setFixedHeight(grown);
        ASSERT_TRUE(settle(pane));
        status->setFixedHeight(grown - 40);
        text->setMinimumHeight(text->height() + 40);
        ASSERT_TRUE(settle(pane));
        EXPECT_EQ(lastBottomInViewport(pane), viewport->height());
        text->setMinimumHeight(0);
        ASSERT_TRUE(settle(pane));
    }

    // The final answer brings its chips and copy button without a change of text.
    ASSERT_TRUE(f.finishHeldAnswer(answer));
    ASSERT_TRUE(settle(pane));
    EXPECT_EQ(model.messages().last().text, answer);
    MessageRow *last = pane.rows().last();
    ASSERT_TRUE(last->chips() && last->chips()->isVisible());
    ASSERT_TRUE(last->copyButton() && last->copyButton()->isVisible());
    EXPECT_LE(bottomInViewport(pane, last->chips()), viewport->height());
    EXPECT_EQ(bottomInViewport(pane, last->copyButton()), viewport->height());
    EXPECT_EQ(lastBottomInViewport(pane), viewport->height());

    // A taller window keeps the last message at the bottom.
    pane.resize(900, 760);
    ASSERT_TRUE(settle(pane));
    EXPECT_EQ(lastBottomInViewport(pane), viewport->height());
}

// A search suggestion is as tall as its page: the wheel over it, on the engine's own input
// widget or on the view, scrolls the transcript as it does beside it.
TEST(ConversationPane, TheWheelOverASearchSuggestionScrollsTheTranscript)
{
    PaneFixture f;
    f.restoreAndAskTwoMore();
    std::unique_ptr<ConversationPane> pane = f.makePane();
    pane->resize(900, 640);
    pane->show();
    ASSERT_TRUE(settle(*pane));
    QScrollBar *bar = pane->transcript()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    MessageRow *answer = pane->rows().last();
    ASSERT_TRUE(answer->suggestions());
    ASSERT_FALSE(answer->suggestions()->snippetViews().isEmpty());
    QWidget *web = answer->suggestions()->snippetViews().first()->webWidget();
    // The engine makes its input widget once the page is up (it starts a process).
    ASSERT_TRUE(spin([&] { return web->focusProxy() != nullptr; }, 30000));
    ASSERT_TRUE(settle(*pane));

    for (QWidget *target : {web->focusProxy(), web}) {
        const int before = bar->value();
        ASSERT_GT(before, 0);
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent up(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &up);
        EXPECT_LT(bar->value(), before) << target->metaObject()->className();
        // Down again, as a touchpad sends it: in pixels, with its phase.
        const int scrolled = bar->value();
        QWheelEvent down(at, target->mapToGlobal(at), QPoint(0, -30), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::ScrollUpdate, false, Qt::MouseEventSynthesizedBySystem);
        QApplication::sendEvent(target, &down);
        EXPECT_GT(bar->value(), scrolled) << target->metaObject()->className();
        bar->setValue(bar->maximum());
    }
}

// The long answer (51 KB of sections, tables and citations) comes to rest once streamed and
// again after each change of the column's width, down to the narrow column of a 1440-point
// window with the panel column and the reading pane open, where its chips wrap.
TEST(ConversationPane, TheLongAnswerComesToRestAfterEachResize)
{
    PaneFixture f;
    f.server.conversations().setSearchSuggestions({}); // see expectQuiet
    QWidget column;
    ConversationPane &pane = f.placeIn(column, QStringLiteral("Project Harbor"), 1000);
    ASSERT_TRUE(spin([&] { return f.model->hasLoadedHistory(); }));
    f.model->setDraft(QString::fromLatin1(standin::ConversationRoutes::kLongQuestion));
    pane.composer()->sendButton()->click();
    ASSERT_TRUE(spin([&] {
        return !f.model->isSending() && f.model->messages().last().isFinal
               && f.model->messages().last().text == standin::ConversationRoutes::longAnswer();
    }, 60000));
    ASSERT_GE(f.model->messages().last().text.toUtf8().size(), 50 * 1024);
    expectQuiet(pane, "streamed at 1000");
    for (const int width : {800, 320, 800}) {
        pane.setGeometry(0, 0, width, 700);
        expectQuiet(pane, "resized to " + std::to_string(width));
    }
}

// Ctrl+Return clicks the shown Send button wherever the focus is in the pane, while it is
// enabled, and is no key outside the pane.
TEST(ConversationPane, CtrlReturnSendsFromAnywhereInThePaneAndNowhereElse)
{
    PaneFixture f;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *outside = new QLineEdit(&window); // stands for the palette's field or a sheet's
    layout->addWidget(outside);
    auto pane = f.makePane();
    layout->addWidget(pane.get());
    window.resize(900, 700);
    ASSERT_TRUE(activate(&window));
    ASSERT_TRUE(spin([&] { return f.model->hasLoadedHistory(); }));
    f.model->startNewConversation();
    ASSERT_TRUE(pane->showsEmptyState());
    QPushButton *chip = pane->findChild<QPushButton *>(QStringLiteral("suggested-question"));

    // Blank: Send is off, and the key neither sends nor adds a line.
    f.model->setDraft(QStringLiteral("  "));
    pane->composer()->field()->setFocus();
    press(&window, Qt::Key_Return, Qt::ControlModifier);
    chip->setFocus();
    press(&window, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(f.model->draft(), QStringLiteral("  "));

    f.model->setDraft(QStringLiteral("How is EBITDA adjusted?"));
    outside->setFocus();
    press(&window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(f.model->messages().isEmpty());
    EXPECT_FALSE(f.model->isSending());

    chip->setFocus(); // in the pane, not in the field
    ASSERT_EQ(QApplication::focusWidget(), chip);
    press(&window, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(spin([&] { return !f.model->messages().isEmpty(); }));
    EXPECT_EQ(f.model->messages().first().text, QStringLiteral("How is EBITDA adjusted?"));
    ASSERT_TRUE(spin([&] { return !f.model->isSending(); }));
    EXPECT_EQ(f.model->messages().size(), 2);
}

TEST(ConversationPane, AFailedQuestionShowsTheBannerWithTheActionThatApplies)
{
    for (const int status : {429, 400}) {
        PaneFixture f;
        auto pane = f.makePane();
        pane->show();
        ASSERT_TRUE(spin([&] { return f.model->hasLoadedHistory(); }));
        f.model->startNewConversation();
        f.server.enqueue("POST", QStringLiteral("/api/adk/conversations/d-harbor/new"),
                         standin::ScriptedResponse::error(status, QStringLiteral("Not now.")));
        f.model->setDraft(QStringLiteral("A question"));
        pane->composer()->sendButton()->click();
        ASSERT_TRUE(spin([&] { return f.model->errorMessage().has_value() && !f.model->isSending(); })) << status;
        ASSERT_FALSE(pane->showsEmptyState());
        ErrorBanner *banner = nullptr;
        // The pane shows the banner on its next pass after the model settles.
        spin([&] {
            for (ErrorBanner *b : pane->findChildren<ErrorBanner *>())
                if (b->isVisibleTo(pane.get()))
                    banner = b;
            return banner != nullptr;
        });
        ASSERT_TRUE(banner) << status;
        EXPECT_EQ(banner->messageLabel()->text(), *f.model->errorMessage());
        if (status == 400) { // refused for good: no action
            EXPECT_FALSE(banner->actionButton());
            continue;
        }
        ASSERT_TRUE(banner->actionButton());
        EXPECT_EQ(banner->actionButton()->text(), QStringLiteral("Try again"));
        EXPECT_EQ(banner->actionButton()->objectName(), QStringLiteral("turn-action"));
        banner->actionButton()->click();
        ASSERT_TRUE(spin([&] { return !f.model->isSending() && f.model->messages().size() == 2 &&
                                      f.model->messages().last().role == ChatMessage::Role::assistant; }));
        EXPECT_FALSE(f.model->errorMessage());
    }
}

TEST(ConversationPane, ThePanesRestoreEndsWithThePaneAndSendingOutlivesIt)
{
    PaneFixture f;
    // The history answer is held back, so the restore is still running when the pane goes.
    standin::ScriptedResponse held = standin::ScriptedResponse::json(200, "[]");
    held.delay = std::chrono::milliseconds(5000);
    f.server.enqueue("GET", QStringLiteral("/api/adk/conversations/d-harbor"), held);
    auto pane = f.makePane();
    pane->show();
    ASSERT_TRUE(spin([&] { return f.model->isLoadingHistory(); }));
    pane.reset();
    ASSERT_TRUE(spin([&] { return !f.model->isLoadingHistory(); }));
    EXPECT_FALSE(f.model->hasLoadedHistory()); // cancelled: tried again by the next pane

    // A question sent from a pane runs to its end after the pane is gone.
    pane = f.makePane();
    pane->show();
    ASSERT_TRUE(spin([&] { return f.model->hasLoadedHistory(); }));
    f.model->startNewConversation();
    f.model->setDraft(QStringLiteral("Still there?"));
    pane->composer()->sendButton()->click();
    ASSERT_TRUE(spin([&] { return f.model->isSending(); }));
    pane.reset();
    ASSERT_TRUE(spin([&] { return !f.model->isSending(); }));
    EXPECT_EQ(f.model->messages().last().role, ChatMessage::Role::assistant);
    EXPECT_FALSE(f.model->errorMessage());
}

// A long answer (51 KB) costs one layout of its document per change of the transcript's
// width, none of the whole document per streamed frame, and nothing once it has settled.
TEST(ConversationPane, ALongAnswerIsLaidOutOncePerWidthAndNotWholePerFrame)
{
    PaneFixture f;
    test::run(f.model->restoreLastConversation());
    ConversationModel &model = *f.model;
    // The window places the pane by hand, as narrow as its column leaves it.
    QWidget window;
    window.resize(900, 700);
    auto pane = f.makePane();
    pane->setParent(&window);
    pane->setGeometry(0, 0, 900, 700);
    window.show();
    ASSERT_TRUE(settle(*pane));

    // The first heading holds the character that counts the layouts of its block.
    const QString answer = standin::ConversationRoutes::longAnswer().insert(3, QChar::ObjectReplacementCharacter);
    standin::ConversationRoutes &routes = f.holdAnswer(answer, "run-long");
    model.setDraft(QStringLiteral("Walk me through revenue quality."));
    pane->composer()->sendButton()->click();
    ASSERT_TRUE(spin([&] { return model.isSending() && routes.openStreams(*model.sessionId()) > 0; }));
    const auto deliver = [&](const QString &text) {
        routes.writeEvent(*model.sessionId(), QJsonObject{{"type", "TEXT_DELTA"}, {"text", text}});
        return spin([&] { return model.messages().last().text.endsWith(text); }) && settle(*pane);
    };
    const int deltas = 40;
    const qsizetype piece = answer.size() / deltas + 1;
    ASSERT_TRUE(deliver(answer.first(piece)));
    ASSERT_TRUE(deliver(answer.mid(piece, piece)));
    AnswerMarkdownView *view = pane->rows().last()->answerView();
    ASSERT_TRUE(view);
    test::BlockLayouts layouts(view->document(), view->viewport());
    for (qsizetype at = 2 * piece; at < answer.size(); at += piece) {
        ASSERT_TRUE(deliver(answer.mid(at, piece))) << at;
        EXPECT_EQ(layouts.count, 0) << at; // each frame lays out what it changed
    }

    ASSERT_TRUE(f.finishHeldAnswer(answer));
    ASSERT_TRUE(settle(*pane));
    ASSERT_EQ(pane->rows().last()->answerView(), view);
    EXPECT_EQ(view->document()->toPlainText().size(), view->document()->characterCount() - 1);

    test::LayoutActivity activity(pane.get(), view);
    ASSERT_TRUE(activity.settle());
    EXPECT_EQ(activity.countOver(), 0);
    // Back and forth, then to a width not seen before.
    for (int width : {420, 900, 420, 900, 620}) {
        SCOPED_TRACE(width);
        layouts.count = 0;
        pane->resize(width, 700);
        ASSERT_TRUE(settle(*pane));
        ASSERT_TRUE(activity.settle());
        EXPECT_EQ(layouts.count, 1);
        EXPECT_EQ(view->document()->textWidth(), view->width());
        EXPECT_EQ(view->height(), int(std::ceil(view->document()->size().height())));
        EXPECT_EQ(lastBottomInViewport(*pane), pane->transcript()->viewport()->height());
        EXPECT_EQ(activity.countOver(), 0);
    }
}

// The question bubble takes its width from the row's layout: a row once wide does not hold
// the transcript at that width (each narrowing step then laid the answers out again).
TEST(MessageRow, AQuestionBubbleFollowsItsRowInOnePass)
{
    const QString text = QStringLiteral("How did revenue at Northwind Logistics develop in FY2021, and which of the "
                                        "adjustments to EBITDA hold up against the invoices in the data room?");
    ChatMessage m{QStringLiteral("q"), ChatMessage::Role::user, text, {}, {}, true, false};
    MessageRow row(m, {});
    row.resize(640, 200);
    row.show();
    QCoreApplication::processEvents();
    QWidget *bubble = row.findChild<QWidget *>(QStringLiteral("question-bubble"));
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->geometry().right(), row.rect().right());
    EXPECT_EQ(bubble->x(), 80); // wider than the row leaves it
    EXPECT_LT(row.minimumSizeHint().width(), 300);

    row.resize(300, row.heightForWidth(300));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(bubble->x(), 80);
    EXPECT_EQ(bubble->geometry().right(), row.rect().right());
    EXPECT_GE(bubble->height(), bubble->heightForWidth(bubble->width()));

    // A short question keeps to its line, on the trailing side.
    ChatMessage shortQuestion = m;
    shortQuestion.text = QStringLiteral("Margins?");
    row.setMessage(shortQuestion);
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(bubble->width(), 120);
    EXPECT_EQ(bubble->geometry().right(), row.rect().right());
}

TEST(MessageRow, HeaderSuffixesAndElapsedTexts)
{
    ChatMessage m{QStringLiteral("a"), ChatMessage::Role::assistant, QStringLiteral("x"), {}, {}, false, true};
    EXPECT_EQ(MessageRow::headerSuffix(m), QStringLiteral("\u00B7 Stopped"));
    m.wasStopped = false;
    EXPECT_EQ(MessageRow::headerSuffix(m), QStringLiteral("\u00B7 Draft"));
    m.isFinal = true;
    EXPECT_EQ(MessageRow::headerSuffix(m), QString());

    // Only a final answer with text has a copy button; no citations, no chips.
    m.text = QStringLiteral(" \n ");
    MessageRow blank(m, {});
    EXPECT_FALSE(blank.copyButton() && blank.copyButton()->isVisibleTo(&blank));
    EXPECT_FALSE(blank.chips());
    EXPECT_FALSE(blank.suggestions());

    for (auto [seconds, text] : {std::pair{-3, "0s"}, {59, "59s"}, {60, "1m 0s"}, {125, "2m 5s"}, {4500, "75m 0s"}})
        EXPECT_EQ(elapsedText(seconds), QString::fromLatin1(text)) << seconds;

    QDateTime now = QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC);
    StatusLine line(QStringLiteral("Reading the data room"), now.addSecs(-65), true, [&] { return now; });
    EXPECT_EQ(line.elapsedLabel()->text(), QStringLiteral("1m 5s"));
    now = now.addSecs(1);
    line.tick();
    EXPECT_EQ(line.elapsedLabel()->text(), QStringLiteral("1m 6s"));

    // The text changes at each whole second after the start, however late the line was made
    // or a tick came: the timer is set for the next one.
    const QDateTime start = now;
    now = start.addMSecs(65300);
    StatusLine late(QStringLiteral("Writing"), start, true, [&] { return now; });
    EXPECT_EQ(late.elapsedLabel()->text(), QStringLiteral("1m 5s"));
    EXPECT_TRUE(late.tickTimer().isActive());
    EXPECT_EQ(late.tickTimer().interval(), 700);
    for (auto [ms, text, wait] : {std::tuple{66000, "1m 6s", 1000}, {67004, "1m 7s", 996}, {-300, "0s", 300},
                                  {-1000, "0s", 1000}, {0, "0s", 1000}}) {
        now = start.addMSecs(ms);
        late.tick();
        EXPECT_EQ(late.elapsedLabel()->text(), QString::fromLatin1(text)) << ms;
        EXPECT_EQ(late.tickTimer().interval(), wait) << ms;
    }
}

} // namespace
} // namespace mvk
