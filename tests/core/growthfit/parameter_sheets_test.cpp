/*
 * Checks the readers that turn semicolon-separated parameter sheets into structs, first on the
 * built-in text and then on edited copies. An edited case splits a built-in sheet into lines,
 * replaces or drops some by zero-based index, joins them again and hands the text to the reader.
 * Failures are told apart by type: ConversionError for a row that cannot be read, FileError for
 * too few lines. Values are compared exactly, so a parsed decimal must give the same double as the
 * literal.
 */
#include "growthfit/parameter_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/errors.h"
#include "app/resources.h"
#include "app/text_file.h"

namespace kv {
namespace {

std::string join(const std::vector<std::string>& lines) { return join_lines_crlf(lines); }

// Returns its own vector, so a test can edit lines without changing what the next test starts
// from.
std::vector<std::string> builtin_lines(const char* name) { return split_lines(resources::get(name)); }

TEST(ParameterSheets, BuiltInAminoAcidSheetsHoldTheirTables) {
    const AminoAcidSheet pig = feuil1_rs();
    EXPECT_EQ(pig.rows, 13);
    struct Row { int j; double endog, m75, k, body; };
    for (const Row& r : {Row{1, 8.5167, 0.4655, 0.85, 1}, Row{2, 0.3133, 0.0284, 0.72, 0.0696},
                         Row{4, 0.14, 0.0094, 0.37, 0.0103}, Row{13, 0.28, 0, 1.54, 0.0626}}) {
        SCOPED_TRACE(r.j);
        EXPECT_EQ(pig.AA_endog[r.j], r.endog);
        EXPECT_EQ(pig.AAm75[r.j], r.m75);
        EXPECT_EQ(pig.kAA[r.j], r.k);
        EXPECT_EQ(pig.AaBody[r.j], r.body);
    }

    const AminoAcidSheet br = feuil1BR_rs();
    EXPECT_EQ(br.rows, 14);
    EXPECT_EQ(br.AA_endog[1], 5.237);
    EXPECT_EQ(br.AA_feather[1], 0);
    EXPECT_EQ(br.AA_feather[4], 0.0683);
    EXPECT_EQ(br.AA_endog[14], 0.124);
    EXPECT_EQ(br.AAm75[14], 0.0117);
    EXPECT_EQ(br.kAA[14], 0.78);
    EXPECT_EQ(br.AaBody[14], 0.0293);
    EXPECT_EQ(br.AA_feather[14], 0.0269);
    EXPECT_EQ(br.k_feather[14], 0.85);
}

TEST(ParameterSheets, BuiltInAnimalAndPhosphorusSheets) {
    const AnimalSheet a = feuil3_rs();
    EXPECT_EQ(a.a_eBW, 0.8901791);
    EXPECT_EQ(a.b_eBW, 1.0142019);
    EXPECT_EQ(a.P_allom, 8.7845);
    EXPECT_EQ(a.B_allom, 0.94406);
    EXPECT_EQ(a.L_allom, 1.2566);
    EXPECT_EQ(a.FHP_slope, 0.17540541);
    EXPECT_EQ(a.FHP_init, 436.47);
    EXPECT_EQ(a.mPD1, 199.92);
    EXPECT_EQ(a.mPD2, 0);
    EXPECT_EQ(a.BWPDmax, 70);
    EXPECT_EQ(a.BW1, 19.999);
    EXPECT_EQ(a.VarUrineLoss, 31.1);
    EXPECT_EQ(a.NEPD, 0.484);

    const PhosphorusSheet p = import_051115P_RS();
    EXPECT_EQ(p.DM_P, 0.88);
    EXPECT_EQ(p.F_endoP, 0.31);
    EXPECT_EQ(p.CaP_ratioBone, 2.2);
    EXPECT_EQ(p.Prot_muscle, 0.16);
}

TEST(ParameterSheets, CommaAndDotReadTheSame) {
    auto pig = builtin_lines("feuil1");
    // The stored values are the last four of the eight fields: 0,3133 goes to AA_endog, 0,0284 to
    // AAm75, 0,72 to kAA and 0,0696 to AaBody.
    pig[2] = "Lysine;1,02;87,8;0,9;0,3133;0,0284;0,72;0,0696";
    const AminoAcidSheet s = feuil1_rs(join(pig));
    EXPECT_EQ(s.AA_endog[2], 0.3133);
    EXPECT_EQ(s.AaBody[2], 0.0696);

    auto animal = builtin_lines("feuil3");
    animal[0] = "a_eBW;0,8901791;comma";
    animal[26] = "NEPD;0,484;comma";
    const AnimalSheet a = feuil3_rs(join(animal));
    EXPECT_EQ(a.a_eBW, 0.8901791);
    EXPECT_EQ(a.NEPD, 0.484);
}

TEST(ParameterSheets, RowsAreTakenByPositionNotByKey) {
    auto animal = builtin_lines("feuil3");
    // The value ends at the second semicolon, so further ones belong to the description. The
    // number is unchanged, which leaves the key and description as the only differences.
    animal[3] = "renamed key;0.94406;another description; with ; separators";
    std::swap(animal[0], animal[1]);
    const AnimalSheet a = feuil3_rs(join(animal));
    EXPECT_EQ(a.B_allom, 0.94406);
    EXPECT_EQ(a.a_eBW, 1.0142019);  // the row moved up gives its value to a_eBW
    EXPECT_EQ(a.b_eBW, 0.8901791);

    auto aa = builtin_lines("feuil1");
    // Converting x, y or z would throw, so a normal return shows that reading starts at the fifth
    // field.
    aa[1] = "anything;x;y;z;8.5167;0.4655;0.85;1";  // reference-diet columns are not read
    EXPECT_EQ(feuil1_rs(join(aa)).AA_endog[1], 8.5167);
}

TEST(ParameterSheets, FixedSettingsAfterTheAnimalSheet) {
    auto animal = builtin_lines("feuil3");
    // Each of the five rows gets a number that differs from the expected result, for instance 120
    // against a duration_sim of 500. A reader that took these settings from the sheet would fail.
    animal[10] = "ModeProfil;1;";
    animal[27] = "ModeF;1;";
    animal[28] = "duration_sim;120;";
    animal[29] = "SequenceFeedPlan;3;";
    animal[30] = "TerminationCondition;90;";
    const AnimalSheet a = feuil3_rs(join(animal));
    EXPECT_EQ(a.TC, 65);
    EXPECT_EQ(a.SFP, 1);
    EXPECT_EQ(a.ModeF, 0);
    EXPECT_EQ(a.ModeProfil, 0);
    EXPECT_EQ(a.duration_sim, 500);
}

TEST(ParameterSheets, RowsThatAreNotVisitedMayHoldAnything) {
    auto animal = builtin_lines("feuil3");
    animal[5] = "Age_init;not a number;";
    animal[31] = "Diet1";  // split only
    animal.resize(33);     // rows 33..35 are never visited
    EXPECT_NO_THROW(feuil3_rs(join(animal)));
}

TEST(ParameterSheets, BadSheetsFail) {
    // The field count matters as well as the numbers: a feuil1 row has eight fields, so the nine
    // of Arginine and the seven of Tryptophane both fail. The M+C row stops after nine and lacks
    // its k_feather value.
    struct Case { const char* sheet; int line; const char* text; };
    // Every reader converts every value it stores, mPD2 included, and a
    // "key;value;description" value must be followed by ";".
    for (const Case& c : {Case{"feuil3", 19, "mPD2;n/a;unused but read"}, Case{"feuil3", 0, "a_eBW;0.89"},
                          Case{"feuil3", 13, "FHP_slope;;empty"}, Case{"import_051115P", 15, "Prot_muscle;0.16"},
                          Case{"feuil1", 13, "Arginine;1.15;90;1.04;0.28;0;1.54;0.0626;extra"},
                          Case{"feuil1", 5, "Tryptophane;0.22;85;0.19;0.1167;0.0044;0.57"},
                          Case{"feuil1BR", 14, "M+C;0.86;87;0.75;0.124;0.0117;0.78;0.0293;0.0269"}}) {
        SCOPED_TRACE(std::string(c.sheet) + " line " + std::to_string(c.line));
        auto lines = builtin_lines(c.sheet);
        lines[static_cast<std::size_t>(c.line)] = c.text;
        const std::string text = join(lines);
        const std::string name = c.sheet;
        // The last branch takes any other name as feuil1BR, so a case for a new sheet needs its
        // own branch here.
        auto read = [&] {
            if (name == "feuil3") feuil3_rs(text);
            else if (name == "import_051115P") import_051115P_RS(text);
            else if (name == "feuil1") feuil1_rs(text);
            else feuil1BR_rs(text);
        };
        EXPECT_THROW(read(), ConversionError);
    }
}

TEST(ParameterSheets, TooFewLinesFail) {
    auto pig = builtin_lines("feuil1");
    // A missing last row fails the whole read instead of giving a sheet with twelve rows.
    pig.pop_back();
    EXPECT_THROW(feuil1_rs(join(pig)), FileError);
    auto br = builtin_lines("feuil1BR");
    br.pop_back();  // the 14th row is needed
    EXPECT_THROW(feuil1BR_rs(join(br)), FileError);
    auto animal = builtin_lines("feuil3");
    animal.resize(32);
    EXPECT_THROW(feuil3_rs(join(animal)), FileError);
    // The single row is well formed, so the error comes from the line count alone.
    EXPECT_THROW(import_051115P_RS("DM;0.88;\r\n"), FileError);
}

}  // namespace
}  // namespace kv
