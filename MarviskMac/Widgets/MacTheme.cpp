/*
 * Resolves colour names, font roles and control states into concrete Qt values, and keeps the
 * application's palette in step with the chosen appearance. Colours come from one table with a
 * light and a dark column; the single instance holds which column is current. That flag changes
 * either through setAppearance or, while the choice is `system`, through an event filter on the
 * application that rereads the desktop's window colour. Both paths end in `changed`, after the new
 * state is stored, so a view that repaints on it reads the new colours. Font building is static
 * and independent of that state, with the serif face registered on first need.
 */
#include "MarviskMac/Widgets/MacTheme.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>

#include <mutex>

// Resources of a static library are registered by name from the global namespace.
static void initThemeResources()
{
    Q_INIT_RESOURCE(ThemeResources);
}

namespace mvk {

Q_LOGGING_CATEGORY(lcTheme, "ai.marvisk.mac.theme")

namespace {

// One row per theme colour. The two values are 0xRRGGBB without alpha, and QColor::fromRgb makes
// them opaque.
struct ColorEntry {
    ThemeColor color;
    const char *asset;
    QRgb light;
    QRgb dark;
};

// Warm paper neutrals with a terracotta accent; dark values keep the same hue order.
constexpr ColorEntry colorTable[] = {
    {ThemeColor::background, "theme-bg", 0xFAF9F6, 0x1E1D1B},
    {ThemeColor::sidebarBackground, "theme-bg-sidebar", 0xF2F0EB, 0x181716},
    {ThemeColor::surface, "theme-surface", 0xFFFFFF, 0x262523},
    {ThemeColor::surfaceLight, "theme-surface-light", 0xECE9E2, 0x34322F},
    {ThemeColor::border, "theme-border", 0xE0DCD3, 0x3B3936},
    {ThemeColor::text, "theme-text", 0x1F1E1C, 0xEDEAE4},
    {ThemeColor::textSecondary, "theme-text-secondary", 0x5F5B54, 0xB4AEA4},
    {ThemeColor::textMuted, "theme-text-muted", 0x9A958C, 0x7E7970},
    {ThemeColor::accent, "theme-accent", 0xD97757, 0xD97757},
    {ThemeColor::accentStrong, "theme-accent-strong", 0xB4583A, 0xE58C6C},
    {ThemeColor::accentTint, "theme-accent-tint", 0xF6E5DD, 0x3B2A23},
    {ThemeColor::onAccent, "", 0xFFFFFF, 0xFFFFFF},
};

// Falls back to the first row, the background colour, for a member that has no row, so a new
// ThemeColor needs a row here to get its own values.
const ColorEntry &entry(ThemeColor color)
{
    for (const ColorEntry &e : colorTable) {
        if (e.color == color)
            return e;
    }
    return colorTable[0];
}

bool paletteIsDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255. The theme's own backgrounds fall clearly on either side:
    // 0x1E1D1B comes out near 28, 0xFAF9F6 near 248.
    return palette.color(QPalette::Window).lightness() < 128;
}

std::once_flag fontOnce;
bool fontRegistered = false;

} // namespace

MacTheme &MacTheme::instance()
{
    static MacTheme *theme = new MacTheme; // lives with the process, like the application
    return *theme;
}

// Needs the application object to exist already: its palette gives the starting scheme, and the
// filter installed on it reports later desktop changes.
MacTheme::MacTheme()
{
    m_dark = paletteIsDark(QGuiApplication::palette());
    qApp->installEventFilter(this);
}

QString MacTheme::assetName(ThemeColor color)
{
    return QString::fromLatin1(entry(color).asset);
}

std::optional<ThemeColor> MacTheme::colorForAssetName(const QString &name)
{
    // The `onAccent` row has an empty asset name, so without this check an empty string would be
    // answered with that colour.
    if (name.isEmpty())
        return std::nullopt;
    for (const ColorEntry &e : colorTable) {
        if (name == QLatin1String(e.asset))
            return e.color;
    }
    return std::nullopt;
}

QColor MacTheme::lightValue(ThemeColor color)
{
    return QColor::fromRgb(entry(color).light);
}

QColor MacTheme::darkValue(ThemeColor color)
{
    return QColor::fromRgb(entry(color).dark);
}

QColor MacTheme::color(ThemeColor color) const
{
    return m_dark ? darkValue(color) : lightValue(color);
}

// The enabled button inverts the page: the background colour for the label on a fill in the text
// colour. Being disabled changes the two colours, being pressed only the opacity.
ButtonLook MacTheme::primaryButtonLook(bool enabled, bool pressed) const
{
    return {enabled ? color(ThemeColor::background) : color(ThemeColor::textMuted),
            enabled ? color(ThemeColor::text) : color(ThemeColor::surfaceLight), pressed ? 0.8 : 1.0, true};
}

