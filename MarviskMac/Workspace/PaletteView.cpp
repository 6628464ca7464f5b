/*
 * Draws the command palette over its parent and turns typing, keys and clicks into calls on the
 * palette model. Typed text becomes the model's query, the model's change signals rebuild the rows
 * or move the highlight, and a chosen entry is queued to the root model. Query and selection live
 * in the model; the view keeps the row buttons, the measured list height and the last highlighted
 * index. Rows must be rebuilt before the highlight is updated, because the two are matched by
 * index.
 */
#include "MarviskMac/Workspace/PaletteView.h"

#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/PaletteModel.h"
#include "MarviskMac/Widgets/DropShadow.h"
#include "MarviskMac/Widgets/Hairline.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workspace/WorkspaceAccessibility.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace mvk {

namespace {

// The card: a 13-point rounded surface with a one-point border drawn inside it.
class PaletteCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Clicks on the card outside the rows keep the palette open.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void paintEvent(QPaintEvent *) override
    {
        const MacTheme &theme = MacTheme::instance();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen width, so the one-point stroke lies wholly inside the widget
        // instead of being cut at its edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(theme.color(ThemeColor::border), 1));
        p.setBrush(theme.color(ThemeColor::surface));
        p.drawRoundedRect(r, 13, 13);
    }
};

} // namespace

double PaletteView::topInset(double windowHeight)
{
    // 16 percent of the height, held between 24 and 110: a height of 500 gives 80, 100 gives 24
    // and 800 gives 110 rather than 128.
    return std::clamp(0.16 * windowHeight, 24.0, 110.0);
}

double PaletteView::maxResultsHeight(double windowHeight)
{
    // The height left after the inset, the search row, the one-point line and 32 points of bottom
    // margin, but at least 120. At a height of 600 the inset is 96, so 600 - 96 - 50 - 1 - 32 =
    // 421.
    return std::max(120.0, windowHeight - topInset(windowHeight) - kSearchRowHeight - 1 - 32);
}

double PaletteView::cardWidth(double windowWidth)
{
    // Leaves 24 points on either side between the limits: a width of 500 gives 452, while 1000 is
    // held at 560.
    return std::clamp(windowWidth - 48, 320.0, 560.0);
}

PaletteView::PaletteView(MacAppModel *app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("palette"));
    installWorkspaceAccessibility(); // the palette reads as a modal element
    // The parent's resizes arrive through eventFilter(), which keeps this view as large as the
    // parent.
    if (parent)
        parent->installEventFilter(this);

    m_card = new PaletteCard(this);
    m_card->setObjectName(QStringLiteral("palette-card"));
    setDropShadow(m_card, 0.22, 28, QPointF(0, 14));
    auto *stack = new QVBoxLayout(m_card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *search = new QWidget(m_card);
    search->setFixedHeight(kSearchRowHeight);
    auto *searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->setSpacing(11);
    auto *glass = new QLabel(search);
    glass->setPixmap(symbolIcon(QStringLiteral("magnifyingglass"), MacTheme::instance().color(ThemeColor::textMuted), 15)
                         .pixmap(19, 19));
    searchRow->addWidget(glass);
    m_field = new QLineEdit(search);
    m_field->setObjectName(QStringLiteral("palette-field"));
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("Search deals, conversations and actions"));
    QFont fieldFont = MacTheme::font(ThemeFont::body);
    fieldFont.setPointSizeF(MacTheme::pointSize(15));
    m_field->setFont(fieldFont);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_field->installEventFilter(this);
    searchRow->addWidget(m_field, 1);
    stack->addWidget(search);
    stack->addWidget(new Hairline(false, m_card));

    m_empty = themedLabel(QStringLiteral("Nothing found"), ThemeFont::body, ThemeColor::textMuted, m_card);
    m_empty->setObjectName(QStringLiteral("palette-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(64);
    stack->addWidget(m_empty);

    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("palette-results"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->installEventFilter(this);
    m_listContent = new QWidget;
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(0, 0, 0, 8);
    m_listLayout->setSpacing(0);
    m_listLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    setClearScrollContent(m_scroll, m_listContent);
    stack->addWidget(m_scroll);

    PaletteModel *palette = app->palette();
    // textEdited is emitted for typing but not for setText(), so the handler below can write the
    // model's query into the field without sending it back.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_app)
            m_app->palette()->setQuery(text);
    });
    // The comparison skips the echo of the user's own typing; setting the same text again would
    // move the cursor to the end.
    connect(palette, &PaletteModel::queryChanged, this, [this] {
        if (m_app && m_field->text() != m_app->palette()->query())
            m_field->setText(m_app->palette()->query());
    });
    connect(palette, &PaletteModel::visibleItemsChanged, this, &PaletteView::rebuildRows);
    connect(palette, &PaletteModel::sourceChanged, this, &PaletteView::rebuildRows);
    connect(palette, &PaletteModel::selectedIndexChanged, this, &PaletteView::updateHighlight);
    m_field->setText(palette->query());
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInside(now); });
    // The first fill is made by hand, because the signals connected above report later changes
    // only.
    rebuildRows();
    if (parent)
        setGeometry(parent->rect());
}

