#pragma once
// Lays its items out in rows, left to right, wrapping to a new row when the next item
// would pass the width; items are top-aligned, rows start at the leading edge and are not
// stretched. Each item is given its ideal size (narrowed to the width when wider). No
// cache: every pass measures every item once. Its size hint is the rows at the widest
// item's width (what `measure` gives for no proposal is one row of them all).
#include <QLayout>
#include <QList>

#include <limits>

namespace mvk {

class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    struct Item
    {
        int index;
        QSizeF size;
        bool operator==(const Item &) const = default;
    };
    struct Row
    {
        QList<Item> items;
        qreal width = 0;
        qreal height = 0;
        bool operator==(const Row &) const = default;
    };

    FlowLayout(qreal spacing, qreal lineSpacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    // The rows for items of these ideal sizes within `maxWidth` (infinite: one row).
    static QList<Row> flowRows(const QList<QSizeF> &idealSizes, qreal spacing,
                               qreal maxWidth = std::numeric_limits<qreal>::infinity());
    // The size that fits a proposed width (none: unconstrained).
    static QSizeF measure(const QList<Row> &rows, qreal lineSpacing, std::optional<qreal> proposedWidth);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSizeF> idealSizes() const;

    qreal m_spacing;
    qreal m_lineSpacing;
    QList<QLayoutItem *> m_items;
};

} // namespace mvk
