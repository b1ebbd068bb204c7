#pragma once
// The decimal separator of the numbers every window shows: the one of the
// regional settings, as the process locale has it (the store's separator_dot
// is read from the same place), whichever separator a number was typed or
// read with. One window shows one separator; files keep their own format.
#include <QChar>

#include "app/number_parse.h"

namespace kv::gui::ui {

inline QChar decimalSeparator() { return locale_decimal_separator_is_dot() ? QLatin1Char('.') : QLatin1Char(','); }

}  // namespace kv::gui::ui
