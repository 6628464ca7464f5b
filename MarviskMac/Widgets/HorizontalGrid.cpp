/*
 * Builds a scroll area and a separate grid widget, then joins them in finish(). The rows belong in
 * rows() before that call, because the fixed height is taken from the grid's size hint at that
 * moment. The grid has no parent until finish() gives it to the scroll area, which owns it from
 * then on.
 */
#include "MarviskMac/Widgets/HorizontalGrid.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mvk {

HorizontalGrid::HorizontalGrid(const QString &scrollName, const QString &gridName, QWidget *parent)
    : m_scroll(new QScrollArea(parent)), m_grid(new QWidget)
{
    m_scroll->setObjectName(scrollName);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_grid->setObjectName(gridName);
    m_rows = new QVBoxLayout(m_grid);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->setSizeConstraint(QLayout::SetFixedSize);
}

QScrollArea *HorizontalGrid::finish()
{
    m_scroll->setWidget(m_grid);
    // The panel's own background shows under the grid.
    m_scroll->viewport()->setAutoFillBackground(false);
    // setWidget turns this fill on, so it is cleared after that call.
    m_grid->setAutoFillBackground(false);
    m_scroll->setFixedHeight(m_grid->sizeHint().height() + m_scroll->horizontalScrollBar()->sizeHint().height());
    return m_scroll;
}

} // namespace mvk
