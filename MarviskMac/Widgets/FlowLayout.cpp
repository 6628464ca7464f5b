/*
 * Breaks item sizes into rows, greedily and in order, and places the items from those rows.
 * flowRows decides the breaks and measure adds the rows up; both are static and use no layout
 * state. heightForWidth, sizeHint and setGeometry share flowRows and idealSizes, so the height
 * promised for a width fits the rows placed at that width. The layout owns its items until takeAt
 * hands one out.
 */
#include "MarviskMac/Widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace mvk {

FlowLayout::FlowLayout(qreal spacing, qreal lineSpacing, QWidget *parent)
    : QLayout(parent), m_spacing(spacing), m_lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QList<FlowLayout::Row> FlowLayout::flowRows(const QList<QSizeF> &idealSizes, qreal spacing, qreal maxWidth)
{
    QList<Row> rows;
    Row current;
    for (int i = 0; i < idealSizes.size(); ++i) {
        const QSizeF ideal = idealSizes[i];
        const qreal width = std::isfinite(maxWidth) ? std::min(ideal.width(), maxWidth) : ideal.width();
        // A row's first item is never wrapped, so no row comes out empty. With spacing 8 and
        // maxWidth 100, widths 40, 50 and 30 give a first row of 40 + 8 + 50 = 98; adding 8 + 30
        // would make 136, so the third item starts a new row.
        if (!current.items.isEmpty() && current.width + spacing + width > maxWidth) {
            rows.append(current);
            current = Row();
        }
        current.width = current.items.isEmpty() ? width : current.width + spacing + width;
        current.height = std::max(current.height, ideal.height());
        current.items.append({i, QSizeF(width, ideal.height())});
    }
    if (!current.items.isEmpty())
        rows.append(current);
    return rows;
}

QSizeF FlowLayout::measure(const QList<Row> &rows, qreal lineSpacing, std::optional<qreal> proposedWidth)
{
    if (rows.isEmpty())
        return {0, 0};
    // Gaps lie only between rows: three rows 20 high with lineSpacing 6 give 2 * 6 + 60 = 72.
    qreal height = lineSpacing * qreal(rows.size() - 1);
    qreal widest = 0;
    for (const Row &row : rows) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    return {proposedWidth ? std::min(*proposedWidth, widest) : widest, height};
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSizeF> FlowLayout::idealSizes() const
{
    QList<QSizeF> sizes;
    sizes.reserve(m_items.size());
    // An empty item, such as that of a hidden widget, keeps its place in the list as 0 by 0, so
    // Item::index still matches m_items.
    for (QLayoutItem *item : m_items)
        sizes.append(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const auto rows = flowRows(idealSizes(), m_spacing, width);
    // Rounded up, so a total of 40.5 asks for 41 pixels and the last row is not cut.
    return int(std::ceil(measure(rows, m_lineSpacing, width).height()));
}

QSize FlowLayout::sizeHint() const
{
    // As wide as the widest item, not as the one row of all of them: a box around this
    // layout asks its other items' heights at its hint's width (QLayout::totalSizeHint),
    // which for a row of chips is a width the column may never have.
    const QList<QSizeF> sizes = idealSizes();
    qreal widest = 0;
    for (const QSizeF &size : sizes)
        widest = std::max(widest, size.width());
    const QSizeF size = measure(flowRows(sizes, m_spacing, widest), m_lineSpacing, widest);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize FlowLayout::minimumSize() const
{
    return {0, 0}; // any width: a wide item is narrowed to it
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const auto rows = flowRows(idealSizes(), m_spacing, rect.width());
    qreal y = rect.top();
    for (const Row &row : rows) {
        qreal x = rect.left();
        for (const Item &item : row.items) {
            // x and y add up unrounded and are rounded per item, so fractional spacing does not
            // drift along a row.
            m_items[item.index]->setGeometry(
                QRect(QPoint(qRound(x), qRound(y)), QSize(qRound(item.size.width()), qRound(item.size.height()))));
            x += item.size.width() + m_spacing;
        }
        y += row.height + m_lineSpacing;
    }
}

} // namespace mvk
