#pragma once
// The chart pages of the pig model window as plain data, built from the last
// complete run, the animal's measured records and the window's option
// controls. The window owns 25 fixed series (slots 1..25: colours, pens and
// axes are its business); a page switches on the slots it draws and gives
// their points and legends, the titles, and the labels beside the chart.
//
// Pages: 4 daily deposition, 5 body composition, 6 feed conversion ratio,
// 9 daily feed intake, 10 body weight and cumulative intake, 11/12 energy
// partitioning (MJ/d, %), 21/22 amino acids (g/d, %), 31/32 phosphorus,
// 41/42 nitrogen, 51 nutrient requirements.
//
// How to call it:
//   nutrient::PageSelection sel;  sel.GrOutput(2);  sel.AAStacked = true;   // the option controls
//   nutrient::ChartPage p = pigmodel::pig_chart_page(21, {result, &records, &climate, sheets}, sel);
//   renderer.draw(p);        // p.labels: the 12 amino-acid surplus labels
//
// Simulated points lie at the age of their day, Agemm[1] + i - 1, for every
// simulated day 1..duration (the days of the file and of the labels). A point
// whose value has a zero or non-finite denominator is left out; the page
// never throws for one. Stacked views are running sums the page computes.
#include <array>
#include <string>

#include "growthfit/engine/animal_records.h"
#include "nutrient/chart_page.h"
#include "nutrient/climate_table.h"
#include "nutrient/page_selection.h"
#include "pigmodel/pig_nutrient_model.h"

namespace kv::pigmodel {

struct PageSource {
    const PigNutrientResult& r;
    const fitting::AnimalRecords* records = nullptr;  // measured data (pages 9, 10); none: no points
    const nutrient::ClimateTable* climate = nullptr;  // the temperature overlay
    const PigSheets& sheets;                          // feuil1 with the kAA of the run, feuil3
    char decimal_separator = '.';                     // of the labels
};

// The slots of the window's series.
namespace slot {
inline constexpr int measured = 1, simulated = 2, temperature = 3, NE_line = 4, ME_line = 6, DE_line = 7,
                     GE_line = 8, first_part = 10, measured_cum = 24, simulated_cum = 25;
}  // namespace slot

// The amino-acid items of the option groups, "Lysine" .. "Arginine"; item k
// is amino-acid row k + 2 of the model.
extern const std::array<const char*, 12> aa_item_names;

// Whether a code names a page.
bool is_pig_page(int code);

// The page `code` with the options of `sel` (a radio group without a chosen
// item reads as its first item); an empty page (code 0) for a code that
// names none.
// Labels: pages 21/22 the 12 amino-acid surplus labels in item order,
// 31/32 the P surplus, 41/42 the N surplus, each "%8.2f" over days
// 1..duration.
nutrient::ChartPage pig_chart_page(int code, const PageSource& src, const nutrient::PageSelection& sel);

}  // namespace kv::pigmodel
