#pragma once
// The daily climate of a nutrient model run (air speed, relative humidity,
// ambient temperature, space allowance and the water-holding capacity of the
// feed), its built-in tables and the temperature settings of the windows.
// Shared by the pig ("TempData") and the broiler ("TempDataChick").
//
// How to call it:
//   nutrient::ClimateTable t = nutrient::readTempFile_rs(nutrient::pig_climate);
//   nutrient::set_all_temperatures(t, "18");
//   auto r = nutrient::set_temperature_range(t, {"100", "104", "20", "25"}, first_age, last_age, nutrient::pig_climate);
//   if (r == nutrient::RangeOutcome::Incorrect) show nutrient::age_range_refusal(first_age, last_age);
//
// Series are indexed by the simulated day from 1 (day 1 is the first age).
// A table text that does not convert throws kv::ConversionError, one with
// fewer than six lines kv::FileError; the table given back is then unchanged.
#include <string>
#include <string_view>

#include "growthfit/growth_model.h"

namespace kv::nutrient {

struct ClimateTable {
    DaySeries Air_speed_192, RH_193, T_ambient_194, Space_allowance_224, WHC_229;
};

struct ClimateSpecies {
    const char* resource;
    double Air_speed, RH, T_ambient, Space_allowance, WHC;  // defaults of every day
    bool round_ramp;  // a ramp's inner days are whole degrees (a half to even)
};
inline constexpr ClimateSpecies pig_climate{"TempData", 0.1, 0.8, 20, 100, 2.5, true};
inline constexpr ClimateSpecies broiler_climate{"TempDataChick", 2.0, 0.8, 30, 100, 2.5, false};

ClimateTable default_climate(const ClimateSpecies& s);
// Defaults, then the rows of the table text (lines 2..6 by position: air
// speed, humidity, temperature, space, capacity; field k + 1 is day k),
// the text read as as_utf8 reads every text (app/text_file.h).
ClimateTable read_climate(std::string_view text, const ClimateSpecies& s);
// The built-in table of the species.
ClimateTable readTempFile_rs(const ClimateSpecies& s);

// A whole number typed into a temperature or age edit: blanks around it are
// allowed; anything else throws kv::ConversionError.
int whole_number(std::string_view text);
bool blank(std::string_view text);

// The temperatures the setters take, in degrees Celsius: from well below any
// housing to the largest the two-character edits let one type. A typed or
// pasted temperature outside, like an age beyond the ages of the data sets
// (+-max_age_days), is refused with a kv::ConversionError naming the range,
// as a text that is no number is.
inline constexpr int min_typed_temperature = -50;
inline constexpr int max_typed_temperature = 99;
int typed_temperature(std::string_view text);
int typed_age(std::string_view text);

// Sets every day of the table (1..max_days) to the temperature, so that an
// animal simulated later for more days than the one on show gets it on all
// of its days too; a blank text does nothing and returns false.
bool set_all_temperatures(ClimateTable& t, std::string_view temperature);

// The texts of the range edits; the setter may copy one temperature into the
// other blank one, as the window shows afterwards.
struct RangeTexts {
    std::string age_lo, age_up, t_lo, t_up;
};
enum class RangeOutcome { Nothing, Incorrect, Set };
// Ages lo..up (first_age <= lo <= up <= last_age) get a ramp from t_lo to t_up.
RangeOutcome set_temperature_range(ClimateTable& t, RangeTexts& texts, int first_age, int last_age,
                                   const ClimateSpecies& s);
// What the windows say when set_temperature_range refuses the ages: which
// ages a range may span for the same first_age and last_age.
std::string age_range_refusal(int first_age, int last_age);

// The ages a selection of grid rows top..bottom stands for (row r is day r,
// row 0 the headers): empty texts when only the headers are selected.
struct AgePick {
    std::string lo, up;
};
AgePick pick_age_range(int top, int bottom, int first_age);

// Round to the nearest integer, a half to the even neighbour.
double round_half_even(double v);

// An intake the climate allows (feed, kg/d, or its energy, MJ/d), as files
// and charts show it. Where the animal cannot lose the heat it produces even
// without eating (a pig at 45 degC) the thermal balance gives a negative
// intake: the climate then allows no feed, shown as 0. Not a number stays so.
inline double shown_intake(double v) { return v <= 0 ? 0.0 : v; }

}  // namespace kv::nutrient
