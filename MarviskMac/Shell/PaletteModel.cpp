/*
 * Holds the palette's query, highlight and rows, and keeps the rows in step with what they derive
 * from. A new query or source goes through refilter, which stores the rows and reports whether
 * they changed, and the caller then emits the signals. The highlight is a plain index that may
 * point past the rows, so selectedItem checks it on each read.
 */
#include "MarviskMac/Shell/PaletteModel.h"

#include "MarviskMac/Shell/ObservedValue.h"

#include <algorithm>

namespace mvk {

PaletteModel::PaletteModel(QObject *parent)
    : QObject(parent)
{
}

// Every field and the rows derived from them are in place before any signal goes out, so
// an observer of one signal reads the rows and the highlight of the new query.
void PaletteModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    const bool indexChanges = m_selectedIndex != 0;
    m_selectedIndex = 0;
    const bool rowsChange = refilter();
    Q_EMIT queryChanged();
    if (indexChanges)
        Q_EMIT selectedIndexChanged();
    if (rowsChange)
        Q_EMIT visibleItemsChanged();
}

void PaletteModel::setSelectedIndex(int index)
{
    assignObserved(this, m_selectedIndex, index, &PaletteModel::selectedIndexChanged);
}

void PaletteModel::setPresented(bool presented)
{
    assignObserved(this, m_isPresented, presented, &PaletteModel::isPresentedChanged);
}

void PaletteModel::setSource(const QList<PaletteItem> &items)
{
    if (items == m_index.items())
        return;
    m_index = PaletteSearchIndex(items);
    const bool rowsChange = refilter();
    Q_EMIT sourceChanged();
    if (rowsChange)
        Q_EMIT visibleItemsChanged();
}

bool PaletteModel::refilter()
{
    QList<PaletteItem> visible = m_index.filter(m_query, kRowsPerSection);
    if (visible == m_visible)
        return false;
    m_visible = std::move(visible);
    return true;
}

std::optional<PaletteItem> PaletteModel::selectedItem() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_visible.size())
        return std::nullopt;
    return m_visible.at(m_selectedIndex);
}

void PaletteModel::presentPalette(const QList<PaletteItem> &items)
{
    setSource(items);
    setQuery(QString());
    // setQuery resets the highlight only when the query differs, so if the query was already empty
    // an old highlight would survive without this write.
    setSelectedIndex(0);
    setPresented(true);
}

void PaletteModel::dismissPalette()
{
    // Hidden first, so observers of the query and row changes below find the palette already
    // closed.
    setPresented(false);
    setQuery(QString());
    setSource({});
}

void PaletteModel::moveSelection(int step)
{
    const int count = int(m_visible.size());
    if (count == 0)
        return;
    const int target = m_selectedIndex + step;
    // With five rows and the highlight on 3, a step of 4 aims at 7 and stops at 4.
    setSelectedIndex(target <= 0 ? 0 : std::min(target, count - 1));
}

} // namespace mvk
