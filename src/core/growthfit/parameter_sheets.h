#pragma once
// The constants of the animal models, kept in small ";"-separated sheets that
// are built into the program ("feuil1", "feuil1BR", "feuil3",
// "import_051115P"), and their readers.
//
// How to call it:
//   AminoAcidSheet aa = feuil1_rs();          // built-in pig amino-acid sheet
//   AminoAcidSheet br = feuil1BR_rs();        // built-in broiler sheet (14 rows)
//   AnimalSheet an = feuil3_rs();             // animal-model constants
//   PhosphorusSheet p = import_051115P_RS();  // phosphorus and calcium constants
//   AminoAcidSheet t = feuil1_rs(text);       // the same reader over any text
//
// Rows are taken by their position, never by their key: the first column is
// a label no reader looks at. Numbers may use "," or "." as decimal
// separator. A reader either returns the whole sheet or throws
// (kv::ConversionError for a value that does not convert, kv::FileError for a
// sheet with too few lines or an unknown resource); on a failure the caller's
// previous constants are untouched.
#include <string_view>

#include "app/one_based.h"

namespace kv {

// Amino-acid rows: 1 crude protein, 2 lysine, 3 methionine, 4 cystine,
// 5 tryptophan, 6 threonine, 7 phenylalanine, 8 tyrosine, 9 leucine,
// 10 isoleucine, 11 valine, 12 histidine, 13 arginine; the broiler tables add
// 14 methionine + cystine.
inline constexpr int aa_rows_pig = 13;
inline constexpr int aa_rows_broiler = 14;
using AaTable = OneBased<double, aa_rows_broiler>;

struct AminoAcidSheet {
    int rows = aa_rows_pig;  // rows read: 13 ("feuil1") or 14 ("feuil1BR")
    AaTable AA_endog;        // basal endogenous loss, g/kg dry matter intake
    AaTable AAm75;           // maintenance, g/kg^0.75/d
    AaTable kAA;             // efficiency of use for protein deposition
    AaTable AaBody;          // content in body protein, g/g
    AaTable AA_feather;      // content in feather protein, g/g (broiler only)
    AaTable k_feather;       // efficiency of use for feather protein (broiler only)
};

// Animal-model constants ("feuil3") and the fixed settings its reader sets.
struct AnimalSheet {
    double a_eBW = 0, b_eBW = 0;                   // eBW(kg) = a_eBW * BW(kg)^b_eBW
    double P_allom = 0, B_allom = 0, L_allom = 0;  // eBW(g) = P*Prot(g)^B + L*Lip(g)^B
    double FHP_slope = 0, FHP_init = 0, standing = 0, NEact60h = 0, kBR = 0;
    double mPD1 = 0, mPD2 = 0, BWPDmax = 0, BW1 = 0, Maintenance = 0;
    double GEprotDralm = 0, kprotDralm = 0, VarUrineLoss = 0, NEPD = 0;
    // Fixed by the reader whatever the sheet holds.
    int ModeF = 0, ModeProfil = 0, SFP = 1, duration_sim = 500;
    double TC = 65;
};

// Phosphorus and calcium constants ("import_051115P").
struct PhosphorusSheet {
    double DM_P = 0, reabs_feP = 0, e_P_growth = 0, P_cont_muscle = 0, P_cont_visc = 0,
           P_cont_fat = 0, Ca_cont_muscle = 0, Ca_cont_fat = 0, P_dig = 0, Ca_dig = 0,
           F_endoP = 0, U_endoP = 0, U_endoCa = 0, CaP_ratioBone = 0, CaProt_ratio = 0,
           Prot_muscle = 0;
};

AminoAcidSheet feuil1_rs();
AminoAcidSheet feuil1_rs(std::string_view sheet_text);
AminoAcidSheet feuil1BR_rs();
AminoAcidSheet feuil1BR_rs(std::string_view sheet_text);
AnimalSheet feuil3_rs();
AnimalSheet feuil3_rs(std::string_view sheet_text);
PhosphorusSheet import_051115P_RS();
PhosphorusSheet import_051115P_RS(std::string_view sheet_text);

}  // namespace kv
