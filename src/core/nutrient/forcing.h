#pragma once
// The arithmetic of forcing a diet to the requirements of the simulated
// animal, shared by the pig and the broiler nutrient models: the content a
// nutrient needs on a day, and the starch and residue that keep the diet's
// net energy when its crude protein changes.
//
// How to call it:
//   double lys = nutrient::requirement(PotPD, AaBody, kAA, AAm, SID, FI_actual, day);  // g/kg
//   nutrient::EnergyNeutral e = nutrient::energy_neutral(diet_in, cp_new, CoefNE);
//   if (e.RE < 0) refuse;
//
// A requirement with a zero digestibility or intake, or coefficients of
// starch and residue that are equal, has no value: kv::ModelError.
#include "feeds/energy.h"

namespace kv::nutrient {

// Content (g/kg feed) that meets the need of a day: deposition potential
// PotPD (g/d) times the body content over the efficiency, plus maintenance
// (g/d), over the digestibility (%) and the feed intake (kg/d).
double requirement(double PotPD, double body_content, double efficiency, double maintenance, double digestibility,
                   double FI_actual, int day);
// Digestible P requirement (g/d) over the P digestibility (%) and intake.
double P_requirement(double dig_Preq, double P_digestibility, double FI_actual, int day);

// The diet's contents (g/kg) and digestibilities (%) the balance reads.
struct DietEnergyInputs {
    double OM = 0, dOM = 0, CF = 0, dCF = 0, SU = 0;  // edits
    double CP = 0, ST = 0;                            // the store
    double dCP = 0;                                   // crude-protein digestibility, %
};
struct EnergyNeutral {
    double CP = 0, ST = 0, RE = 0;
};
// Starch that keeps the net energy at crude protein cp (starch and sugars
// fully digestible; the residue's digestible part is what the digestible
// organic matter leaves), and the residue of the organic matter.
EnergyNeutral energy_neutral(const DietEnergyInputs& in, double cp, const SlotArray& CoefNE);

}  // namespace kv::nutrient
