#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <utility>

#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"

namespace kv {
namespace {

struct Case {
    const char* format;
    double value;
    char sep;
    const char* expected;
};

TEST(FormatFloat, MatchesPrintfWithTheChosenSeparator) {
    const Case cases[] = {
        {"%5.1f", 3.14159, '.', "  3.1"},
        {"%5.1f", 24.5, ',', " 24,5"},
        {"%5.1f", 1234.56, '.', "1234.6"},  // wider than the width: nothing cut
        {"%12.4f", -0.5, '.', "     -0.5000"},
        {"%8.6f", 0.0312345678, '.', "0.031235"},
        {"%8.4f", 2.5, ',', "  2,5000"},
        {"%7.3f", 13.7906, '.', " 13.791"},
        {"%5.2f", 0.125, '.', " 0.12"},  // binary 0.125 is exact: round half to even as printf
        {"%5.2f", 0.135, '.', " 0.14"},  // 0.135 is stored slightly above
        {"%-8.2f|", 1.5, '.', "1.50    |"},
        {"%08.3f", -1.5, '.', "-001.500"},
        {"%+.1f", 2, '.', "+2.0"},
        {"% .1f", 2, '.', " 2.0"},
        {"%.0f", 2.5, '.', "2"},
        {"%f", 1, '.', "1.000000"},
        {"%12.4f;", 1e6, '.', "1000000.0000;"},
        {"%5.1f", -0.04, '.', " -0.0"},
        {"%10.3e", 12345.678, ',', " 1,235e+04"},
        {"%G", 1e-10, '.', "1E-10"},
        {"%g", 0.0001, '.', "0.0001"},
        {"[%6.2f%%]", 9.999, '.', "[ 10.00%]"},
        {"%5.1f", std::numeric_limits<double>::infinity(), '.', "  inf"},
        {"%05.1f", -std::numeric_limits<double>::infinity(), '.', " -inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(format_float(c.format, c.value, c.sep), c.expected);
    }
}

// At least the decimals asked for, and for a small value enough more to
// keep the significant digits asked for; the further trailing zeros go.
TEST(FormatSignificant, KeepsTheDigitsOfEveryScale) {
    struct Row {
        double value;
        int width, decimals, significant;
        char sep;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {35.41234567, 12, 4, 5, '.', "     35.4123"},  // as "%12.4f"
        {1234567.891, 12, 4, 5, '.', "1234567.8910"},
        {2.718281828, 12, 4, 5, '.', "      2.7183"},
        {0.5, 12, 4, 5, '.', "      0.5000"},
        {0.123456789, 12, 4, 5, ',', "     0,12346"},
        {0.02163912, 12, 4, 5, '.', "    0.021639"},  // a broiler's gain on day 1, kg/d
        {-0.008712345, 12, 4, 5, '.', "  -0.0087123"},
        {0.0216, 12, 4, 5, '.', "      0.0216"},    // further zeros left out
        {0.0999996, 12, 4, 5, '.', "      0.1000"},  // rounds up to the next decade
        {0.0, 12, 4, 5, '.', "      0.0000"},
        {-0.0, 12, 4, 5, '.', "     -0.0000"},
        {1.234e-20, 12, 4, 5, '.', "      0.0000"},  // at most 15 decimals
        {3.0e-12, 12, 4, 5, '.', "0.000000000003"},
        {nan, 12, 4, 5, '.', ""},
        {35.4, 6, 3, 12, '.', "35.400"},   // a measured value with its own digits
        {0.0141, 6, 3, 12, '.', "0.0141"},
        {1.039 + 1.055, 6, 3, 12, '.', " 2.094"},  // a sum without its rounding noise
        {12.5, 0, 0, 3, '.', "12.5"},
        {12.0, 0, 0, 3, '.', "12"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(format_significant(r.value, r.width, r.decimals, r.significant, r.sep), r.expected);
    }
}

TEST(QuotedField, ReadsBackAsTheTextWhateverItHolds) {
    const std::pair<const char*, const char*> cases[] = {
        {"A1-01", "\"A1-01\""},
        {"Big \"Ed\"", "\"Big \"\"Ed\"\"\""},
        {"M;1", "\"M;1\""},
        {"", "\"\""},
        {" pad ", "\" pad \""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& [text, written] : cases) EXPECT_EQ(quoted_field(text), written) << text;
}

TEST(FormatFloat, IgnoresTheProcessLocale) {
    EXPECT_TRUE(locale_decimal_separator_is_dot()) << "the C locale writes \".\"";
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // Any installed locale with "," as separator; skip the rest if none is.
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "hu_HU.UTF-8", "de_DE", "hu_HU"})
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
            switched = true;
            break;
        }
    if (switched) {
        EXPECT_FALSE(locale_decimal_separator_is_dot());
        EXPECT_EQ(format_float("%7.3f", 1.5), "  1.500");
        EXPECT_EQ(strtofloatSajat("1.5"), 1.5);
        EXPECT_EQ(strtofloatSajat("1,5"), 1.5);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
}

TEST(FormatFloat, MalformedFormatsThrow) {
    for (const char* f : {"", "abc", "%", "%5.1", "%d", "%s", "%5.1f %5.1f", "%5.1q", "%99999.1f", "%.100f"}) {
        SCOPED_TRACE(f);
        EXPECT_THROW(format_float(f, 1.0), Error);
    }
}

TEST(FormatFloat, HugeValuesInFixedNotation) {
    const std::string s = format_float("%.2f", 1e308);
    EXPECT_EQ(s.size(), 309u + 3u);
    EXPECT_EQ(s.substr(0, 3), "100");
}

// A number a window shows has no minus sign where its digits are those of
// zero; any other value is written as format_float writes it.
TEST(FormatShown, AValueThatRoundsToZeroShowsNoMinusSign) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* format;
        double value;
        char sep;
        const char* shown;
    } cases[] = {
        {"%8.2f", -0.001, ',', "    0,00"}, {"%8.2f", -0.0, '.', "    0.00"},   {"%8.2f", -0.004999, '.', "    0.00"},
        {"%8.2f", -0.005, '.', "   -0.01"}, {"%8.2f", -0.006, ',', "   -0,01"},   {"%.1f", -0.04, ',', "0,0"},
        {"%.0f", -0.4, '.', "0"},           {"%8.2f", -12.5, ',', "  -12,50"},   {"%8.2f", 0.001, ',', "    0,00"},
        {"%.3e", -1e-9, '.', "-1.000e-09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_shown(c.format, c.value, c.sep), c.shown) << c.format << " " << c.value;
    EXPECT_EQ(format_shown("%8.2f", -nan, '.'), format_float("%8.2f", -nan, '.'));
    // The same of a number already written.
    const std::pair<const char*, const char*> written[] = {
        {"-0.00", "0.00"}, {"  -0,0", "   0,0"}, {"-0", "0"},       {"-0.01", "-0.01"}, {"-.0", ".0"},
        {"-", "-"},        {"-0.0 MJ", "-0.0 MJ"}, {"0.00", "0.00"}, {"", ""},           {"-.0", ".0"},
    };
    for (const auto& [text, shown] : written) EXPECT_EQ(without_negative_zero(text), shown) << text;
}

// A number as typed or read takes the separator asked for; any other text
// (a word, a date, a list, an exponent, a lone sign) stays as it is.
TEST(WithDecimalSeparator, ChangesTheSeparatorOfOneNumberOnly) {
    const struct {
        const char* text;
        const char* comma;
        const char* point;
    } cases[] = {
        {"12.5", "12,5", "12.5"},     {"12,5", "12,5", "12.5"},   {" -0.0100 ", " -0,0100 ", " -0.0100 "},
        {".5", ",5", ".5"},           {"3", "3", "3"},            {"+1.", "+1,", "+1."},
        {"1.2.3", "1.2.3", "1.2.3"},  {"1,234.5", "1,234.5", "1,234.5"}, {"1.5e3", "1.5e3", "1.5e3"},
        {"NA", "NA", "NA"},           {"", "", ""},               {"-", "-", "-"},
        {".", ".", "."},              {"9.750 MJ/kg", "9.750 MJ/kg", "9.750 MJ/kg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(with_decimal_separator(c.text, ','), c.comma) << c.text;
        EXPECT_EQ(with_decimal_separator(c.text, '.'), c.point) << c.text;
    }
}

}  // namespace
}  // namespace kv