ButtonLook MacTheme::iconButtonLook(bool isOn, bool enabled, bool hovered, bool pressed) const
{
    // Hover and press fill only an enabled button, while one that is on keeps its fill even when
    // disabled: on and disabled gives the text colour on a filled shape at 0.4 opacity.
    const bool filled = isOn || (enabled && (hovered || pressed));
    return {isOn ? color(ThemeColor::text) : color(ThemeColor::textSecondary),
            filled ? color(ThemeColor::surfaceLight) : QColor(), enabled ? 1.0 : 0.4, false};
}

// Only a hovered row that is not selected is dimmed to 0.85; a selected row stays at full opacity
// under the pointer. The label becomes medium only when the row is selected and its style
// emphasizes selection.
ButtonLook MacTheme::quietRowLook(bool selected, bool emphasizesSelection, bool hovered, bool pressed) const
{
    return {color(ThemeColor::text), (selected || hovered || pressed) ? color(ThemeColor::surfaceLight) : QColor(),
            (hovered && !selected) ? 0.85 : 1.0, selected && emphasizesSelection};
}

void MacTheme::registerSerifFont()
{
    std::call_once(fontOnce, [] {
        initThemeResources();
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/ai.marvisk.mac/fonts/Newsreader-Variable.ttf"));
        // addApplicationFont returns -1 on failure. The once flag counts a failed attempt as done
        // too, so it is not repeated.
        fontRegistered = id >= 0;
        if (!fontRegistered)
            qCInfo(lcTheme) << "serif face not registered; the fallback face is used";
    });
}

// Reports the outcome without starting a registration: it is false until registerSerifFont has
// run, directly or through the first serif role asked of `font`.
bool MacTheme::isSerifFontRegistered()
{
    return fontRegistered;
}

QFont MacTheme::font(ThemeFont role)
{
    struct FontSpec {
        bool serif;
        double points;
        QFont::Weight weight;
    };
    // Body values, which stand if `role` matches none of the cases.
    FontSpec spec{false, 13, QFont::Normal};
    switch (role) {
    case ThemeFont::serifDisplay:
        spec = {true, 34, QFont::Normal};
        break;
    case ThemeFont::serifHeading:
        spec = {true, 18, QFont::Normal};
        break;
    case ThemeFont::serifMemoHeading:
        spec = {true, 19, QFont::Normal};
        break;
    case ThemeFont::composer:
        spec = {false, 14.5, QFont::Normal};
        break;
    case ThemeFont::sidebarRow:
        spec = {false, 13.5, QFont::Normal};
        break;
    case ThemeFont::toolbarTitle:
        spec = {false, 13.5, QFont::DemiBold};
        break;
    case ThemeFont::body:
        spec = {false, 13, QFont::Normal};
        break;
    case ThemeFont::bodyMedium:
        spec = {false, 13, QFont::Medium};
        break;
    case ThemeFont::caption:
        spec = {false, 12, QFont::Normal};
        break;
    case ThemeFont::captionMedium:
        spec = {false, 12, QFont::Medium};
        break;
    case ThemeFont::footnote:
        spec = {false, 11, QFont::Normal};
        break;
    case ThemeFont::sectionLabel:
        spec = {false, 11, QFont::DemiBold};
        break;
    case ThemeFont::figure:
        spec = {false, 13, QFont::Normal};
        break;
    }
    // Sans-serif roles start from the application's font and keep its family. Serif roles start
    // from a new font, whose style hint steers Qt to another serif face when the named family is
    // absent.
    QFont f = QApplication::font();
    if (spec.serif) {
        registerSerifFont();
        f = QFont(serifFamily());
        f.setStyleHint(QFont::Serif);
    }
    // Fractional points are needed: a design size of 14.5 becomes 10.875 points.
    f.setPointSizeF(pointSize(spec.points));
    f.setWeight(spec.weight);
    // Comes last because the digit check measures the font at its final size and weight.
    return role == ThemeFont::figure ? withTabularDigits(f) : f;
}

// Compares "1" to "9" with "0" exactly, without tolerance, so even a fraction of a pixel counts as
// a difference. A font whose zero has no advance fails as well.
bool MacTheme::hasTabularDigits(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != advance)
            return false;
    }
    return advance > 0;
}

