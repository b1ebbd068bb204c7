/*
 * Formats the absolute value and adds the sign last, once the rounded digits are known.
 */
#include "perturbation/result_text.h"

#include <cmath>

#include "app/format.h"

namespace kv::perturbation {

std::string picture_text(double value, int decimals, bool leading_zero, char decimal_separator) {
    const std::string f = "%." + std::to_string(decimals) + "f";
    std::string digits = format_float(f, std::fabs(value), decimal_separator);
    const bool zero = digits.find_first_not_of(std::string("0") + decimal_separator) == std::string::npos;
    // With 2 decimals, -0.004 becomes "0.00", counts as zero and ends as ".00" without a sign; a
    // lone "0" is kept.
    if (!leading_zero && digits.size() > 1 && digits[0] == '0' && digits[1] == decimal_separator) digits.erase(0, 1);
    return (value < 0 && !zero) ? "-" + digits : digits;
}

}  // namespace kv::perturbation
