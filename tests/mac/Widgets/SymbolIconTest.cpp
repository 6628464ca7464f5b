// The symbol table: every name the views pass draws its own bundled icon, in the tint and
// size asked for, and the bundle holds exactly the icons in use beside their licence. No view
// draws a style's standard icon in a symbol's place.
#include "MarviskMac/Documents/DeliverablesPanel.h"
#include "MarviskMac/LocalUnderwriting/Views/DropZonePane.h"
#include "MarviskMac/LocalUnderwriting/Views/MemoPane.h"
#include "MarviskMac/LocalUnderwriting/Views/WarningLine.h"
#include "MarviskMac/Shell/LoginSheet.h"
#include "MarviskMac/Shell/PaletteItem.h"
#include "MarviskMac/Shell/PanelView.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/SymbolIcon.h"
#include "MarviskMac/Workspace/DocumentsPanel.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mvk {
namespace {

// The text of a call's first argument (or a braced list's first element) starting at `open`,
// the index just after the opening bracket: up to the first comma at its own depth.
QString firstArgument(const QString &source, qsizetype open)
{
    // Counts brackets opened since `open`. For `symbolIcon(QStringLiteral("doc"), tint, 15)` the
    // scan starts after the first bracket, goes to 1 and back to 0 around "doc", and stops at the
    // next comma, returning `QStringLiteral("doc")`.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = open; i < source.size(); ++i) {
        const QChar c = source[i];
        // Commas and brackets inside a string literal must not count. A backslash skips the
        // character after it, so an escaped quote does not end the string.
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"')
            inString = true;
        else if (c == u'(' || c == u'{' || c == u'[')
            ++depth;
        else if (c == u')' || c == u'}' || c == u']') {
            // The value before the decrement is tested: a closing bracket met at depth 0 belongs
            // to the call itself, which ends a call with a single argument.
            if (depth-- == 0)
                return source.mid(open, i - open);
        } else if (c == u',' && depth == 0)
            return source.mid(open, i - open);
    }
    // Reached when the source runs out before the bracket closes; the empty text then yields no
    // literals.
    return {};
}

QStringList literalsIn(const QString &text)
{
    // Matches a quoted literal with its escapes and captures what lies between the quotes, escapes
    // left as written. The raw string needs the `re` delimiter because the pattern itself contains
    // a bracket followed by a quote.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList out;
    // An argument may hold several literals, as in a conditional choosing between two symbols, and
    // each of them is returned.
    for (const QRegularExpressionMatch &m : literal.globalMatch(text))
        out.append(m.captured(1));
    return out;
}

