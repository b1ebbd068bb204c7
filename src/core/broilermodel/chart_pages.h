#pragma once
// The chart pages of the broiler window as plain data, built from the last
// complete run, the bird's measured records and the page options: per page
// code (4, 5, 6, 9, 10, 11, 12, 21, 22, 31, 32, 41, 42, 51) the title, the
// axis titles, each series' points and legend, and the labels beside the
// chart. The window's one renderer draws them on its 25 fixed series.
//
//   BroilerPageInputs in{*session.run(), session.measured(), records, sel, temperature};
//   std::optional<nutrient::ChartPage> p = broiler_page(sel.abra, in);   // nullopt: draw nothing
//
// Series slots are the numbers of the window's series (Series1 .. Series25).
// The x value of simulated day d is Agemm[1] + d - 1 (the day itself); a
// measured record j is drawn at the run's age Agem[j]. Percent pages, FCR and
// cumulative FCR skip a day whose divisor is 0. Every page covers days 1 to
// duration, the days the surplus labels sum and the file holds.
//
// Labels (ChartPage::labels): pages 21 and 22 the twelve cumulative amino-acid
// surpluses in the order Lys .. Arg; pages 31 and 32 the cumulative P surplus;
// pages 41 and 42 the cumulative N surplus; each "%8.2f".
#include <optional>
#include <string>

#include "broilermodel/driver.h"
#include "broilermodel/simulated_values_file.h"
#include "nutrient/chart_page.h"
#include "nutrient/page_selection.h"

namespace kv::broiler {

struct BroilerPageInputs {
    const BroilerRun& run;
    const MeasuredDays& measured;  // g, by record
    int records = 0;               // the bird's number of records
    const nutrient::PageSelection& sel;
    bool temperature = false;      // CheckBoxTemp: the intake is the climate-limited one; overlay
    char decimal_separator = '.';
};

// The series of the window, in the order of the chart and its legend.
inline constexpr int kSeriesCount = 25;

// The amino acids of the " AA " groups, by item (Lysine .. Arginine).
const std::string& aa_name(int item);

// The page of `code`; nullopt for a code that is no page.
std::optional<nutrient::ChartPage> broiler_page(int code, const BroilerPageInputs& in);

}  // namespace kv::broiler
