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
//   bound_refusal(Species::pig, 2, 'U', "")     // "The upper limit of meanPD is empty, ..."
//   std::string warning = bring_within_bounds(texts, species);  // vdemo.ini
//   settings_text_fault(Species::pig, 2, "2,5e1")  // "written with an exponent, which the edits do not take"
#include <string>
#include <vector>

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
// names the edit, its text and the bounds: a number outside them, an empty
// text, or a text that is no number ("-", "abc"); "" when the text is a
// number within the bounds.
std::string bound_refusal(Species species, int k, char kind, const std::string& text);

// The digits the limit and initial-value edits take after the decimal
// separator (pig 5, broiler 6).
int edit_decimals(Species species);

// Which texts of vdemo.ini a window reads: the estimation windows show all
// three texts of a parameter in their edits; the fitted models read the two
// limits of their sliders. Both judge each text by the same rule
// (settings_text_fault), so that a limit stands in every window or in none.
enum class SettingsTexts { estimation_edits, slider_limits };

// Why a text of vdemo.ini for parameter k is no value the windows take, in
// words: "not a number"; a number outside the bounds ("outside what meanPD
// can take, above 0 and at most 1000 g/d"); a number written as no edit
// takes it (a sign, an exponent, more decimals than the edits take). ""
// for a text the windows take; "." and "," alike (a window shows a number
// with its own separator).
std::string settings_text_fault(Species species, int k, const std::string& text);

// Puts every parameter with a text (of those the window reads) that the
// windows do not take (settings_text_fault), or whose lower limit lies
// above its upper one, back to its defaults, all of its texts together so
// that they stay in order, and says in one warning ("" when all stand)
// which keys held what and why, and the defaults each such parameter takes.
// A text that stands is never named. `refused`, when given, receives the
// keys named.
std::string bring_within_bounds(ParameterTexts& texts, Species species,
                                SettingsTexts reader = SettingsTexts::estimation_edits,
                                std::vector<std::string>* refused = nullptr);

}  // namespace kv::fitting
