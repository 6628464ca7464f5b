#pragma once
// The one place for the application's look: the named colours in their light and dark
// values, the font roles, and the appearance applied to every window. Views ask it by
// name and repaint on `changed`.
#include "MarviskMac/Widgets/AppearanceSetting.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>

class QPainter;
class QRectF;

namespace mvk {

enum class ThemeColor {
    background,
    sidebarBackground,
    surface,
    surfaceLight,
    border,
    text,
    textSecondary,
    textMuted,
    accent,
    accentStrong,
    accentTint,
    onAccent,
};

enum class ThemeFont {
    serifDisplay,
    serifHeading,
    serifMemoHeading,
    composer,
    sidebarRow,
    toolbarTitle,
    body,
    bodyMedium,
    caption,
    captionMedium,
    footnote,
    sectionLabel,
    figure, // body size and weight, digits of one advance (withTabularDigits)
};

// How a themed control draws itself in one state: the label colour, the fill (invalid for
// none) and the opacity of the whole control.
struct ButtonLook {
    QColor foreground;
    QColor fill;
    qreal opacity = 1.0;
    bool medium = false; // label weight raised to medium

    bool operator==(const ButtonLook &) const = default;
};

class MacTheme : public QObject
{
    Q_OBJECT
public:
    // The process-wide theme; created on first use on the main thread (needs a QApplication).
    static MacTheme &instance();

    // The colour asset name of a member ("theme-bg", …); empty for `onAccent`, which is white.
    static QString assetName(ThemeColor color);
    static std::optional<ThemeColor> colorForAssetName(const QString &assetName);
    static QColor lightValue(ThemeColor color);
    static QColor darkValue(ThemeColor color);

    // The serif family the serif roles ask for.
    static QString serifFamily() { return QStringLiteral("Newsreader"); }
    // Registers the bundled serif face once per process, whoever asks first. The outcome
    // never matters to the caller: without the face the serif roles fall back.
    static void registerSerifFont();
    static bool isSerifFontRegistered();

    static QFont font(ThemeFont role);
    // Whether the ten digits "0"…"9" of `font`, at its size and weight, have one advance.
    static bool hasTabularDigits(const QFont &font);
    // `font` in a face whose digits have one advance, so figures in a column line up and a
    // changing number keeps its width (Qt 6.4 cannot turn on a face's tabular figures): `font`
    // itself when it passes `hasTabularDigits`, else the same size and weight in the first face
    // that passes of the desktop's sans-serif face and the system's fixed-pitch face. The one
    // way to a font with tabular digits: table cells, elapsed times and figures go through it.
    static QFont withTabularDigits(const QFont &font);
    // Design sizes are device-independent pixels; Qt's points are 1/72 inch at the
    // desktop's 96 dpi, so a design size of 13 is 9.75 points (13 pixels on screen).
    static qreal pointSize(qreal designSize) { return designSize * 72.0 / 96.0; }

    QColor color(ThemeColor color) const;
    bool isDark() const { return m_dark; }
    AppearanceSetting appearance() const { return m_appearance; }

    // Applies the choice to every window: light and dark install the theme palette;
    // `system` gives the windows back the desktop's palette and reads from its window
    // colour whether that is dark (there is no colour-scheme query on this Qt).
    void setAppearance(AppearanceSetting appearance);

    // The looks of the three button styles in the current scheme.
    ButtonLook primaryButtonLook(bool enabled, bool pressed) const;
    ButtonLook iconButtonLook(bool isOn, bool enabled, bool hovered, bool pressed) const;
    ButtonLook quietRowLook(bool selected, bool emphasizesSelection, bool hovered, bool pressed) const;
    // The keyboard focus ring: a 1.5-point stroke in the strong accent around `shape` (a
    // rounded rectangle of corner `radius`), drawn inside a control's own rectangle.
    void paintFocusRing(QPainter &painter, const QRectF &shape, qreal radius) const;
    // The ring along the inside edge of a control's rectangle `bounds`: the stroke's outer
    // side on its edge, `radius` the corner of the stroke's centre line.
    void paintFocusRingInside(QPainter &painter, const QRect &bounds, qreal radius) const;

    // The widget palette built from the theme colours of one scheme.
    static QPalette palette(bool dark);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MacTheme();
    void followSystem();
    void setDark(bool dark);

    AppearanceSetting m_appearance = AppearanceSetting::system;
    bool m_dark = false;
    bool m_applying = false;
};

} // namespace mvk
