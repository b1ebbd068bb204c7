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

// A number as a window shows it: format_float of the value, except that a
// value that rounds to zero is written without a minus sign, as the zero
// it shows: ("%8.2f", -0.001, ',') gives "    0,00", never "   -0,00".
// Files keep format_float, which writes the sign as printf does.
std::string format_shown(std::string_view printf_format, double value, char decimal_separator);

// The same for a number already written ("-0.00", " -0,0": a sign, digits
// and a separator between blanks): one whose digits are all zeros loses its
// minus sign (a padded text keeps its width). Any other text is left as it is.
std::string without_negative_zero(std::string text);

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

// A number of a written table in fixed notation, with at least `decimals`
// decimals and, for a small value, as many more as keep `significant`
// significant digits (at most 15 decimals in all); of those further
// decimals, trailing zeros are left out. Padded on the left to `width`; an
// empty field for a value no number expresses (as format_field). With
// (12, 4, 5): 35.41234 gives "     35.4123" as "%12.4f" does, 0.02163912
// gives "    0.021639" where "%12.4f" keeps only "0.0216", 0.5 gives
// "      0.5000".
std::string format_significant(double value, int width, int decimals, int significant,
                               char decimal_separator = '.');

// A text field of a written ";" table (an animal's ID, a name): between
// double quotes, each double quote inside doubled, so that R, pandas and
// spreadsheets read back exactly the text, whatever it holds (";", quotes,
// blanks at its ends): Big "Ed" is written "Big ""Ed""".
std::string quoted_field(std::string_view text);

}  // namespace kv
