#pragma once
// The command palette's state: shown or not, the typed query, the highlighted row and
// the entries offered while it is open (a snapshot taken when it opens).
#include "MarviskMac/Shell/PaletteItem.h"

#include <QObject>

namespace mvk {

class PaletteModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
public:
    static constexpr int kRowsPerSection = 5;

    explicit PaletteModel(QObject *parent = nullptr);

    bool isPresented() const { return m_isPresented; }
    QString query() const { return m_query; }
    int selectedIndex() const { return m_selectedIndex; }
    const QList<PaletteItem> &source() const { return m_index.items(); }

    // A changed query puts the highlight back on the first row.
    void setQuery(const QString &query);
    void setSelectedIndex(int index);

    // The rows on show: at most five per section, in section order.
    const QList<PaletteItem> &visibleItems() const { return m_visible; }
    std::optional<PaletteItem> selectedItem() const;

    void presentPalette(const QList<PaletteItem> &items);
    void dismissPalette();
    // No wrap-around: the highlight stops at the first and the last row.
    void moveSelection(int step);

Q_SIGNALS:
    void isPresentedChanged();
    void queryChanged();
    void selectedIndexChanged();
    void sourceChanged();
    void visibleItemsChanged();

private:
    void setSource(const QList<PaletteItem> &items);
    void setPresented(bool presented);
    // Recomputes the rows; true when they changed. Emits nothing.
    bool refilter();

    bool m_isPresented = false;
    QString m_query;
    int m_selectedIndex = 0;
    PaletteSearchIndex m_index;
    QList<PaletteItem> m_visible;
};

} // namespace mvk
