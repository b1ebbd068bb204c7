/*
 * Checks the text-to-double parser with a table of texts that must parse, a table that must throw
 * ConversionError and an exact round trip through snprintf, then the variant that turns blank text
 * into a marker value and otherwise gives the parser's result or its error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/errors.h"
#include "app/number_parse.h"

namespace kv {
namespace {

struct Good {
    const char* text;
    double value;
};

TEST(StrToFloatSajat, AcceptsBothSeparatorsAndTheNumberGrammar) {
    // Spaces around the number are skipped, and 1e-400, too small for a double, gives 0 instead of
    // an error.
    const Good cases[] = {
        {"12.5", 12.5},    {"12,5", 12.5},      {"3,25", 3.25},       {" 24.5", 24.5},
        {"24.5  ", 24.5},  {"-0,5", -0.5},      {"+7", 7},            {"1e3", 1000},
        {"1E+3", 1000},    {"2.5e-2", 0.025},   {"2,5E-2", 0.025},    {".5", 0.5},
        {"5.", 5},         {"0", 0},            {"-0", 0},            {"007", 7},
        {"1e-400", 0},     {"123456789.125", 123456789.125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(strtofloatSajat(c.text), c.value);
    }
}

TEST(StrToFloatSajat, RejectsWhatIsNotOneNumber) {
    // Overflow throws although underflow does not, so 1e400 is here. Tab and carriage return are
    // not skipped as spaces are.
    const char* bad[] = {"",     " ",    "NA",    "1.2.3", "1,234.5", "1 2",  "12a",  "a12",
                         "--1",  "+-1",  "1e",    "1e+",   "e3",      ".",    ",",    "-",
                         "inf",  "nan",  "0x10",  "1e400", "\t1",     "1\r",  "1;2",  "1'000"};
    for (const char* s : bad) {
        SCOPED_TRACE(s);
        EXPECT_THROW(strtofloatSajat(s), ConversionError);
    }
}

TEST(StrToFloatSajat, RoundTripsTheShortestDecimalOfADouble) {
    // The parser must be exact, not merely close: values written with many
    // decimals must read back bit for bit.
    for (double v : {0.1, 1.0 / 3.0, 2.718281828459045, 1e-300, 6.02214076e23}) {
        char buf[64];
        // Seventeen significant digits identify a double uniquely: 0.1 is written as
        // 0.10000000000000001, so the comparison below can be exact.
        std::snprintf(buf, sizeof buf, "%.17g", v);
        EXPECT_EQ(strtofloatSajat(buf), v) << buf;
    }
}

TEST(StrToFloatSajatDigest, BlankTextIsTheMissingMarkerOtherTextParsesAsStrtofloatSajat) {
    EXPECT_EQ(strtofloatSajatDigest(""), -1.0);
    EXPECT_EQ(strtofloatSajatDigest("   "), -1.0);
    EXPECT_EQ(strtofloatSajatDigest(" \t\r\n"), -1.0);
    EXPECT_EQ(strtofloatSajatDigest("3,25"), 3.25);
    EXPECT_EQ(strtofloatSajatDigest(" 0.75 "), 0.75);
    EXPECT_THROW(strtofloatSajatDigest("NA"), ConversionError);
    // Only a blank text is replaced; a number with a tab around it is not trimmed.
    EXPECT_THROW(strtofloatSajatDigest("\t1"), ConversionError);
}

}  // namespace
}  // namespace kv
