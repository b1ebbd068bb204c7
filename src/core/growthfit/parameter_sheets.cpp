#include "growthfit/parameter_sheets.h"

#include <string>
#include <vector>

#include "app/errors.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"

namespace kv {
namespace {

// Cuts the text before the first ";" off the front of rest and returns it.
// Without a ";" the cut is empty and rest stays as it is, so a missing
// separator makes the next conversion fail rather than shift the columns.
std::string_view cut(std::string_view& rest) {
    const auto pos = rest.find(';');
    if (pos == std::string_view::npos) return {};
    std::string_view field = rest.substr(0, pos);
    rest.remove_prefix(pos + 1);
    return field;
}

std::vector<std::string> sheet_lines(std::string_view text, std::size_t needed, std::string_view what) {
    auto lines = split_lines(text);
    if (lines.size() < needed)
        throw FileError("The parameter sheet " + std::string(what) + " has " + std::to_string(lines.size()) +
                        " lines; " + std::to_string(needed) + " are needed");
    return lines;
}

AminoAcidSheet read_amino_acids(std::string_view text, int rows, bool feathers, std::string_view what) {
    const auto lines = sheet_lines(text, static_cast<std::size_t>(rows) + 1, what);
    AminoAcidSheet s;
    s.rows = rows;
    AaTable* const columns[] = {&s.AA_endog, &s.AAm75, &s.kAA, &s.AaBody, &s.AA_feather, &s.k_feather};
    const int ncols = feathers ? 6 : 4;
    for (int j = 1; j <= rows; ++j) {
        std::string_view rest = lines[static_cast<std::size_t>(j)];
        for (int k = 0; k < 4; ++k) cut(rest);  // label and the reference-diet columns
        for (int c = 0; c < ncols; ++c) {
            // The last column is the rest of the line.
            const std::string_view field = c + 1 < ncols ? cut(rest) : rest;
            (*columns[c])[j] = strtofloatSajat(field);
        }
    }
    return s;
}

// The value of a "key;value;description" row: the value must be followed by ";".
double row_value(const std::string& line) {
    std::string_view rest = line;
    cut(rest);
    return strtofloatSajat(cut(rest));
}

std::string_view resource_text(std::string_view name) { return resources::get(name); }

}  // namespace

AminoAcidSheet feuil1_rs(std::string_view sheet_text) {
    return read_amino_acids(sheet_text, aa_rows_pig, false, "feuil1");
}
AminoAcidSheet feuil1_rs() { return feuil1_rs(resource_text("feuil1")); }

AminoAcidSheet feuil1BR_rs(std::string_view sheet_text) {
    return read_amino_acids(sheet_text, aa_rows_broiler, true, "feuil1BR");
}
AminoAcidSheet feuil1BR_rs() { return feuil1BR_rs(resource_text("feuil1BR")); }

AnimalSheet feuil3_rs(std::string_view sheet_text) {
    // Rows 0..32 are visited (31 and 32 only split); 33..35 are not.
    const auto lines = sheet_lines(sheet_text, 33, "feuil3");
    AnimalSheet s;
    double* const first[] = {&s.a_eBW, &s.b_eBW, &s.P_allom, &s.B_allom, &s.L_allom};
    for (int r = 0; r < 5; ++r) *first[r] = row_value(lines[static_cast<std::size_t>(r)]);
    double* const second[] = {&s.FHP_slope, &s.FHP_init,    &s.standing,   &s.NEact60h,     &s.kBR,
                              &s.mPD1,      &s.mPD2,        &s.BWPDmax,    &s.BW1,          &s.Maintenance,
                              &s.GEprotDralm, &s.kprotDralm, &s.VarUrineLoss, &s.NEPD};
    for (int r = 13; r <= 26; ++r) *second[r - 13] = row_value(lines[static_cast<std::size_t>(r)]);
    s.ModeF = 0;
    s.ModeProfil = 0;
    s.SFP = 1;
    s.duration_sim = 500;
    s.TC = 65;
    return s;
}
AnimalSheet feuil3_rs() { return feuil3_rs(resource_text("feuil3")); }

PhosphorusSheet import_051115P_RS(std::string_view sheet_text) {
    const auto lines = sheet_lines(sheet_text, 16, "import_051115P");
    PhosphorusSheet s;
    double* const values[] = {&s.DM_P,    &s.reabs_feP, &s.e_P_growth, &s.P_cont_muscle, &s.P_cont_visc,
                              &s.P_cont_fat, &s.Ca_cont_muscle, &s.Ca_cont_fat, &s.P_dig, &s.Ca_dig,
                              &s.F_endoP, &s.U_endoP,   &s.U_endoCa,   &s.CaP_ratioBone, &s.CaProt_ratio,
                              &s.Prot_muscle};
    for (int r = 0; r < 16; ++r) *values[r] = row_value(lines[static_cast<std::size_t>(r)]);
    return s;
}
PhosphorusSheet import_051115P_RS() { return import_051115P_RS(resource_text("import_051115P")); }

}  // namespace kv
