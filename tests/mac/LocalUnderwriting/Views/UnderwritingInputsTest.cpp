// The judgment form's amount rule and the locale texts of the underwriting windows.
#include "MarviskMac/LocalUnderwriting/Views/Disposition.h"
#include "MarviskMac/LocalUnderwriting/Views/LocaleFormat.h"
#include "MarviskMac/LocalUnderwriting/Views/ScenarioFields.h"
#include "support/DecimalLiteral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mvk;

// Checks the pure functions that turn typed text into amounts and scenario numbers, and numbers
// into the texts of the window. Each test hands in its own claim or locale, so no window is built
// and the machine's default locale plays no part. Amounts typed in the judgment form follow one
// fixed notation, while scenario fields and money texts follow the locale. PrintTo is in the
// global namespace, where QString is declared, so that GoogleTest finds it by argument-dependent
// lookup and prints a failed comparison as readable text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using test::d;

// Both locales name their country as well as their language, because grouping, currency placement
// and the form of negative money can differ between countries that share a language.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

} // namespace

TEST(AcceptedAmount, PartialAcceptanceReadsOnlyPlainCentsStrictlyInsideTheClaim)
{
    const Decimal claim = d("750000");
    struct Case {
        const char *text;
        // An empty optional means the text must be refused, which is different from being read as
        // zero.
        std::optional<const char *> expected;
    };
    // Whitespace around the number is dropped, then only digits with an optional point and one or
    // two decimals pass. The value must lie strictly between zero and the claim: 749999.99 is
    // accepted against 750000, while 0 and 750000 are refused because they belong to the other two
    // dispositions.
    const Case cases[] = {
        {"500000", "500000"},
        {"500000.5", "500000.5"},
        {"500000.25", "500000.25"},
        {"  500000 ", "500000"},
        {"500000\n", "500000"},
        {"\t500000.10\r\n", "500000.1"},
        {"0.01", "0.01"},
        {"749999.99", "749999.99"},
        {".5", std::nullopt},
        {"500000.", std::nullopt},
        {"500000.125", std::nullopt},
        {"500,000", std::nullopt},
        {"$500000", std::nullopt},
        {"-", std::nullopt},
        {"-500000", std::nullopt},
        {"+500000", std::nullopt},
        {"1e5", std::nullopt},
        {"500 000", std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0.00", std::nullopt},
        {"750000", std::nullopt},
        {"750000.00", std::nullopt},
        {"750000.01", std::nullopt},
        {"12345678901234567", std::nullopt}, // seventeen digits
        {"５00000", std::nullopt},            // a full-width digit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // UTF-8 decoding matters for the full-width digit, which has to arrive as one character
        // that is a digit in Unicode but not in ASCII.
        const std::optional<Decimal> amount =
            acceptedAmount(Disposition::partial, QString::fromUtf8(c.text), claim);
        // Stops the test on a mismatch, so the dereference of c.expected below is reached only
        // when both sides hold a value.
        ASSERT_EQ(amount.has_value(), c.expected.has_value());
        if (amount) {
            EXPECT_EQ(*amount, d(*c.expected));
        }
    }
    // Sixteen digits are read when the claim is larger still.
    EXPECT_EQ(acceptedAmount(Disposition::partial, QStringLiteral("1234567890123456"), d("1e17")),
              d("1234567890123456"));
}

TEST(AcceptedAmount, RejectAndAcceptAllIgnoreTheTypedText)
{
    const Decimal claim = d("600000");
    // A rejection accepts nothing, so the amount is zero and unreadable text does no harm.
    EXPECT_EQ(acceptedAmount(Disposition::reject, QStringLiteral("garbage"), claim), Decimal());
    EXPECT_EQ(acceptedAmount(Disposition::accept, QStringLiteral("500000"), claim), claim);
    // Raw values are matched with their exact capitals; a different case gives no disposition, not
    // a default one.
    EXPECT_EQ(dispositionFromRawValue(QStringLiteral("Accept part")), Disposition::partial);
    EXPECT_EQ(dispositionFromRawValue(QStringLiteral("accept part")), std::nullopt);
    QStringList labels;
    for (Disposition disposition : allDispositions())
        labels.append(dispositionRawValue(disposition));
    // The order counts as well as the words: the judgment form's picker is addressed by segment
    // index, with partial acceptance at index 1.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Reject"), QStringLiteral("Accept part"), QStringLiteral("Accept all")}));
}

TEST(ScenarioFieldText, WritesTheShortestGroupedTextThatReadsBackExactly)
{
    const ScenarioFields downside = makeScenarioFields({-5, 600000, 96'000'000}, kEnglish);
    EXPECT_EQ(downside.growth, QStringLiteral("-5"));
    EXPECT_EQ(downside.expense, QStringLiteral("600,000"));
    EXPECT_EQ(downside.price, QStringLiteral("96,000,000"));
    EXPECT_EQ(makeScenarioFields({-5, 600000, 96'000'000}, kGerman).price, QStringLiteral("96.000.000"));
    // Negative zero loses its sign, so a field does not show "-0".
    EXPECT_EQ(localeNumberText(-0.0, kEnglish), QStringLiteral("0"));

    // Values that need more than twelve fraction digits, or none at all, still round-trip.
    for (const QLocale &locale : {kEnglish, kGerman, QLocale(QLocale::Arabic, QLocale::Egypt),
                                  QLocale(QLocale::Hindi, QLocale::India)}) {
        // 0.1 + 0.2 is stored as 0.30000000000000004 and keeps its last digit only if the writer
        // uses as many digits as the value needs. 2.5e-7 and 1e21 must come out without an
        // exponent problem on the way back.
        for (double value : {0.1 + 0.2, 1.0 / 3.0, 2.5e-7, 123456789.125, -4.75, 1e21, 0.0}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(value));
            const QString text = localeNumberText(value, locale);
            const std::optional<double> back = readLocaleNumber(text, locale);
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            // Equality is exact on purpose: a field filled from a stored value must read back as
            // that same value, or it would count as edited.
            EXPECT_EQ(*back, value);
        }
    }
}

