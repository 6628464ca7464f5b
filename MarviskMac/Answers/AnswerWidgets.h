#pragma once
// Small pieces the answer views share: a wrapping plain-text label in a theme colour, a
// chip-styled button, and a box painted as a rounded panel, an outline or both.
#include "MarviskMac/Widgets/MacTheme.h"

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <optional>

namespace mvk {

QLabel *answerLabel(const QString &text, const QFont &font, ThemeColor color, QWidget *parent,
                    bool selectable = false);
QPushButton *chipButton(const QString &title, const QString &identifier, QWidget *parent);

// A widget that paints a rounded rectangle behind its children: a fill, an outline or both.
class RoundedBox : public QWidget
{
    Q_OBJECT
public:
    RoundedBox(qreal radius, std::optional<ThemeColor> fill, std::optional<ThemeColor> outline,
               QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    std::optional<ThemeColor> m_fill;
    std::optional<ThemeColor> m_outline;
};

} // namespace mvk
