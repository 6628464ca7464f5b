/*
 * Builds the frame around a panel and reports presses on its back and close buttons as signals,
 * leaving the action to the owner. The title given to the constructor settles the form for good:
 * with one, a header row holds the buttons; without one, the close button lies over the scroll
 * area and resizeEvent() keeps it in its corner. Theme colours are read at paint time, so a
 * repaint is enough to follow a change of theme.
 */
#include "MarviskMac/Workspace/PanelContainer.h"

#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/QuietRowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mvk {

PanelContainer::PanelContainer(std::optional<QString> title, bool hasBack, const QString &backTitle,
                               QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("panel-container"));
    setFixedWidth(kWidth);
    setFont(MacTheme::font(ThemeFont::body));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The back button lives in the header, so without a title a wish for it has no effect.
    const bool showsBack = title && hasBack;
    if (title) {
        m_header = new QWidget(this);
        m_header->setObjectName(QStringLiteral("panel-header"));
        m_header->setFixedHeight(kHeaderHeight);
        auto *row = new QHBoxLayout(m_header);
        // The button brings its own blank space around the symbol, hence the smaller margin of 10
        // when it is shown.
        row->setContentsMargins(showsBack ? 10 : 20, 0, 12, 0);
        row->setSpacing(6);
        if (showsBack) {
            m_back = new QuietRowButton(28, false, m_header);
            m_back->setObjectName(QStringLiteral("panel-back"));
            m_back->setSymbol(QStringLiteral("chevron.left"), 12, 26);
            m_back->setSymbolColor(ThemeColor::textSecondary);
            m_back->setPadding(0);
            m_back->setFixedWidth(26);
            const QString help = QStringLiteral("Back to ") + backTitle;
            m_back->setToolTip(plainToolTip(help));
            m_back->setAccessibleName(help);
            connect(m_back, &QAbstractButton::clicked, this, &PanelContainer::backRequested);
            row->addWidget(m_back);
        }
        auto *label = new QLabel(*title, m_header);
        label->setObjectName(QStringLiteral("panel-title"));
        // Keeps Qt from reading a title with angle brackets as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setFont(MacTheme::font(ThemeFont::serifHeading));
        row->addWidget(label);
        row->addStretch(1);
        m_close = makeClose(m_header);
        row->addWidget(m_close);
        stack->addWidget(m_header);
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *padded = new QWidget;
    padded->setObjectName(QStringLiteral("panel-content-area"));
    auto *paddedLayout = new QVBoxLayout(padded);
    // A panel with overhanging rows indents its own content by the overhang.
    const int side = 20 - quietRowOverhang(content);
    // With an overhang of 8 the margin is 12, and the content's own indent of 8 brings its text
    // back to 20.
    paddedLayout->setContentsMargins(side, title ? 4 : 16, side, 20);
    paddedLayout->setSpacing(0);
    if (content)
        paddedLayout->addWidget(content);
    // Takes the spare height, so short content stays at the top instead of being spread out.
    paddedLayout->addStretch(1);
    setClearScrollContent(m_scroll, padded);
    stack->addWidget(m_scroll, 1);

    if (!title) {
        m_close = makeClose(this);
        // This button is in no layout and overlaps the scroll area, so it must be stacked above it
        // to be seen and clicked.
        m_close->raise();
    }
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
}

QuietRowButton *PanelContainer::makeClose(QWidget *parent)
{
    auto *close = new QuietRowButton(28, false, parent);
    close->setObjectName(QStringLiteral("panel-close"));
    close->setSymbol(QStringLiteral("xmark"), 11, 28);
    close->setSymbolColor(ThemeColor::textSecondary);
    close->setPadding(0);
    close->setFixedSize(28, 28);
    close->setToolTip(
        tooltipWithShortcut(QStringLiteral("Close panel"), MarviskCommands::shortcut(MenuCommand::togglePanel)));
    close->setAccessibleName(QStringLiteral("Close panel"));
    connect(close, &QAbstractButton::clicked, this, &PanelContainer::closeRequested);
    return close;
}

int PanelContainer::contentTopInset() const
{
    // Repeats the top margin chosen in the constructor; change both together.
    return m_header ? 4 : 16;
}

void PanelContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The header's layout places the other form of the button. At a width of 372 the 28-point
    // button starts at 332, which leaves 12 points to its right.
    if (!m_header && m_close)
        m_close->move(width() - 12 - m_close->width(), 9);
}

void PanelContainer::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), MacTheme::instance().color(ThemeColor::background));
}

} // namespace mvk