// Symbol names written in the sources: literals passed to the calls that take a symbol name
// first, and those `fileSymbolName` returns. Each with the file it was found in.
QList<std::pair<QString, QString>> symbolLiteralsInSources()
{
    // Each alternative ends with the opening bracket, so capturedEnd() is the index that
    // firstArgument expects. Declarations match as well, but their first parameter normally holds
    // no literal and adds nothing.
    static const QRegularExpression call(
        QStringLiteral(R"(\b(symbolIcon|symbolLabel|setSymbol|IconButton)\s*\(|\bOverviewRowContent\s*\{)"));
    QList<std::pair<QString, QString>> found;
    QDirIterator it(test::sourcePath(QStringLiteral("MarviskMac")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : call.globalMatch(source)) {
            for (const QString &name : literalsIn(firstArgument(source, m.capturedEnd())))
                found.append({name, path});
        }
        // Found by the exact signature with its brace on the next line, so reformatting or
        // renaming that function hides its names from the scan. indexOf gives -1 in files that
        // lack it.
        if (const qsizetype at = source.indexOf(QStringLiteral("QString fileSymbolName(const DeliverableRow &row)\n{"));
            at >= 0) {
            // The body ends at the first closing brace standing alone at the start of a line;
            // indented braces inside the function do not end it.
            const QString body = source.mid(at, source.indexOf(QStringLiteral("\n}\n"), at) - at);
            static const QRegularExpression returned(QStringLiteral(R"re(return\s+QStringLiteral\("([^"]*)"\))re"));
            for (const QRegularExpressionMatch &r : returned.globalMatch(body))
                found.append({r.captured(1), path});
        }
    }
    return found;
}

TEST(SymbolIcon, EveryNameTheViewsUseHasAnIcon)
{
    QList<std::pair<QString, QString>> names = symbolLiteralsInSources();
    // Sanity of the scan: names from calls, overview rows and the file kinds.
    QSet<QString> seen;
    for (const auto &[name, where] : names)
        seen.insert(name);
    // A scan that silently found nothing would let the icon check pass with no names to test.
    // These samples fail the test if one of the scanned forms is no longer recognised.
    for (const char *expected :
         {"xmark", "magnifyingglass", "scope", "circle.dashed", "photo", "rectangle.on.rectangle", "folder.badge.plus"})
        EXPECT_TRUE(seen.contains(QLatin1String(expected))) << expected;

    // Names held in tables: each panel's symbol, and every palette entry's.
    for (PanelView view : allPanelViews())
        names.append({panelSymbol(view), QStringLiteral("panelSymbol")});
    // Two deals and one conversation give buildPaletteItems something to make entries from, since
    // its symbols come from built items and are not read from the sources.
    Deal deal;
    deal.id = QStringLiteral("d");
    deal.name = QStringLiteral("Deal");
    Deal other = deal;
    other.id = QStringLiteral("e");
    Conversation conversation;
    conversation.sessionId = QStringLiteral("s");
    for (const PaletteItem &item : buildPaletteItems({deal, other}, deal.id, {{deal.id, {conversation}}}))
        names.append({item.symbol, QStringLiteral("buildPaletteItems")});

    // `where` is a file path or the name of the table function, so a failure tells which place to
    // correct.
    for (const auto &[name, where] : names)
        EXPECT_FALSE(symbolIconFile(name).isEmpty()) << "no icon for \"" << name.toStdString() << "\" in "
                                                     << where.toStdString();
}

// A style's standard icon or pixmap named in code (comments left out): such an icon stands
// where a view names a symbol and escapes the check above.
const QRegularExpression &standardIconUse()
{
    // Either the call or an SP_ constant alone is a match, so code that stores the constant first
    // and draws it elsewhere is still found. An underscore must follow SP, which leaves names such
    // as SPAN_WIDTH out.
    static const QRegularExpression use(QStringLiteral(R"(\bstandard(Icon|Pixmap)\s*\(|\bSP_[A-Za-z]\w*)"));
    return use;
}

TEST(SymbolIcon, TheStandardIconScanFindsEachForm)
{
    // The false rows include the symbol calls meant to be used instead and a comment with the
    // words "standard icons", which has neither the joined name nor a bracket.
    const std::pair<const char *, bool> cases[] = {
        {"icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(15, 15));", true},
        {"QApplication::style()->standardPixmap(QStyle::SP_TitleBarCloseButton)", true},
        {"button->setIcon(style.standardIcon (kIcon));", true},
        {"const auto which = QStyle::SP_MessageBoxWarning;", true},
        {"label->setPixmap(symbolIcon(QStringLiteral(\"doc\"), tint, 15).pixmap(18, 18));", false},
        {"QLabel *icon = symbolLabel(QStringLiteral(\"doc\"), ThemeColor::textSecondary, 15, this);", false},
        {"int SPAN_WIDTH = 3; // standard icons are not used here", false},
    };
    for (const auto &[line, found] : cases)
        EXPECT_EQ(standardIconUse().match(QLatin1String(line)).hasMatch(), found) << line;
}

TEST(SymbolIcon, NoViewDrawsAStyleStandardIcon)
{
    static const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
    // The match is lazy, so it stops at the first end mark instead of swallowing the code between
    // two comments, and the dot option lets it run across line breaks.
    static const QRegularExpression blockComment(QStringLiteral(R"(/\*.*?\*/)"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    int scanned = 0;
    QDirIterator it(test::sourcePath(QStringLiteral("MarviskMac")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++scanned;
        // Block comments go before the split because they can span lines; line comments are then
        // removed from each line on its own.
        const QStringList lines = QString::fromUtf8(file.readAll()).remove(blockComment).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString code = QString(lines[i]).remove(lineComment);
            EXPECT_FALSE(standardIconUse().match(code).hasMatch())
                << path.toStdString() << ":" << i + 1 << ": a style's standard icon where a symbol belongs: "
                << code.trimmed().toStdString();
        }
    }
    // Guards against a wrong source path, with which the loop would visit no files and the test
    // would pass having checked nothing.
    EXPECT_GT(scanned, 100);
}

// The image an icon or label shows, at `side` pixels.
QImage shownImage(const QIcon &icon, int side)
{
    // Converting to one format lets images from labels, buttons and fresh icons be compared
    // directly, as QImage equality takes the pixel format into account.
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(SymbolIcon, TheViewsThatNameASymbolDrawItInTheirTintAndSize)
{
    const MacTheme &theme = MacTheme::instance();
    struct Case {
        const char *view;
        // A factory and not a finished widget, so each view is built inside the loop under its own
        // trace and destroyed before the next one.
        std::function<std::unique_ptr<QWidget>()> make;
        const char *part; // object name of the label or button showing the symbol
        const char *symbol;
        ThemeColor tint;
        qreal size;
    };
    FileModel file;
    file.id = QStringLiteral("f1");
    file.name = QStringLiteral("CIM.pdf");
    const Case cases[] = {
        {"file row", [file] { return std::make_unique<FileRow>(file); }, "file-symbol", "doc", ThemeColor::textSecondary,
         15},
        {"sign-in sheet",
         [] {
             return std::make_unique<LoginSheet>(nullptr, MacAppEnvironment::production(), nullptr, nullptr);
         },
         "login-error-symbol", "exclamationmark.triangle", ThemeColor::text, 12},
        {"data room drop zone", [] { return std::make_unique<DropZonePane>(false, nullptr); }, "drop-zone-symbol",
         "folder.badge.plus", ThemeColor::text, 17},
        {"memo", [] { return std::make_unique<MemoPane>(); }, "share-pdf", "square.and.arrow.up", ThemeColor::text, 13},
        {"underwriting error line", [] { return std::make_unique<WarningLine>(ThemeColor::accentStrong); },
         "warning-symbol", "exclamationmark.triangle", ThemeColor::accentStrong, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        const std::unique_ptr<QWidget> view = c.make();
        // The icon's square is 1.25 times its point size, rounded: 15 gives 18.75 and so 19
        // pixels, 13 gives 16.25 and so 16.
        const int side = qRound(c.size * 1.25);
        const QImage expected = shownImage(symbolIcon(QLatin1String(c.symbol), theme.color(c.tint), c.size), side);
        QImage shown;
        // A label holds a finished pixmap, which is compared as it is, and carries its symbol's
        // name in a dynamic property. A button holds an icon, which first has to be rendered at
        // the expected side.
        if (auto *label = view->findChild<QLabel *>(QLatin1String(c.part))) {
            EXPECT_EQ(label->property("symbol").toString(), QLatin1String(c.symbol));
            shown = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        } else if (auto *button = view->findChild<QPushButton *>(QLatin1String(c.part))) {
            shown = shownImage(button->icon(), side);
        } else {
            ADD_FAILURE() << "no " << c.part;
            // With neither found, `shown` is still a null image; skipping the comparisons leaves
            // the one useful failure message.
            continue;
        }
        EXPECT_EQ(shown.size(), expected.size());
        // A plain truth check keeps the image's raw bytes out of the failure text and names the
        // symbol instead.
        EXPECT_TRUE(shown == expected) << "not the symbol " << c.symbol << " in its tint and size";
    }
}

QImage drawn(const QString &name, const QColor &color, qreal pointSize)
{
    const QIcon icon = symbolIcon(name, color, pointSize);
    const int side = qRound(pointSize * 1.25);
    // Rendered at a device pixel ratio of 2, so a 13 point symbol has a side of 16 and an image 32
    // pixels wide.
    return icon.pixmap(QSize(side, side), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(SymbolIcon, EachNameDrawsItsOwnIconInTheTintAndSize)
{
    const QColor tint(200, 30, 60, 255);
    // Maps the full pixel data of each drawn symbol to its name, so that two names sharing a
    // picture are caught and both are reported.
    QHash<QByteArray, QString> byImage;
    for (const QString &name : symbolNames()) {
        // Loading the file directly tells a broken SVG apart from a fault in tinting or scaling.
        QSvgRenderer renderer(symbolIconFile(name));
        EXPECT_TRUE(renderer.isValid()) << name.toStdString();
        const QImage image = drawn(name, tint, 13);
        EXPECT_EQ(image.width(), 2 * qRound(13 * 1.25)) << name.toStdString();
        int inked = 0;
        int otherColour = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // pixelColor returns the colour with alpha divided back out, so a half-covered
                // edge pixel can still be compared with the opaque tint. A channel may differ by
                // up to 3 for rounding.
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 0)
                    continue;
                ++inked;
                // Faint edge pixels lose precision when their premultiplied colour is undone.
                if (c.alpha() >= 64)
                    otherColour += std::abs(c.red() - tint.red()) > 3 || std::abs(c.green() - tint.green()) > 3
                        || std::abs(c.blue() - tint.blue()) > 3;
            }
        }
        // A minimum of ink is required because a blank image would have no pixel of another colour
        // and would pass the tint check below.
        EXPECT_GT(inked, 20) << name.toStdString();
        EXPECT_EQ(otherColour, 0) << name.toStdString();
        // This constructor copies the bytes, so the key stays valid after `image` goes out of
        // scope at the end of the pass.
        const QByteArray key(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        EXPECT_FALSE(byImage.contains(key)) << name.toStdString() << " draws like " << byImage.value(key).toStdString();
        byImage.insert(key, name);
    }
    // A name without a row draws nothing rather than another symbol.
    EXPECT_TRUE(symbolIconFile(QStringLiteral("no.such.symbol")).isEmpty());
    const QImage none = drawn(QStringLiteral("no.such.symbol"), tint, 13);
    // Every pixel has to be fully transparent. A null image has no width or height, so it passes
    // as well.
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            ASSERT_EQ(none.pixelColor(x, y).alpha(), 0);
}

TEST(SymbolIcon, TheBundleHoldsTheIconsInUseAndTheirLicence)
{
    symbolIcon(QStringLiteral("xmark"), Qt::black, 13); // registers the bundle
    const QDir bundle(QStringLiteral(":/ai.marvisk.mac/symbols"));
    QSet<QString> files;
    // Paths are built with filePath so that they have the form symbolIconFile returns and the two
    // sets can be compared as strings.
    for (const QString &file : bundle.entryList({QStringLiteral("*.svg")}, QDir::Files))
        files.insert(bundle.filePath(file));
    QSet<QString> used;
    for (const QString &name : symbolNames())
        used.insert(symbolIconFile(name));
    // Equality works in both directions: an SVG that no name uses fails, and so does a name whose
    // file is not in the bundle.
    EXPECT_EQ(files, used);
    QFile licence(bundle.filePath(QStringLiteral("LICENSE.txt")));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    EXPECT_TRUE(licence.readAll().contains("ISC License"));
}

} // namespace
} // namespace mvk