// Measuring happens outside the lock, so two threads may work out the same key at once; the later
// insert then just replaces the earlier entry.
QFont MacTheme::withTabularDigits(const QFont &font)
{
    // Asked for every figure a panel builds: the face chosen is kept per font.
    static QMutex mutex;
    static QHash<QString, QStringList> chosen; // font key → the families to use, empty: its own
    const QString key = font.key();
    QStringList families;
    // Tells a remembered empty list, meaning the font keeps its own families, from a key that has
    // not been looked up yet.
    bool known = false;
    {
        const QMutexLocker lock(&mutex);
        const auto found = chosen.constFind(key);
        if (found != chosen.constEnd()) {
            families = *found;
            known = true;
        }
    }
    if (!known && !hasTabularDigits(font)) {
        const QStringList candidates = {QStringLiteral("Sans Serif"),
                                        QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
        for (const QString &candidate : candidates) {
            QFont f = font;
            f.setFamilies({candidate});
            if (hasTabularDigits(f)) {
                // Stores the family Qt actually matched, since a candidate name may be an alias
                // that resolves to another face.
                families = {QFontInfo(f).family()};
                break;
            }
        }
        qCInfo(lcTheme) << "digits of" << QFontInfo(font).family() << "differ in width; figures use"
                        << (families.isEmpty() ? QStringLiteral("it all the same") : families.front());
    }
    if (!known) {
        const QMutexLocker lock(&mutex);
        // An empty result is stored too, both when the font passes and when no candidate does, so
        // later calls skip the measuring.
        chosen.insert(key, families);
    }
    QFont f = font;
    if (!families.isEmpty())
        f.setFamilies(families);
    return f;
}

QPalette MacTheme::palette(bool dark)
{
    auto c = [dark](ThemeColor color) { return dark ? darkValue(color) : lightValue(color); };
    QPalette p;
    p.setColor(QPalette::Window, c(ThemeColor::background));
    p.setColor(QPalette::WindowText, c(ThemeColor::text));
    p.setColor(QPalette::Base, c(ThemeColor::surface));
    p.setColor(QPalette::AlternateBase, c(ThemeColor::sidebarBackground));
    p.setColor(QPalette::ToolTipBase, c(ThemeColor::surface));
    p.setColor(QPalette::ToolTipText, c(ThemeColor::text));
    p.setColor(QPalette::PlaceholderText, c(ThemeColor::textMuted));
    p.setColor(QPalette::Text, c(ThemeColor::text));
    p.setColor(QPalette::Button, c(ThemeColor::surfaceLight));
    p.setColor(QPalette::ButtonText, c(ThemeColor::text));
    p.setColor(QPalette::BrightText, c(ThemeColor::onAccent));
    p.setColor(QPalette::Light, c(ThemeColor::surface));
    p.setColor(QPalette::Midlight, c(ThemeColor::surfaceLight));
    p.setColor(QPalette::Mid, c(ThemeColor::border));
    p.setColor(QPalette::Dark, c(ThemeColor::border));
    // The shadow has no theme colour of its own and is given directly for each scheme.
    p.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : QColor(0x80, 0x7C, 0x74));
    p.setColor(QPalette::Highlight, c(ThemeColor::accentStrong));
    p.setColor(QPalette::HighlightedText, c(ThemeColor::onAccent));
    p.setColor(QPalette::Link, c(ThemeColor::accentStrong));
    p.setColor(QPalette::LinkVisited, c(ThemeColor::accentStrong));
    // Must follow the calls above: setColor without a group writes all groups, so it would
    // overwrite these disabled colours if it came later.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(ThemeColor::textMuted));
    return p;
}

void MacTheme::setAppearance(AppearanceSetting appearance)
{
    const AppearanceSetting before = m_appearance;
    const bool wasDark = m_dark;
    m_appearance = appearance;
    // Installing a palette raises palette events on the application. The flag keeps eventFilter
    // from acting on them, so `changed` is not emitted while the state is half updated.
    m_applying = true;
    if (appearance == AppearanceSetting::system) {
        // An empty palette resolves against the desktop's, handing the windows back to it.
        QApplication::setPalette(QPalette());
        // Read after the empty palette is installed; before that, the colour could still be that
        // of the theme palette.
        m_dark = paletteIsDark(QGuiApplication::palette());
    } else {
        m_dark = appearance == AppearanceSetting::dark;
        QApplication::setPalette(palette(m_dark));
    }
    m_applying = false;
    // A new choice is announced even if the scheme stays the same: going from `system` on a dark
    // desktop to `dark` changes no colour, but the appearance a view may display is different.
    if (before != appearance || wasDark != m_dark)
        Q_EMIT changed();
}

void MacTheme::followSystem()
{
    setDark(paletteIsDark(QGuiApplication::palette()));
}

// Stays silent unless the scheme flips, so a desktop palette change from one light palette to
// another emits nothing.
void MacTheme::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT changed();
}

bool MacTheme::eventFilter(QObject *watched, QEvent *event)
{
    // The desktop changed its theme: only the `system` choice follows it.
    if (watched == qApp && !m_applying && m_appearance == AppearanceSetting::system
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)) {
        followSystem();
    }
    // The event is only observed; the application still receives it.
    return QObject::eventFilter(watched, event);
}

void MacTheme::paintFocusRing(QPainter &painter, const QRectF &shape, qreal radius) const
{
    // The painter belongs to the caller, so its pen, brush and render hints are put back
    // afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color(ThemeColor::accentStrong), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

void MacTheme::paintFocusRingInside(QPainter &painter, const QRect &bounds, qreal radius) const
{
    // Half of the 1.5 pen in paintFocusRing. For bounds 20 wide starting at 0, the centre line
    // runs from 0.75 to 19.25 and the stroke covers 0 to 20 exactly at the edges.
    constexpr qreal halfStroke = 0.75;
    paintFocusRing(painter, QRectF(bounds).adjusted(halfStroke, halfStroke, -halfStroke, -halfStroke), radius);
}

} // namespace mvk
