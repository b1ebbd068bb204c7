#pragma once
// Numbers in the perturbation lists, as picture formats write them: "#.00"
// has no digit before the separator when the whole part is 0 (0.5 gives
// ".50"), "#0.00" and "#0.0000" always have one. A value that rounds to 0
// has no sign. The decimal separator is the caller's.
#include <string>

namespace kv::perturbation {

// decimals digits after the separator; leading_zero: "#0.…" rather than "#.…".
std::string picture_text(double value, int decimals, bool leading_zero, char decimal_separator);

// "#.00"
inline std::string hash_00(double v, char sep) { return picture_text(v, 2, false, sep); }
// "#0.00"
inline std::string hash0_00(double v, char sep) { return picture_text(v, 2, true, sep); }
// "#0.0000"
inline std::string hash0_0000(double v, char sep) { return picture_text(v, 4, true, sep); }

}  // namespace kv::perturbation
