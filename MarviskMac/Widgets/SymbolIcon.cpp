/*
 * Draws a named symbol by table lookup, SVG rendering and tinting. symbolIcon finds the name's
 * row, takes the prepared SVG text from svgText's cache, renders it in black on a transparent
 * pixmap and then recolours what was drawn. The cache holds untinted text, so one entry serves
 * every colour and size, while the SVG is parsed and drawn again on each call.
 */
#include "MarviskMac/Widgets/SymbolIcon.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QSvgRenderer>

#include <mutex>

// Resources of a static library are registered by name from the global namespace.
static void initSymbolResources()
{
    Q_INIT_RESOURCE(SymbolResources);
}

namespace mvk {
namespace {

Q_LOGGING_CATEGORY(lcSymbols, "ai.marvisk.mac.symbols")

struct SymbolRow {
    const char *name;
    const char *file; // in Resources/Symbols, without ".svg"
    bool filled;      // the outline drawn filled too
};

// One row per symbol name the views use.
constexpr SymbolRow kSymbols[] = {
    {"arrow.up", "arrow-up", false},
    {"briefcase", "briefcase", false},
    {"bubble.left", "message-square", false},
    {"building.columns", "landmark", false},
    {"chart.line.uptrend.xyaxis", "chart-line", false},
    {"chart.xyaxis.line", "chart-spline", false},
    {"checklist", "list-checks", false},
    {"checkmark", "check", false},
    {"checkmark.circle", "circle-check", false},
    {"chevron.down", "chevron-down", false},
    {"chevron.left", "chevron-left", false},
    {"chevron.right", "chevron-right", false},
    {"circle.dashed", "circle-dashed", false},
    {"doc", "file", false},
    {"doc.badge.plus", "file-plus", false},
    {"doc.on.doc", "copy", false},
    {"doc.text", "file-text", false},
    {"exclamationmark.octagon", "octagon-alert", false},
    {"exclamationmark.triangle", "triangle-alert", false},
    {"folder.badge.plus", "folder-plus", false},
    {"gearshape", "settings", false},
    {"globe", "globe", false},
    {"info.circle", "info", false},
    {"list.bullet.rectangle", "list", false},
    {"magnifyingglass", "search", false},
    {"photo", "image", false},
    {"plus", "plus", false},
    {"quote.opening", "quote", false},
    {"rectangle.on.rectangle", "presentation", false},
    {"scope", "crosshair", false},
    {"sidebar.left", "panel-left", false},
    {"sidebar.right", "panel-right", false},
    {"square.and.arrow.up", "share", false},
    {"square.stack", "layers", false},
    {"stop.fill", "square", true},
    {"tablecells", "table", false},
    {"xmark", "x", false},
};

const SymbolRow *findRow(const QString &name)
{
    for (const SymbolRow &row : kSymbols) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// The icon's SVG text, read once per file; the outline strokes in "currentColor", which the
// tint replaces after drawing.
QByteArray svgText(const SymbolRow &row)
{
    static std::once_flag once;
    // The resources must be registered before the first read below.
    std::call_once(once, initSymbolResources);
    static QHash<QString, QByteArray> cache;
    const QString key = QLatin1String(row.name);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QFile file(symbolIconFile(key));
    QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    text.replace("currentColor", "#000000");
    // Turns the outline into a solid shape by filling whatever the file leaves unfilled; of the
    // table's rows just "stop.fill" asks for it.
    if (row.filled)
        text.replace("fill=\"none\"", "fill=\"#000000\"");
    // A file that could not be read is cached as empty text too, so it is not tried again and its
    // symbol stays blank.
    cache.insert(key, text);
    return text;
}

} // namespace

QString symbolIconFile(const QString &name)
{
    const SymbolRow *row = findRow(name);
    if (!row)
        return {};
    // For instance "doc.text" gives ":/ai.marvisk.mac/symbols/file-text.svg".
    return QStringLiteral(":/ai.marvisk.mac/symbols/") + QLatin1String(row->file) + QStringLiteral(".svg");
}

QStringList symbolNames()
{
    QStringList names;
    for (const SymbolRow &row : kSymbols)
        names.append(QLatin1String(row.name));
    return names;
}

QIcon symbolIcon(const QString &name, const QColor &color, qreal pointSize)
{
    // A point size of 16 gives a side of 20 and a 40 by 40 pixmap; 5 gives 6.25, rounded to 6 and
    // raised to the minimum of 8.
    const int side = qMax(8, qRound(pointSize * 1.25));
    constexpr int kScale = 2; // drawn at twice the size, so it stays sharp on dense screens
    QPixmap pixmap(side * kScale, side * kScale);
    pixmap.fill(Qt::transparent);
    const SymbolRow *row = findRow(name);
    if (!row) {
        static QSet<QString> reported;
        if (!reported.contains(name)) {
            reported.insert(name);
            qCWarning(lcSymbols) << "no icon for the symbol" << name;
        }
        // The blank icon has the size a drawn one would have, so an unknown name does not change
        // the space it takes.
        pixmap.setDevicePixelRatio(kScale);
        return QIcon(pixmap);
    }
    QSvgRenderer renderer(svgText(*row));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, pixmap.width(), pixmap.height()));
    // The drawn shape keeps its coverage and takes the tint, its alpha included.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // Alphas multiply: an edge pixel covered by 0.5 under a tint of alpha 0.5 ends at 0.25, and
    // untouched pixels stay clear.
    p.fillRect(pixmap.rect(), color);
    p.end();
    // Set only after drawing: the render rectangle counts raw pixels, and with the ratio already 2
    // a 40-wide rectangle would cover 80 and be cut off.
    pixmap.setDevicePixelRatio(kScale);
    return QIcon(pixmap);
}

} // namespace mvk
