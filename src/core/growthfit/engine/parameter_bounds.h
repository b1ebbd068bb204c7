#pragma once
// The values each of the five model parameters can take, whatever its
// limits: above 0 and at most a species' ceiling well beyond any animal
// (a pig's meanPD at most 1000 g/d, where fitted pigs lie near 100 to 200).
// A limit or initial value outside them is no parameter value: a slider over
// it would simulate an animal that cannot be (a meanPD of 1e29 g/d), and a
// text of 30 digits would still read as a number.
//
//   parameter_bound(Species::pig, 2)            // {1000, "g/d"}
//   bound_refusal(Species::pig, 2, 'U', "1e30") // "The upper limit of meanPD (1e30) ..."
//   std::string warning = bring_within_bounds(texts, species);  // vdemo.ini
#include <string>

#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/species.h"

namespace kv::fitting {

struct ParameterBound {
    double most;       // the largest value; every value above 0 up to it
    const char* unit;  // as the guide writes it ("1/d", "g/d", "MJ NE/d", "kg", "g")
};

// Parameter k (1..5) of the species, in the unit it is typed in (the
// broiler's BW_init in g).
ParameterBound parameter_bound(Species species, int k);

// Whether a value lies within the bounds of parameter k.
bool within_bounds(Species species, int k, double value);

// "above 0 and at most 1000 g/d": the bounds in words.
std::string bounds_text(Species species, int k);

// Why the text of an edit of parameter k ('I' initial value, 'L' lower
// limit, 'U' upper limit) is no value of the parameter, in a sentence that
// names the edit, its text and the bounds; "" when the text is a number
// within the bounds or no number at all (which its reading reports).
std::string bound_refusal(Species species, int k, char kind, const std::string& text);

// Puts every parameter whose initial value or limits (texts read from
// vdemo.ini) lie outside its bounds back to its three defaults, and says
// which keys and why in one warning ("" when all stand). Texts that are no
// number are left to their reading.
std::string bring_within_bounds(ParameterTexts& texts, Species species);

}  // namespace kv::fitting
