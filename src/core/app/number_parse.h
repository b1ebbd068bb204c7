#pragma once
// Reading decimal numbers from files, resources and edit boxes. Both "." and
// "," are accepted as the decimal separator, whatever the process locale, so
// a file written on one machine reads on any other.
#include <string_view>

namespace kv {

// Accepts optional spaces, an optional sign, digits with at most one decimal
// separator ("." or ","), an optional exponent ("e" or "E", optional sign,
// digits) and optional trailing spaces; nothing else. "12.5" and "12,5" both
// give 12.5; "", "NA", "1.2.3", "1,234.5" and out-of-range values throw
// kv::ConversionError.
double strtofloatSajat(std::string_view s);

// strtofloatSajat without the exception, for readers that test many fields:
// false when the text does not convert (value is then left as it was).
bool parse_decimal(std::string_view s, double& value);

// Whether two texts name the same value: the same text, or two numbers
// that read as the same value, whichever separator each is written with
// ("0,5" and "0.5", "20" and "20.0").
bool same_number(std::string_view a, std::string_view b);

// As strtofloatSajat, except that a text that is empty after trimming spaces
// and control characters gives -1.0 (the missing-value marker of parameter
// tables). A non-empty text is parsed as it stands.
double strtofloatSajatDigest(std::string_view s);

// Whether the process locale writes decimals with "." (the separator_dot flag
// of the store). Read afresh on every call; the parsers above never use it,
// writers use it to choose their decimal separator.
bool locale_decimal_separator_is_dot();

// Kept for the model windows that check their support files on first
// activation: every file they need is built in or created at start-up.
inline bool AllTheFilesExist() { return true; }

}  // namespace kv
