#pragma once
// printf-style formatting of one number, independent of the process locale
// (the GUI library sets the C locale from the environment at start-up).
#include <string>
#include <string_view>

namespace kv {

// Formats value by a format holding exactly one conversion
// %[flags][width][.precision]conv with flags from "-+ 0", conv one of
// f F e E g G; other text is copied ("%%" gives "%"). The decimal point of
// the number is written as decimal_separator. Examples: ("%5.1f", 3.14159)
// gives "  3.1"; ("%8.6f", 0.5, ',') gives "0,500000". A malformed format
// throws kv::Error.
std::string format_float(std::string_view printf_format, double value, char decimal_separator = '.');

// A numeric field of a written table: format_float of the value, or an empty
// field when no number expresses it (NaN, an infinity). R, pandas and
// spreadsheets read an empty field as missing, whereas a padded "nan" or
// "-inf" turns the whole column into text for them.
std::string format_field(std::string_view printf_format, double value, char decimal_separator = '.');

// A text that holds one decimal number as typed or read ("12.5", "12,5",
// "-.5", " 3 ": blanks, a sign, digits with at most one separator) with its
// separator written as decimal_separator; any other text as it is. A window
// so shows the numbers it read with the separator of all its others.
std::string with_decimal_separator(std::string text, char decimal_separator);

}  // namespace kv
