#pragma once
// Energy values of a feed, MJ/kg as fed: for pigs digestible, metabolisable
// and net energy (DE, ME, NE), for poultry nitrogen-corrected apparent
// metabolisable energy (AMEn) and net energy (NE).
//
//   nutrient_fractions  contents, digestibilities and digestible contents of
//                       the eight nutrient slots of a feed, in percent
//   read_feuil2         the pig coefficients from the text of the "feuil2" sheet
//   feuil2_rs           the same from the built-in sheet
//   pig_energy          GE, DE, ME, NE with the sheet's coefficients
//   poultry_energy      GE, AME, AMEn, NE with the fixed poultry coefficients
//   NEFuncP / NEFuncC   one value by system number (pig 0 DE, 1 ME, 2 NE;
//                       poultry 0 AMEn, 1 NE)
//   energy_label        "%7.3f" without the leading blanks
//
// Both systems sum, over crude fat, crude protein, starch, sugars and the
// residue (organic matter minus the four), the fraction's digestible
// content times a coefficient per fraction (MJ per kg of fraction). Starch
// and sugars count as fully digestible; the digestible residue is the
// digestible organic matter minus the other digestible fractions.
//
// Slot k (1..8) of every array below is element k - 1:
// DM, Ash, OM, CrudeFat, CrudeProt, Starch, Sugars, Residue.
#include <array>
#include <string>
#include <string_view>

#include "app/feed_type.h"

namespace kv {

using SlotArray = std::array<double, 8>;

struct NutrientFractions {
    SlotArray content{};     // c: percent of the feed
    SlotArray digestibility{};  // d: percent; d[Residue] is 0 when the residue is 0
    SlotArray digestible{};  // dc = c x d / 100; dc[Residue] as above
};

// The coefficients of the "feuil2" sheet, one array per column.
struct EnergyCoefficients {
    SlotArray CoefGE{}, CoefDE{}, CoefME{}, CoefNE{};
};

// Fixed poultry coefficients.
inline constexpr SlotArray CoefAME = {0, 0, 0, 38.56, 21.18, 16.57, 13.17, 11.75};
inline constexpr SlotArray CoefAMEn = {0, 0, 0, 37.96, 18.95, 16.22, 12.63, 11.17};
inline constexpr SlotArray CoefNEc = {0, 0, 0, 32.87, 14.23, 13.07, 7.61, 11.07};

struct PigEnergy {
    double GE = 0, DE = 0, ME = 0, NE = 0;
};
struct PoultryEnergy {
    double GE = 0, AME = 0, AMEn = 0, NE = 0;
};

// Contents from g/kg (DMT, AshT, FatT, CPT, StarchT, SugarsT) and the
// digestibilities OM_GT, Fat_GT, CP_GT (percent).
NutrientFractions nutrient_fractions(const feed_type& feed);

// Lines 2..9 of the sheet are the eight slots; columns 4..7 hold the
// coefficients (the 7th is the rest of the line). A missing line or a value
// that does not convert throws (FileError / ConversionError).
EnergyCoefficients read_feuil2(std::string_view sheet_text);
EnergyCoefficients feuil2_rs();

PigEnergy pig_energy(const feed_type& feed, const EnergyCoefficients& coef);
// GE uses the pig sheet's CoefGE.
PoultryEnergy poultry_energy(const feed_type& feed, const EnergyCoefficients& coef);

// pSys outside the listed values throws RangeError.
double NEFuncP(const feed_type& feed, const EnergyCoefficients& coef, int pSys);
double NEFuncC(const feed_type& feed, const EnergyCoefficients& coef, int pSys);

// The value as the editor's labels show it: "%7.3f" with the given decimal
// separator, leading blanks removed ("13.791").
std::string energy_label(double value, char decimal_separator = '.');

}  // namespace kv
