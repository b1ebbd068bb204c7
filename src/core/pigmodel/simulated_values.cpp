// The simulated-values file of the pig model window.
#include "pigmodel/simulated_values.h"

#include <functional>

#include "app/text_file.h"
#include "growthfit/engine/output_files.h"

namespace kv::pigmodel {

namespace {

// Turns a simulated pig run into semicolon-separated text, one line per day, and writes it to a
// file. A column pairs a heading with a function that reads one day's value from the result or the
// climate table. The column list depends on the phosphorus and climate options, and header and
// lines are both made from it, which keeps headings above their values. The text functions take
// the options stored in the result, so the run must have filled these, the duration and the series
// first.
struct Column {
    std::string name;
    std::function<double(const PigNutrientResult&, const nutrient::ClimateTable&, int)> value;
};

// The pointer to member is captured, not a result, so the same column can read whichever run is
// passed in later. Days count from 1.
Column own(std::string name, DaySeries PigNutrientResult::*s) {
    return {std::move(name), [s](const PigNutrientResult& r, const nutrient::ClimateTable&, int d) { return (r.*s)[d]; }};
}

std::vector<Column> columns(const PigOptions& o) {
    std::vector<Column> c;
    for (const auto& f : fitting::pig_simulated_columns()) {
        // Adapts a growth column, which knows no climate, to the common signature. The function is
        // captured by copy, so the column does not depend on the loop's element.
        c.push_back({f.name, [v = f.value](const PigNutrientResult& r, const nutrient::ClimateTable&, int d) {
                         return v(r, d);
                     }});
        // The energy columns sit directly after UrinE. Their place depends on that heading: if the
        // growth list had no such name, these four would be left out.
        if (f.name == "UrinE") {
            c.push_back(own("E_loss_gas", &PigNutrientResult::E_loss_gas_103));
            c.push_back(own("MEI_sim", &PigNutrientResult::MEI_sim_104));
            c.push_back(own("lossE_loss_via_urine_and_gas", &PigNutrientResult::lossE_loss_via_urine_and_gas_105));
            c.push_back(own("MEsim_diet", &PigNutrientResult::MEsim_diet_106));
        }
    }
    if (o.P) {
// One name yields both the heading and the member with the suffix _day. The order below is the
// order in the file, and a series added to the model appears only once it is listed here.
#define KV_COL(n) c.push_back(own(#n, &PigNutrientResult::n##_day));
        KV_COL(Total_P_int) KV_COL(AD_P_int) KV_COL(F_endoP_ex) KV_COL(P_abs) KV_COL(U_endoP_ex) KV_COL(Maint_P)
        KV_COL(pot_muscle_PD) KV_COL(LM_mass) KV_COL(BF_mass) KV_COL(muscle_dep) KV_COL(BF_dep) KV_COL(Ca_abs)
        KV_COL(U_endoCa_ex) KV_COL(Soft_Ca_ret) KV_COL(BoneP_ret_avCa) KV_COL(pot_Pret_bone) KV_COL(relBoneP_def)
        KV_COL(maxBoneP_ret) KV_COL(SoftP_ret) KV_COL(BoneP_ret_avP) KV_COL(BoneP_ret) KV_COL(act_BoneP_ret)
        KV_COL(act_SoftP_ret) KV_COL(P_ret) KV_COL(FecalP_ex) KV_COL(UrineP_ex) KV_COL(Obl_Urin_P_ex)
        KV_COL(surplus_P) KV_COL(dig_Preq) KV_COL(P_availability) KV_COL(digP_utilization)
        KV_COL(ratio_of_softP_in_retP) KV_COL(CrudeProt) KV_COL(DigCrudeProt) KV_COL(DM) KV_COL(P_dig)
        KV_COL(ret_pr) KV_COL(ret_pr_2) KV_COL(Dietary_digP_req) KV_COL(Dietary_P_req) KV_COL(muscle_gain_avP)
        KV_COL(corr_PD_muscle_avP) KV_COL(actual_PD) KV_COL(corr_LD)
#undef KV_COL
        for (auto [name, s] : {std::pair{"total_BoneP_ret", &PigNutrientResult::total_BoneP_ret},
                               std::pair{"total_P_ret", &PigNutrientResult::total_P_ret},
                               std::pair{"total_surlpus_P", &PigNutrientResult::total_surlpus_P},
                               std::pair{"BoneP_mass", &PigNutrientResult::BoneP_mass},
                               std::pair{"potBoneP_mass", &PigNutrientResult::potBoneP_mass}})
            c.push_back(own(name, s));
    }
    if (o.Temp) {
        using R = PigNutrientResult;
        // The headings are written out because the members carry numbers that the file does not
        // show. There are two tables because T_ambient comes from the climate table and stands
        // between them.
        const std::pair<const char*, DaySeries R::*> t[] = {
            {"EHL_min_W", &R::EHL_min_188},      {"EHL_min_MJ", &R::EHL_min_189},
            {"EHL_max_W", &R::EHL_max_199},      {"EHL_max_MJ", &R::EHL_max_200},
            {"SHL_min", &R::SHL_min_205},        {"SHL_max", &R::SHL_max_206},
            {"THL_min", &R::THL_min_208},        {"THL_max", &R::THL_max_209},
            {"THP", &R::THP_210},                {"FI_heatstress", &R::FI_heatstress_212},
            {"FI_coldstress", &R::FI_coldstress_213}, {"FI_temp", &R::FI_temp_216},
            {"EN_temp", &R::En_temp_217},        {"LCT", &R::LCT_219}};
        for (const auto& [n, s] : t) c.push_back(own(n, s));
        c.push_back({"T_ambient", [](const R&, const nutrient::ClimateTable& k, int d) { return k.T_ambient_194[d]; }});
        // actualFI is the limited intake that includes the extra feed for cold, not actualFI_232.
        // En_temp here and EN_temp above differ only in case but are separate columns.
        const std::pair<const char*, DaySeries R::*> u[] = {
            {"MaxFI", &R::MaxFi_221},           {"Space_req", &R::Space_req_223},
            {"MEI_correction", &R::corrMEI_space_225}, {"corrMEI_space", &R::corrMEI_space_226},
            {"corrFI_space", &R::corrFI_space_227},    {"FI_bulk", &R::FI_bulk_230},
            {"actualFI", &R::actualFI_239},     {"En_temp", &R::en_actual_240}};
        for (const auto& [n, s] : u) c.push_back(own(n, s));
    }
    return c;
}

}  // namespace

std::vector<std::string> simulated_column_names(const PigOptions& o) {
    std::vector<std::string> n;
    for (const auto& c : columns(o)) n.push_back(c.name);
    return n;
}

std::string simulated_values_header(const PigOptions& o) {
    // Each heading ends with a semicolon, the last one too, just as each value does in the lines.
    std::string h = "\"ID\";\"Age\";";
    for (const auto& n : simulated_column_names(o)) h += "\"" + n + "\";";
    return h;
}

std::vector<std::string> simulated_values_lines(const std::string& id, const PigNutrientResult& r,
                                                const nutrient::ClimateTable& climate, char sep) {
    // Built once for all days, from the options the run was made with.
    const std::vector<Column> cols = columns(r.options);
    std::vector<std::string> lines;
    // A run of zero days gives no lines, and the file then holds the header alone.
    for (int d = 1; d <= r.duration; ++d) {
        std::string line = fitting::simulated_values_line_start(id, r.Agemm[d]);
        for (const auto& c : cols) {
            line += fitting::simulated_value_text(c.value(r, climate, d), sep);
            line += ';';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string simulated_values_text(const std::string& id, const PigNutrientResult& r,
                                  const nutrient::ClimateTable& climate, char sep) {
    std::vector<std::string> lines{simulated_values_header(r.options)};
    for (auto& l : simulated_values_lines(id, r, climate, sep)) lines.push_back(std::move(l));
    return join_lines_crlf(lines);
}

void Simulwrite(const std::filesystem::path& pFname, const std::string& id, const PigNutrientResult& r,
                const nutrient::ClimateTable& climate, char sep) {
    // The whole text is built before the write starts, so an error while building it leaves the
    // file as it was.
    write_file_atomic(pFname, simulated_values_text(id, r, climate, sep));
}

}  // namespace kv::pigmodel
