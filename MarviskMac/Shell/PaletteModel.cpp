#include "MarviskMac/Shell/PaletteModel.h"

#include "MarviskMac/Shell/ObservedValue.h"

#include <algorithm>

namespace mvk {

PaletteModel::PaletteModel(QObject *parent)
    : QObject(parent)
{
}

void PaletteModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    setSelectedIndex(0);
    updateVisible();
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
    Q_EMIT sourceChanged();
    updateVisible();
}

void PaletteModel::updateVisible()
{
    QList<PaletteItem> visible = m_index.filter(m_query, kRowsPerSection);
    if (visible == m_visible)
        return;
    m_visible = std::move(visible);
    Q_EMIT visibleItemsChanged();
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
    setSelectedIndex(0);
    setPresented(true);
}

void PaletteModel::dismissPalette()
{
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
    setSelectedIndex(target <= 0 ? 0 : std::min(target, count - 1));
}

} // namespace mvk
