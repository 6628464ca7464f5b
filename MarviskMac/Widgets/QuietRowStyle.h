#pragma once
// The quiet row look for row-like buttons whose label is a widget of its own: the label is at
// least `height` high, on a 7-point rounded fill in "theme-surface-light" while selected,
// hovered or pressed (clear otherwise); an unselected row is drawn at opacity 0.85 while
// hovered; with `emphasizesSelection`, a selected row's label text is medium weight.
//
// Rows in this look may be pulled out by `kQuietRowOverhang` on both sides, their label's own
// padding cancelling it, so the text lines up with the column while the fill reaches beyond
// it. Qt clips a widget to its parent, so the overhang lives in the panel: the panel marks
// itself with `setHoldsOverhangingRows` (its frame then insets it by the overhang less, and
// the panel indents its own content by as much), and each row goes into the panel's layout
// through `overhangingRow`, with layouts only between it and the panel's content.
#include <QAbstractButton>

class QLayout;

namespace mvk {

constexpr int kQuietRowOverhang = 6;

struct QuietRowStyle {
    bool isSelected = false;
    int height = 30;
    bool emphasizesSelection = false;
};

class QuietRowStyleButton : public QAbstractButton
{
    Q_OBJECT
public:
    // Takes `label` (its width its own, centred vertically) as the button's content.
    QuietRowStyleButton(QuietRowStyle style, QWidget *label, QWidget *parent = nullptr);

    const QuietRowStyle &rowStyle() const { return m_style; }
    void setSelected(bool selected);
    QWidget *label() const { return m_label; }
    bool isHovered() const { return m_hovered; }
    // The look's fill in the current state; invalid when clear.
    QColor fill() const;
    qreal opacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void applyState();

    QuietRowStyle m_style;
    QWidget *m_label;
    bool m_hovered = false;
};

// Marks `panel` as holding overhanging rows; `quietRowOverhang` reads the mark (0 without).
void setHoldsOverhangingRows(QWidget *panel);
int quietRowOverhang(const QWidget *panel);
// A layout holding `row` pulled out by kQuietRowOverhang on the left and right.
QLayout *overhangingRow(QWidget *row);

} // namespace mvk