TEST(ScenarioFieldText, ReadsOnlyOneWholeFiniteNumberOfTheLocale)
{
    EXPECT_EQ(readLocaleNumber(QStringLiteral("3.5"), kEnglish), 3.5);
    EXPECT_EQ(readLocaleNumber(QStringLiteral("3,5"), kGerman), 3.5);
    // The full stop groups thousands in German, so the same character that marks decimals in
    // English is skipped here.
    EXPECT_EQ(readLocaleNumber(QStringLiteral("96.000.000"), kGerman), 96'000'000.0);
    // Unlike the judgment amount, surrounding spaces are not trimmed here. Infinity and NaN are
    // refused although they are floating-point values.
    for (const char *text : {"", " 3", "3 ", "3x", "abc", "inf", "nan", "3.5.1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readLocaleNumber(QString::fromLatin1(text), kEnglish), std::nullopt);
    }
    // One unreadable field gives no inputs at all.
    EXPECT_EQ(parsedInputs({QStringLiteral("3"), QStringLiteral(""), QStringLiteral("96,000,000")}, kEnglish),
              std::nullopt);
    // A typed zero is a real assumption and must not be confused with an empty field.
    EXPECT_EQ(parsedInputs({QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("96,000,000")}, kEnglish),
              (PEForecastInputs{3, 0, 96'000'000}));

    // The keystroke reader agrees with parsedInputs as one field changes at a time and when
    // only the locale changes under unchanged texts.
    ScenarioFieldReader reader;
    // One reader serves all the reads below, so a result kept from an earlier text or locale would
    // show up as a difference from parsedInputs.
    ScenarioFields fields{QStringLiteral("2,5"), QStringLiteral("0"), QStringLiteral("96000000")};
    EXPECT_EQ(reader.read(fields, kGerman), (PEForecastInputs{2.5, 0, 96'000'000}));
    EXPECT_EQ(reader.read(fields, kEnglish), parsedInputs(fields, kEnglish));
    // Proves that the locale matters for these texts; without it, a reader that ignored the switch
    // to English could still pass.
    EXPECT_NE(parsedInputs(fields, kEnglish), (PEForecastInputs{2.5, 0, 96'000'000}));
    fields.expense = QString();
    EXPECT_EQ(reader.read(fields, kEnglish), std::nullopt);
    fields.expense = QStringLiteral("1.5");
    EXPECT_EQ(reader.read(fields, kEnglish), parsedInputs(fields, kEnglish));
    EXPECT_EQ(reader.read(fields, kGerman), parsedInputs(fields, kGerman));
}

TEST(MoneyText, FollowsTheLocaleWithTheAmountsOwnFractionDigits)
{
    EXPECT_EQ(usdAmountText(d("9600000"), kEnglish), QStringLiteral("$9,600,000"));
    EXPECT_EQ(usdAmountText(d("42750.5"), kEnglish), QStringLiteral("$42,750.5"));
    EXPECT_EQ(usdAmountText(d("42750.50"), kEnglish), QStringLiteral("$42,750.5"));
    EXPECT_EQ(usdAmountText(d("0.25"), kEnglish), QStringLiteral("$0.25"));
    EXPECT_EQ(usdAmountText(d("-12500"), kEnglish), QStringLiteral("($12,500)"));
    // Twenty-one significant digits are more than a double can hold, so the amount has to be
    // written from the decimal itself.
    EXPECT_EQ(usdAmountText(d("1234567890123456789.12"), kEnglish), QStringLiteral("$1,234,567,890,123,456,789.12"));
    EXPECT_EQ(usdAmountText(d("9600000.5"), kGerman), QStringLiteral("9.600.000,5\u00A0US$"));
    EXPECT_EQ(usdCentsText(d("9250000"), kEnglish), QStringLiteral("$9,250,000.00"));
    EXPECT_EQ(usdText(72'000'000.4, kEnglish), QStringLiteral("$72,000,000"));
    EXPECT_EQ(usdText(-1234.6, kEnglish), QStringLiteral("($1,235)"));
    // Rounding comes before the choice of sign: -0.4 becomes 0 and gets no parentheses, while
    // -1234.6 becomes ($1,235).
    EXPECT_EQ(usdText(-0.4, kEnglish), QStringLiteral("$0"));
    EXPECT_EQ(usdText(2.5e18, kEnglish), QStringLiteral("$2,500,000,000,000,000,000"));
    // German marks negative money with a minus sign, and a no-break space keeps the currency on
    // the same line as the number.
    EXPECT_EQ(usdText(-96'000'000, kGerman), QStringLiteral("-96.000.000\u00A0US$"));
    EXPECT_EQ(ratioText(8, kEnglish), QStringLiteral("8.00×"));
    EXPECT_EQ(ratioText(-0.35, kEnglish), QStringLiteral("-0.35×"));
    EXPECT_EQ(ratioText(10.5, kGerman), QStringLiteral("10,50×"));
    EXPECT_EQ(percentText(0.1234, kEnglish), QStringLiteral("12.3%"));
}

TEST(MoneyText, LocalesWithoutCurrencyConventionsWriteMoneyAsEnUS)
{
    // The C locale is reached by its factory function and by two names, and all of them must get
    // the en_US money layout.
    for (const QLocale &locale : {QLocale::c(), QLocale(QStringLiteral("C")), QLocale(QStringLiteral("POSIX"))}) {
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(usdAmountText(d("9000000"), locale), QStringLiteral("$9,000,000"));
        EXPECT_EQ(usdAmountText(d("42750.5"), locale), QStringLiteral("$42,750.5"));
        EXPECT_EQ(usdCentsText(d("9250000"), locale), QStringLiteral("$9,250,000.00"));
        EXPECT_EQ(usdText(-1234.6, locale), QStringLiteral("($1,235)"));
        // Only money borrows the layout: other numbers stay the locale's.
        EXPECT_EQ(ratioText(8, locale), QStringLiteral("8.00×"));
    }
}
