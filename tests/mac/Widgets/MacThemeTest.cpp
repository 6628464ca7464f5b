/*
 * Checks the looks, fonts and digit widths that MacTheme hands out, and that widgets showing
 * figures end up with digits of one width. The helpers measure digits through Qt's font metrics,
 * apart from MacTheme::hasTabularDigits, so that the theme's own check can be held against them. A
 * test face with uneven digits is the bad case: it is first passed straight to the digit
 * functions, then installed as the application font to see what the widgets make of it. Each test
 * using that face first asserts that it loaded, because with an empty family name Qt would pick
 * some other font.
 */
#include "MarviskMac/Analysis/StatementCell.h"
#include "MarviskMac/Answers/StatusLine.h"
#include "MarviskMac/Markdown/MarkdownRenderer.h"
#include "MarviskMac/Markdown/MarkdownStyle.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/RecordFigureButton.h"
#include "MarviskMac/Widgets/RecordField.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeZone>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>

namespace mvk {
namespace {

TEST(MacTheme, ButtonLooksFollowTheirStates)
{
    const MacTheme &theme = MacTheme::instance();
    // Expected colours are looked up by role, so the rows check which role a state picks and stay
    // valid when the palette's values change.
    auto c = [&theme](ThemeColor color) { return theme.color(color); };
    struct Row {
        const char *name;
        ButtonLook look;
        ButtonLook expected;
    };
    // A default-constructed QColor() is invalid and marks a look with no fill. A disabled icon
    // button that is off gets none even when hovered, whereas the enabled one gets surfaceLight.
    const Row rows[] = {
        {"primary enabled", theme.primaryButtonLook(true, false), {c(ThemeColor::background), c(ThemeColor::text), 1.0, true}},
        {"primary disabled, pressed", theme.primaryButtonLook(false, true),
         {c(ThemeColor::textMuted), c(ThemeColor::surfaceLight), 0.8, true}},
        {"icon on, disabled", theme.iconButtonLook(true, false, false, false),
         {c(ThemeColor::text), c(ThemeColor::surfaceLight), 0.4, false}},
        {"icon off, disabled, hovered", theme.iconButtonLook(false, false, true, true),
         {c(ThemeColor::textSecondary), QColor(), 0.4, false}},
        {"icon off, hovered", theme.iconButtonLook(false, true, true, false),
         {c(ThemeColor::textSecondary), c(ThemeColor::surfaceLight), 1.0, false}},
        {"row selected, hovered", theme.quietRowLook(true, true, true, false),
         {c(ThemeColor::text), c(ThemeColor::surfaceLight), 1.0, true}},
        {"row selected, not emphasised", theme.quietRowLook(true, false, false, false),
         {c(ThemeColor::text), c(ThemeColor::surfaceLight), 1.0, false}},
        {"row hovered", theme.quietRowLook(false, true, true, false),
         {c(ThemeColor::text), c(ThemeColor::surfaceLight), 0.85, false}},
        {"row idle", theme.quietRowLook(false, true, false, false), {c(ThemeColor::text), QColor(), 1.0, false}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.look, row.expected) << row.name;
}

TEST(MacTheme, FontRolesAreSizedInScreenPixelsAndTheSerifFaceIsBundled)
{
    struct Row {
        ThemeFont role;
        int pixels;
        QFont::Weight weight;
    };
    const Row rows[] = {
        {ThemeFont::serifDisplay, 34, QFont::Normal}, {ThemeFont::serifHeading, 18, QFont::Normal},
        {ThemeFont::body, 13, QFont::Normal},         {ThemeFont::bodyMedium, 13, QFont::Medium},
        {ThemeFont::caption, 12, QFont::Normal},      {ThemeFont::sectionLabel, 11, QFont::DemiBold},
    };
    for (const Row &row : rows) {
        const QFont font = MacTheme::font(row.role);
        // QFontInfo describes the font Qt actually matched, so this checks the pixels that result
        // on screen and not just the size requested.
        EXPECT_EQ(QFontInfo(font).pixelSize(), row.pixels) << int(row.role);
        EXPECT_EQ(font.weight(), row.weight) << int(row.role);
    }
    EXPECT_TRUE(MacTheme::isSerifFontRegistered());
    // If the serif face could not be matched, QFontInfo would name the fallback family here and
    // the comparison would fail.
    EXPECT_EQ(QFontInfo(MacTheme::font(ThemeFont::serifHeading)).family(), MacTheme::serifFamily());
}

// The advances of "0"…"9" in `font`, measured here rather than through the theme's check.
QList<qreal> digitAdvances(const QFont &font)
{
    const QFontMetricsF metrics(font);
    QList<qreal> advances;
    for (char digit = '0'; digit <= '9'; ++digit)
        advances.append(metrics.horizontalAdvance(QLatin1Char(digit)));
    return advances;
}

bool allEqual(const QList<qreal> &advances)
{
    // Widths are compared exactly, with no tolerance. An empty list counts as equal, and front()
    // is then not read because the lambda does not run.
    return std::all_of(advances.begin(), advances.end(), [&](qreal a) { return a == advances.front(); });
}

// A small face made for these tests whose ten digits have ten widths (tests/mac/Widgets/Fonts).
QString unevenDigitsFamily()
{
    // The static local registers the font once per process, however many tests ask for it.
    // addApplicationFont returns -1 on failure, which becomes an empty name for the tests to
    // assert on.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            test::sourcePath(QStringLiteral("tests/mac/Widgets/Fonts/UnevenDigits.ttf")));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

QFont unevenFont(qreal designSize, QFont::Weight weight = QFont::Normal)
{
    QFont font(unevenDigitsFamily());
    font.setPointSizeF(MacTheme::pointSize(designSize));
    font.setWeight(weight);
    return font;
}

TEST(MacTheme, TheDigitCheckTellsAFaceWithDigitsOfManyWidths)
{
    ASSERT_FALSE(unevenDigitsFamily().isEmpty());
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(MacTheme::pointSize(13));
    // The uneven face is tried at a whole size, a fractional one and a heavier weight; the
    // system's fixed-pitch font is the case that has to pass.
    const std::pair<QFont, bool> cases[] = {
        {unevenFont(13), false}, {unevenFont(11.6), false}, {unevenFont(12, QFont::DemiBold), false}, {fixed, true},
    };
    for (const auto &[font, tabular] : cases) {
        // The direct measurement comes first and is an ASSERT: it proves that the font really
        // behaves as the row says before the theme's answer is compared with the same expectation.
        ASSERT_EQ(allEqual(digitAdvances(font)), tabular) << QFontInfo(font).family().toStdString();
        EXPECT_EQ(MacTheme::hasTabularDigits(font), tabular) << QFontInfo(font).family().toStdString();
    }
}

TEST(MacTheme, AFaceWithDigitsOfManyWidthsGivesWayToOneWithDigitsOfOneWidth)
{
    ASSERT_FALSE(unevenDigitsFamily().isEmpty());
    // Two sizes and weights are used because the replacement has to keep both; a fallback that
    // dropped DemiBold would pass the digit check alone.
    for (const QFont &font : {unevenFont(13), unevenFont(12, QFont::DemiBold)}) {
        const QFont chosen = MacTheme::withTabularDigits(font);
        EXPECT_NE(QFontInfo(chosen).family(), unevenDigitsFamily());
        EXPECT_TRUE(allEqual(digitAdvances(chosen))) << QFontInfo(chosen).family().toStdString();
        EXPECT_EQ(chosen.pointSizeF(), font.pointSizeF());
        EXPECT_EQ(chosen.weight(), font.weight());
    }
    // A face that passes is kept as it is.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(MacTheme::pointSize(13));
    // QFont equality compares the whole request, so a passing font has to come back with no
    // attribute changed.
    EXPECT_EQ(MacTheme::withTabularDigits(fixed), fixed);
}

// With a desktop face whose digits differ in width, every place that shows digits meant to
// line up (figures, table cells, the elapsed time) still has digits of one advance.
TEST(MacTheme, FiguresTableCellsAndTheElapsedTimeHaveDigitsOfOneAdvance)
{
    ASSERT_FALSE(unevenDigitsFamily().isEmpty());
    // This has to come before the theme fonts are asked for and the widgets are built, so that
    // they start from the uneven face.
    QApplication::setFont(unevenFont(13));
    // Shows that the uneven digits reach the body role. Without this, the checks at the end could
    // pass simply because the application font had no effect.
    ASSERT_FALSE(allEqual(digitAdvances(MacTheme::font(ThemeFont::body))));

    QList<std::pair<const char *, QFont>> fonts;
    fonts.append({"figure role", MacTheme::font(ThemeFont::figure)});

    StatusLine status(QStringLiteral("Thinking"), QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc()));
    // Labels are found by object name, so renaming one in the widget fails the ASSERT below before
    // the pointer is used.
    auto *elapsed = status.findChild<QLabel *>(QStringLiteral("status-elapsed"));
    ASSERT_TRUE(elapsed);
    fonts.append({"elapsed time", elapsed->font()});

    RecordFigureButton figure(QStringLiteral("EV / EBITDA"), QStringLiteral("11.4x"), QStringLiteral("11.40x"),
                              [](const QString &, const QString &, QWidget *frame) { return new QWidget(frame); });
    fonts.append({"figure button", figure.font()});

    QWidget record;
    auto *lines = new QVBoxLayout(&record);
    addRecordHeading(lines, &record, QStringLiteral("EV / EBITDA"), QStringLiteral("11.40x"));
    auto *full = record.findChild<QLabel *>(QStringLiteral("record-figure"));
    ASSERT_TRUE(full);
    fonts.append({"record figure", full->font()});

    StatementRow row{QStringLiteral("revenue"), QStringLiteral("Revenue"), {1234.0}};
    StatementPeriod period{QStringLiteral("FY2024"), QStringLiteral("FY2024"), std::nullopt};
    auto statement = std::make_shared<PublishedStatement>();
    statement->periods = {period};
    statement->rows = {row};
    StatementCell cell(row, period, 1234.0, StatementsText::DisplayScale::units, statement,
                       std::make_shared<PublishedStatements>());
    ASSERT_TRUE(cell.button());
    fonts.append({"statement figure", cell.button()->font()});

    QTextDocument document;
    MarkdownRenderer(&document, MarkdownStyle::answer())
        .render(QStringLiteral("| Year | Revenue |\n|---|---:|\n| 2024 | 1,234 |\n"));
    // One word from the header row and one number from the body, so both kinds of table cell are
    // covered.
    for (const char *text : {"Revenue", "1,234"}) {
        const QTextCursor found = document.find(QLatin1String(text));
        ASSERT_FALSE(found.isNull()) << text;
        // A character format holds just the properties set on that text. Resolving it against the
        // document's default font fills in the rest and gives the font the cell is drawn with.
        fonts.append({text, found.charFormat().font().resolve(document.defaultFont())});
    }

    // The fonts are gathered first and checked together with EXPECT, so one run reports every
    // place that fails, with the family it ended up in.
    for (const auto &[where, font] : fonts)
        EXPECT_TRUE(allEqual(digitAdvances(font))) << where << " in " << QFontInfo(font).family().toStdString();
}

} // namespace
} // namespace mvk
