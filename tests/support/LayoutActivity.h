#pragma once
// Counts what a shown widget tree still does: the layout requests that reach its widgets
// and the paints of one widget (its children too). `settle` runs the event loop until a few
// passes in a row bring neither; a view that keeps laying itself out never settles. Passes
// are short turns of the event loop, counted, so a slow machine changes nothing but the
// time they take.
//
// `BlockLayouts` counts how often a document's layout lays out the blocks that hold an
// object replacement character (U+FFFC) written as plain text: the layout measures the
// character each time it lays its line out. One such character in a block that no edit
// touches counts the full layouts of the document.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTimer>
#include <QWidget>

namespace mvk::test {

class BlockLayouts : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // `shownOn`: the widget the document is painted on (a text view's viewport): drawing a
    // line measures its objects again, which is no layout.
    BlockLayouts(QTextDocument *document, QWidget *shownOn) : m_shownOn(shownOn)
    {
        // Plain text has no object type: the handler of type 0 measures it.
        document->documentLayout()->registerHandler(0, this);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BlockLayouts() override { QCoreApplication::instance()->removeEventFilter(this); }

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &) override
    {
        if (!m_painting)
            ++count;
        return {0, 0}; // as it is measured without a handler
    }
    void drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) override {}

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event dispatched last is the one being handled: a paint sends no other.
        m_painting = watched == m_shownOn && event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget *m_shownOn;
    bool m_painting = false;
};

class LayoutActivity : public QObject
{
public:
    LayoutActivity(QWidget *tree, QWidget *painted) : m_tree(tree), m_painted(painted)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LayoutActivity() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Also counts the size changes a document's layout reports.
    void watch(QTextDocument *document)
    {
        connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { ++documentSizeChanges; });
    }

    int total() const { return layoutRequests + paints + documentSizeChanges; }
    void reset() { layoutRequests = paints = documentSizeChanges = 0; }

    // Runs the event loop until `quietPasses` passes in a row bring nothing, at most `limit`
    // passes, then resets the counts; false when it never came to rest.
    bool settle(int quietPasses = 4, int limit = 500)
    {
        int quiet = 0;
        for (int pass = 0; pass < limit; ++pass) {
            const int before = total();
            runPass();
            quiet = total() == before ? quiet + 1 : 0;
            if (quiet >= quietPasses) {
                reset();
                return true;
            }
        }
        return false;
    }

    // Runs `passes` more passes and returns all counted since the last reset (after
    // `settle`: 0 is quiet).
    int countOver(int passes = 20)
    {
        for (int pass = 0; pass < passes; ++pass)
            runPass();
        return total();
    }

    int layoutRequests = 0;
    int paints = 0;
    int documentSizeChanges = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (event->type() == QEvent::LayoutRequest && (widget == m_tree || m_tree->isAncestorOf(widget)))
                ++layoutRequests;
            else if (event->type() == QEvent::Paint && (widget == m_painted || m_painted->isAncestorOf(widget)))
                ++paints;
        }
        return false;
    }

private:
    static void runPass()
    {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QWidget *m_tree;
    QWidget *m_painted;
};

} // namespace mvk::test
