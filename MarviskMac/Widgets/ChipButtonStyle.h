#pragma once
// The capsule style of the conversation's secondary buttons: a 12-point secondary label
// on one line, 12 points of padding either side, 30 points high, an outlined capsule that
// fills with the light surface while hovered or pressed. Shared by every button it
// styles; `apply` installs it on a QPushButton (text, or icon and text).
#include <QProxyStyle>

class QPushButton;

namespace mvk {

class ChipButtonStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Styles the button: its font, hover tracking, pointing cursor and this style.
    static void apply(QPushButton *button);
    // The style's one instance (created on first use, owned by the application).
    static ChipButtonStyle *shared();

    // The capsule's fill in one state; invalid (none) when neither hovered nor pressed.
    static QColor fill(bool hovered, bool pressed);
    static constexpr int kHeight = 30;
    static constexpr int kPadding = 12;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    ChipButtonStyle();
};

} // namespace mvk