// Replaces the rows with the model's current items, then measures the list, sizes the card and
// marks the selected row. A heading is added wherever the section differs from that of the item
// before, so items of one section must be adjacent or their heading appears twice.
void PaletteView::rebuildRows()
{
    if (!m_app)
        return;
    // Deleted at once, so the old rows are out of the layout before the new ones are measured. The
    // pointers in m_rows dangle from here until it is cleared, and a rebuild must not run from
    // inside a row's own click.
    qDeleteAll(m_listContent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_rows.clear();
    // With -1 the next updateHighlight() counts as the first one and does not scroll.
    m_highlighted = -1;
    const QList<PaletteItem> &items = m_app->palette()->visibleItems();
    // Starts empty, which differs from any section, so the first item gets a heading too.
    std::optional<PaletteItem::Section> section;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PaletteItem &item = items[i];
        if (section != item.section) {
            section = item.section;
            QLabel *heading = themedLabel(paletteSectionRawValue(item.section), ThemeFont::sectionLabel,
                                         ThemeColor::textMuted, m_listContent);
            heading->setContentsMargins(16, 10, 16, 4);
            m_listLayout->addWidget(heading);
        }
        auto *holder = new QWidget(m_listContent);
        auto *pad = new QHBoxLayout(holder);
        pad->setContentsMargins(6, 0, 6, 0);
        auto *row = new QuietRowButton(kRowHeight, false, holder);
        row->setObjectName(QStringLiteral("palette-row"));
        row->setFont(MacTheme::font(ThemeFont::body));
        row->setSymbol(item.symbol, 12.5, 16);
        row->setTitle(item.title);
        row->setTrailingText(item.detail.value_or(QString()));
        row->setTint(MacTheme::instance().color(ThemeColor::text));
        row->setSymbolColor(ThemeColor::textSecondary);
        row->setTrailingGap(12);
        // A click must not take the focus from the search field.
        row->setFocusPolicy(Qt::NoFocus);
        row->installEventFilter(this);
        // The click handler keeps its own copy, since the reference points into the model's list,
        // which can change while the row exists.
        const PaletteItem chosen = item;
        connect(row, &QAbstractButton::clicked, this, [this, chosen] { choose(chosen); });
        pad->addWidget(row);
        m_listLayout->addWidget(holder);
        m_rows.append(row);
    }
    const bool empty = items.isEmpty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    // Widgets added to a shown parent stay hidden until a queued show: shown now, so the
    // list is measured with its rows rather than as its bare padding.
    for (QWidget *child : m_listContent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
    m_listLayout->activate();
    m_listContent->adjustSize();
    // Must be stored before layoutCard(), which sizes the scroll area and the card from it.
    m_resultsHeight = empty ? 0 : m_listLayout->sizeHint().height();
    layoutCard();
    updateHighlight();
    m_scroll->verticalScrollBar()->setValue(0);
}

void PaletteView::updateHighlight()
{
    if (!m_app)
        return;
    // By position: entries that share an identity never light up together.
    const int index = m_app->palette()->selectedIndex();
    // The rows and the model's selection can be out of step for a moment between two signals, so
    // the index is checked against the rows that exist.
    const bool valid = index >= 0 && index < m_rows.size();
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(valid && i == index);
    if (valid && index != m_highlighted) {
        // The first highlight after a rebuild only records its index, so the list stays at its
        // top; a later move, say from 0 to 9, scrolls the row into view.
        const bool first = m_highlighted < 0;
        m_highlighted = index;
        if (!first) {
            m_listContent->adjustSize();
            m_scroll->ensureWidgetVisible(m_rows[index]->parentWidget(), 0, 0);
        }
    } else if (!valid) {
        // Forgets the old index, so the next valid selection counts as a first one again.
        m_highlighted = -1;
    }
}

void PaletteView::choose(const PaletteItem &item)
{
    // Carried out after the key press or click has returned: it closes this view.
    QPointer<MacAppModel> app = m_app;
    // The root model is the context object, so Qt drops the queued call if the model is destroyed
    // first. The lambda holds the item by value and does not capture this view, which may be gone
    // when it runs.
    QMetaObject::invokeMethod(
        app.data(),
        [app, item] {
            if (app)
                app->performPaletteItem(item);
        },
        Qt::QueuedConnection);
}

bool PaletteView::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the parent handle its own resize as well.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        return false;
    }
    // The field, the list and the rows see their keys first (the list would scroll on the
    // arrows, a button act on Return): the palette's own are taken before they act on them.
    if (event->type() == QEvent::KeyPress && watched != parentWidget() && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool PaletteView::handleKey(QKeyEvent *key)
{
    // The keypad flag is ignored because arrow keys carry it on macOS, as does the keypad's Enter.
    // With any other modifier the key is left alone, so Shift+Up, for example, still goes to the
    // field.
    if (!m_app || key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    PaletteModel *palette = m_app->palette();
    switch (key->key()) {
    case Qt::Key_Down:
        palette->moveSelection(+1);
        return true;
    case Qt::Key_Up:
        palette->moveSelection(-1);
        return true;
    case Qt::Key_Escape:
        palette->dismissPalette();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<PaletteItem> item = palette->selectedItem())
            choose(*item);
        // Taken even when nothing is selected, so Return does not travel on to another handler.
        return true;
    default:
        return false;
    }
}

void PaletteView::keyPressEvent(QKeyEvent *event)
{
    // Keys from anywhere on the palette (the card, the list) reach the view.
    if (handleKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool PaletteView::focusNextPrevChild(bool)
{
    // Modal: Tab and Shift+Tab never take the focus out to the window under the backdrop.
    m_field->setFocus(Qt::TabFocusReason);
    // Qt hands a Tab from a child up through its parents' focusNextPrevChild(); answering true
    // ends that walk before the window picks its next widget.
    return true;
}

// The signal behind this is application-wide, so focus in another window, such as a dialog, is
// left alone, and so is a null widget, which means that nothing has the focus now.
void PaletteView::keepFocusInside(QWidget *now)
{
    // The field is the palette's one focus: whatever else in the window takes it while the
    // palette is open (a view built under the backdrop, a click) gives it back. The menu bar
    // keeps its keyboard mode.
    if (!now || now == m_field || !isVisible() || now->window() != window() || qobject_cast<QMenuBar *>(now))
        return;
    // This emits focusChanged again; the test for m_field above ends that second round.
    m_field->setFocus(Qt::OtherFocusReason);
}

void PaletteView::layoutCard()
{
    const double h = height();
    const int cardW = qRound(cardWidth(width()));
    // In a window 600 high, content of 300 keeps its height, while content of 900 is cut to 421
    // and scrolls.
    const int listH = qRound(std::min(maxResultsHeight(h), std::max(1.0, double(m_resultsHeight))));
    m_scroll->setFixedHeight(listH);
    // isVisibleTo() tells whether the label would show once the card does, so the result is right
    // before the palette is first shown, when isVisible() is still false. The 64 repeats the
    // label's minimum height from the constructor; change both together.
    const int cardH = kSearchRowHeight + 1 + (m_empty->isVisibleTo(m_card) ? 64 : listH);
    m_card->setGeometry((width() - cardW) / 2, qRound(topInset(h)), cardW, cardH);
}

void PaletteView::paintEvent(QPaintEvent *)
{
    // Black at 16 percent: 0.16 * 255 rounds to an alpha of 41.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, qRound(0.16 * 255)));
}

void PaletteView::mousePressEvent(QMouseEvent *event)
{
    // A click on the backdrop outside the card closes the palette.
    Q_UNUSED(event);
    if (m_app)
        m_app->palette()->dismissPalette();
}

void PaletteView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void PaletteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    // Asked for here and not in the constructor, because a hidden widget cannot hold the focus.
    m_field->setFocus(Qt::OtherFocusReason);
}

} // namespace mvk
