#pragma once
// The two shared button looks over the theme: row-like buttons (the theme's quiet
// row look: a 7-point rounded fill while selected, hovered or pressed) and icon buttons
// (the icon button look, dimmed when disabled).
// Texts given to them are shown as plain text.
#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QString>

#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/SymbolIcon.h"

#include <optional>

class QPainter;
class QScrollArea;
class QWidget;

namespace mvk {

// Hands `content` to `area` so that both stay see-through: the theme colour painted by
// the frame around them shows, not the style's window colour.
void setClearScrollContent(QScrollArea *area, QWidget *content);

// An action or button text that shows `text` exactly ("&" is not a mnemonic).
QString plainActionText(const QString &text);

// A button that tracks the pointer for its hover look and repaints with the theme.
class HoverButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit HoverButton(QWidget *parent = nullptr);
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The look's opacity and, when it has one, its 7-point rounded fill over the whole button.
    void paintLookBackground(QPainter &painter, const QColor &fill, qreal opacity) const;

private:
    bool m_hovered = false;
};

class IconButton : public HoverButton
{
    Q_OBJECT
public:
    IconButton(QString symbol, qreal symbolSize, QSize frame, QWidget *parent = nullptr);

    bool isOn() const { return m_isOn; }
    void setOn(bool on);
    void setSymbol(const QString &symbol);
    const QString &symbol() const { return m_symbol; }
    // A 6-point accent dot over the symbol's top-trailing corner.
    void setShowsDot(bool dot);
    bool showsDot() const { return m_showsDot; }
    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_symbol;
    qreal m_symbolSize;
    QSize m_frame;
    bool m_isOn = false;
    bool m_showsDot = false;
};

// A row-like button: an optional symbol, a title cut at the end, an optional trailing hint.
class QuietRowButton : public HoverButton
{
    Q_OBJECT
public:
    explicit QuietRowButton(int height, bool emphasizesSelection, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Leading symbol (empty for none), its point size and the frame width it is centred in.
    void setSymbol(const QString &symbol, qreal pointSize, int frameWidth);
    void setTitle(const QString &title);
    const QString &title() const { return m_title; }
    void setTrailingText(const QString &text);
    const QString &trailingText() const { return m_trailing; }
    void setTint(const QColor &tint) { m_tint = tint; update(); }
    // The symbol's own theme shade while enabled (it follows the tint when none is set).
    void setSymbolColor(ThemeColor color) { m_symbolColor = color; update(); }
    QColor symbolColor() const;
    // The least space between the title and the trailing text (the spacing when unset).
    void setTrailingGap(int gap) { m_trailingGap = gap; updateGeometry(); update(); }
    int trailingGap() const { return m_trailingGap >= 0 ? m_trailingGap : m_spacing; }
    void setPadding(int padding) { m_padding = padding; update(); }
    void setSpacing(int spacing) { m_spacing = spacing; update(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_height;
    bool m_emphasizes;
    bool m_selected = false;
    QString m_symbol;
    qreal m_symbolSize = 13;
    int m_symbolFrame = 16;
    QString m_title;
    QString m_trailing;
    QColor m_tint;
    std::optional<ThemeColor> m_symbolColor;
    int m_trailingGap = -1;
    int m_padding = 10;
    int m_spacing = 10;
};

} // namespace mvk
