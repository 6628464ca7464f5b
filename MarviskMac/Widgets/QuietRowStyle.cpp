/*
 * Implements a row button that wraps a label widget, along with a layout that lets such a row
 * reach past both sides of its column. The button takes its look from the theme for the current
 * mix of selected, hovered and pressed. The fill is worked out at paint time, whereas the weight
 * and opacity are stored on the label, so each change of state goes through applyState.
 */
#include "MarviskMac/Widgets/QuietRowStyle.h"

#include "MarviskMac/Widgets/MacTheme.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLayout>

#include <utility>
#include <QPainter>
#include <QPainterPath>

namespace mvk {
namespace {

constexpr char kOverhangProperty[] = "quietRowOverhang";

// The look's rounded shape, which is also where the row takes presses.
QPainterPath rowShape(const QRect &rect)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), 7, 7);
    return path;
}

} // namespace

QuietRowStyleButton::QuietRowStyleButton(QuietRowStyle style, QWidget *label, QWidget *parent)
    : QAbstractButton(parent), m_style(style), m_label(label)
{
    // The row takes focus from the Tab key but not from a click.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(style.height);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    label->setParent(this);
    // Lets presses over the label reach the button beneath, which would otherwise miss them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label, 1, Qt::AlignVCenter);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::pressed, this, &QuietRowStyleButton::applyState);
    connect(this, &QAbstractButton::released, this, &QuietRowStyleButton::applyState);
    applyState();
}

void QuietRowStyleButton::setSelected(bool selected)
{
    if (m_style.isSelected == selected)
        return;
    m_style.isSelected = selected;
    applyState();
}

QColor QuietRowStyleButton::fill() const
{
    return MacTheme::instance()
        .quietRowLook(m_style.isSelected, m_style.emphasizesSelection, m_hovered, isDown())
        .fill;
}

qreal QuietRowStyleButton::opacity() const
{
    return MacTheme::instance()
        .quietRowLook(m_style.isSelected, m_style.emphasizesSelection, m_hovered, isDown())
        .opacity;
}

QSize QuietRowStyleButton::sizeHint() const
{
    const QSize label = m_label->sizeHint();
    // The style's height is a minimum: a taller label makes the row taller.
    return {label.width(), qMax(m_style.height, label.height())};
}

QSize QuietRowStyleButton::minimumSizeHint() const
{
    const QSize label = m_label->minimumSizeHint();
    return {qMax(0, label.width()), qMax(m_style.height, label.height())};
}

// Pushes the current look onto the label and schedules a repaint for the fill. It has to run after
// every change to an input of quietRowLook.
void QuietRowStyleButton::applyState()
{
    const ButtonLook look =
        MacTheme::instance().quietRowLook(m_style.isSelected, m_style.emphasizesSelection, m_hovered, isDown());
    QFont f = m_label->font();
    f.setWeight(look.medium ? QFont::Medium : QFont::Normal);
    m_label->setFont(f);
    // The label is a child widget, which the painter's opacity does not reach.
    if (look.opacity < 1.0) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_label->graphicsEffect());
        if (!effect) {
            // The label owns the effect once it is set, and an existing one is reused with a new
            // opacity.
            effect = new QGraphicsOpacityEffect(m_label);
            m_label->setGraphicsEffect(effect);
        }
        effect->setOpacity(look.opacity);
    } else if (m_label->graphicsEffect()) {
        // Setting null deletes the effect, so at full opacity the label is drawn directly again.
        m_label->setGraphicsEffect(nullptr);
    }
    update();
}

void QuietRowStyleButton::paintEvent(QPaintEvent *)
{
    const QColor fillColor = fill();
    // An invalid colour means no fill; the label still paints itself as a child widget.
    if (!fillColor.isValid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    p.fillPath(rowShape(rect()), fillColor);
}

void QuietRowStyleButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    applyState();
    QAbstractButton::enterEvent(event);
}

void QuietRowStyleButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    applyState();
    QAbstractButton::leaveEvent(event);
}

bool QuietRowStyleButton::hitButton(const QPoint &pos) const
{
    // Presses in the corners cut off by the rounding do not count.
    return rowShape(rect()).contains(pos);
}

void setHoldsOverhangingRows(QWidget *panel)
{
    panel->setProperty(kOverhangProperty, kQuietRowOverhang);
}

int quietRowOverhang(const QWidget *panel)
{
    // A panel that was never marked has no such property, and the invalid variant converts to 0,
    // the same answer as for null.
    return panel ? panel->property(kOverhangProperty).toInt() : 0;
}

namespace {

// One widget laid out over the rectangle it is given widened on both sides. (A layout's negative
// margins are read as "the style's default", so they cannot do this.)
class OverhangLayout : public QLayout
{
public:
    explicit OverhangLayout(int overhang) : m_overhang(overhang) { setContentsMargins(0, 0, 0, 0); }
    // Deletes the layout item only; a widget it refers to belongs to its parent widget.
    ~OverhangLayout() override { delete m_item; }

    // Holds a single item and owns it: adding a second one deletes the first.
    void addItem(QLayoutItem *item) override
    {
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem *takeAt(int index) override
    {
        if (index != 0)
            return nullptr;
        // Hands ownership to the caller and leaves the layout empty, so the destructor does not
        // delete the item again.
        return std::exchange(m_item, nullptr);
    }
    QSize sizeHint() const override { return shrunk(m_item ? m_item->sizeHint() : QSize()); }
    QSize minimumSize() const override { return shrunk(m_item ? m_item->minimumSize() : QSize()); }
    Qt::Orientations expandingDirections() const override
    {
        return m_item ? m_item->expandingDirections() : Qt::Orientations();
    }
    bool hasHeightForWidth() const override { return m_item && m_item->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        // Asks about the width the item will really get from setGeometry, not the narrower one
        // given to the layout.
        return m_item ? m_item->heightForWidth(width + 2 * m_overhang) : -1;
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        // With an overhang of 8, for example, a rectangle at x 20 and 200 wide puts the item at x
        // 12 and 216 wide.
        if (m_item)
            m_item->setGeometry(rect.adjusted(-m_overhang, 0, m_overhang, 0));
    }

private:
    // The reverse of the widening in setGeometry: with that same overhang of 8, an item wanting
    // 216 reports 200. The width stops at 0 for items narrower than the overhang on both sides.
    QSize shrunk(QSize size) const { return {qMax(0, size.width() - 2 * m_overhang), size.height()}; }

    int m_overhang;
    QLayoutItem *m_item = nullptr;
};

} // namespace

// The returned layout has no parent yet; the caller has to add it to another layout or install it
// on a widget.
QLayout *overhangingRow(QWidget *row)
{
    auto *layout = new OverhangLayout(kQuietRowOverhang);
    layout->addWidget(row);
    return layout;
}

} // namespace mvk
