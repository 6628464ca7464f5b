/*
 * Checks the exact decimal type: what text it reads and writes, its sums, order and rounding, and
 * its conversion to and from machine numbers. Values are built by d(), so the other tests depend
 * on the text parsing that the first one covers.
 */
#include "MarviskKit/Coding/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>

using mvk::Decimal;

namespace {
// Reports unreadable text without stopping the test and goes on with not-a-number, so the optional
// is never read while empty.
Decimal d(const char *text)
{
    const auto value = Decimal::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal::notANumber());
}
} // namespace

TEST(DecimalTest, ReadsAndWritesPlainText)
{
    // Output is canonical: trailing zeros go and exponents are expanded, so "1.5E-3" gives
    // "0.0015". The last row has 38 digits, the most accepted; 39 are refused below.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"600000", "600000"},        {"600000.00", "600000"},  {"-12.75", "-12.75"},
        {"2.50", "2.5"},             {"0.01", "0.01"},         {"-0", "0"},
        {"007.10", "7.1"},           {"1e3", "1000"},          {"1.5E-3", "0.0015"},
        {"-2.5e+2", "-250"},         {"0.000", "0"},
        {"9999999999999999.99", "9999999999999999.99"},
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(d(c.in).toString(), QString::fromLatin1(c.out)) << c.in;

    for (const char *bad : {"", "-", "+1", "1.", ".5", "1e", "1,000", "$5", " 1", "1 ", "0x10", "NaN",
                            "123456789012345678901234567890123456789" /* 39 digits */, "1e400"})
        EXPECT_FALSE(Decimal::fromString(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(DecimalTest, ExactArithmeticAndNumericOrder)
{
    EXPECT_EQ(d("2.50"), d("2.5"));
    EXPECT_EQ(d("200000") + d("400000"), d("600000.00"));
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3")); // a double would say otherwise
    EXPECT_EQ(d("100") + d("-100"), Decimal());
    EXPECT_EQ(d("9000000") - d("0.01"), d("8999999.99"));
    // Sums of many 16-digit amounts stay exact well past a double's 53 bits.
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += d("9999999999999999.99");
    // Each amount is 0.01 short of 10^16, so a thousand of them are 10 short of 10^19.
    EXPECT_EQ(sum.toString(), QStringLiteral("9999999999999999990"));

    EXPECT_LT(d("-12.5"), d("-12.49"));
    EXPECT_LT(d("0.01"), d("0.1"));
    EXPECT_GT(d("1e5"), d("99999.99"));
    EXPECT_LT(d("-1e5"), Decimal());
    const Decimal nan = Decimal::notANumber();
    EXPECT_TRUE(nan.isNaN());
    // Not-a-number is unordered, so each comparison is false, even equality.
    EXPECT_FALSE(nan < Decimal() || nan > Decimal() || nan == Decimal());
    EXPECT_TRUE((d("1") + nan).isNaN());
}

TEST(DecimalTest, RoundsHalfAwayFromZeroAndConvertsToNearestDouble)
{
    // A tie moves away from zero on both sides, so the negative value below goes down to -100.01.
    EXPECT_EQ(d("100.005").rounded(2), d("100.01"));
    EXPECT_EQ(d("-100.005").rounded(2), d("-100.01"));
    EXPECT_EQ(d("100.004").rounded(2), d("100"));
    EXPECT_EQ(d("12.50").rounded(2), d("12.5"));
    EXPECT_EQ(d("0.005").rounded(2), d("0.01"));
    EXPECT_EQ(d("0.0049").rounded(2), Decimal());
    EXPECT_EQ(d("12.345").fractionDigits(), 3);

    EXPECT_EQ(d("0.1").toDouble(), 0.1);
    EXPECT_EQ(d("9000000").toDouble(), 9000000.0);
    EXPECT_EQ(d("-12.75").toDouble(), -12.75);
    EXPECT_EQ(d("9999999999999999.99").toDouble(), 9999999999999999.99);
    EXPECT_TRUE(std::isnan(Decimal::notANumber().toDouble()));
    // The lowest value is built by subtraction because 9223372036854775808 does not fit a signed
    // 64-bit literal.
    EXPECT_EQ(Decimal(std::int64_t(-9223372036854775807LL - 1)).toString(),
              QStringLiteral("-9223372036854775808"));
}
