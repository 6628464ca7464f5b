#pragma once
// The horizontally scrolling grid of the analysis tables: a fixed-size column of rows in a
// frameless scroll area that scrolls sideways only, is as tall as the grid (and its scroll
// bar) and lets the panel's background show through.
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace mvk {

class HorizontalGrid
{
public:
    HorizontalGrid(const QString &scrollName, const QString &gridName, QWidget *parent);

    QWidget *grid() const { return m_grid; }
    QVBoxLayout *rows() const { return m_rows; }
    // Hands the filled grid to the scroll area and sizes it; returns the scroll area to add.
    QScrollArea *finish();

private:
    QScrollArea *m_scroll;
    QWidget *m_grid;
    QVBoxLayout *m_rows;
};

} // namespace mvk
