#pragma once
// What still reaches a widget tree once it should be at rest: after an action has settled,
// the event loop runs for a window of its own and the layout requests and paints that arrive
// on the tree are counted. A view that goes on laying itself out (a size query that changes
// what it measures) keeps posting them; a quiet tree gets none. The window is a timer the
// event loop runs; only the counts are judged, never a time. Free of GoogleTest.
#include <QMap>
#include <QString>

class QWidget;

namespace mvk::test {

struct QuietCounts
{
    int layoutRequests = 0; // QEvent::LayoutRequest on a widget of the tree
    int updateRequests = 0; // QEvent::UpdateRequest (a repaint on its way), when the tree is a window
    int paints = 0;         // QEvent::Paint on a widget of the tree
    QMap<QString, int> byWidget; // "Class#objectName" → events, for the failure message

    bool isQuiet() const { return layoutRequests == 0 && updateRequests == 0 && paints == 0; }
    // "3 layout requests, 2 update requests, 5 paints (MarkdownTextView#source-excerpt 6, …)".
    QString describe() const;
};

// Runs the event loop for `windowMs` (200 by default) and counts what reaches `root` and the
// widgets under it. A caret's blink is no work of the tree: blinking is held off meanwhile.
QuietCounts countAfterSettling(QWidget *root, int windowMs = 200);

} // namespace mvk::test
