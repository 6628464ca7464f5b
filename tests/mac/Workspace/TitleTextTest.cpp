/*
 * Checks three text helpers that share no state: one lowers a title's first letter for use inside
 * a sentence, one cuts a title to a limit, one picks an account's initial. Two tests walk tables
 * of input and expected output; the cutting test builds its long strings in loops.
 */
#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"
#include "MarviskMac/Workspace/TitleText.h"

#include <gtest/gtest.h>

using namespace mvk;

TEST(TitleTextTest, MidSentenceTitle)
{
    // A first word of several letters, all capitals, is kept, so "DCF" stays while "A" becomes
    // "a"; one small letter is enough to lose that, as in "OVERVIEw". A first character without
    // case, such as a digit, is left alone.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"Investment memo", "investment memo"},
        {"DCF valuation", "DCF valuation"},
        {"IC package", "IC package"},
        {"LBO model", "LBO model"},
        {"3D model", "3D model"},
        {"2024 plan", "2024 plan"},
        {"A title", "a title"},
        {"Overview", "overview"},
        {"Risks", "risks"},
        {"OVERVIEw panel", "oVERVIEw panel"},
        {QString::fromUtf8("\u00C9tude"), QString::fromUtf8("\u00E9tude")},
        {QString::fromUtf8("\u4E2D\u6587 title"), QString::fromUtf8("\u4E2D\u6587 title")},
        {QString::fromUtf8("\U0001D400\U0001D401 bold"), QString::fromUtf8("\U0001D400\U0001D401 bold")},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(midSentenceTitle(title), expected) << title.toStdString();
}

TEST(TitleTextTest, CutsCountGraphemeClusters)
{
    const QString ellipsis = QString(QChar(0x2026));
    const QString seventy(70, QLatin1Char('a'));
    EXPECT_EQ(truncatedTitle(seventy, 70), seventy);
    // The ellipsis counts towards the limit: 71 letters cut to 70 keep 69.
    EXPECT_EQ(truncatedTitle(seventy + QLatin1Char('b'), 70), QString(69, QLatin1Char('a')) + ellipsis);
    EXPECT_EQ(graphemeCount(truncatedTitle(seventy + QLatin1Char('b'), 70)), 70);

    // Astral-plane characters are two UTF-16 units; none is split.
    QString faces;
    for (int i = 0; i < 71; ++i)
        faces += QString::fromUtf8("\U0001F600");
    const QString cutFaces = truncatedTitle(faces, 70);
    EXPECT_EQ(cutFaces.size(), 69 * 2 + 1);
    EXPECT_TRUE(cutFaces.endsWith(ellipsis));
    EXPECT_FALSE(cutFaces.at(cutFaces.size() - 2).isHighSurrogate());

    // A letter keeps its combining mark, a flag its two regional indicators.
    QString accented;
    for (int i = 0; i < 70; ++i)
        accented += QString::fromUtf8("e\u0301");
    EXPECT_EQ(truncatedTitle(accented, 70), accented);
    const QString flags = QString::fromUtf8("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EE\U0001F1F9");
    // Three flags are six code points but three clusters, so a limit of 2 leaves one flag and the
    // ellipsis.
    EXPECT_EQ(truncatedTitle(flags, 2), QString::fromUtf8("\U0001F1E9\U0001F1EA") + ellipsis);
}

TEST(TitleTextTest, AccountInitial)
{
    // An @ in front is skipped, and a name with nothing left gives the middle dot. The initial can
    // be two characters long, as the capital of U+00DF is "SS".
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QString::fromUtf8("\u00B7")},
        {QString(), QString::fromUtf8("\u00B7")},
        {QStringLiteral("@@"), QString::fromUtf8("\u00B7")},
        {QStringLiteral("dana Whitfield"), QStringLiteral("D")},
        {QStringLiteral("analyst@example.com"), QStringLiteral("A")},
        {QStringLiteral("@x"), QStringLiteral("X")},
        {QString::fromUtf8("\u00DFtrasse"), QStringLiteral("SS")},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(accountInitial(name), expected) << name.value_or("<none>").toStdString();
}
