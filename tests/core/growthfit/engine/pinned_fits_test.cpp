// The fits of the first two animals of every built-in data set, to the last
// bit: a change of the growth models or of the minimisers that alters any
// result, however slightly, shows here. Pigs under plan 3, broilers under
// plan 6 with the set's sex, from the engine's initial values and limits.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "app/resources.h"
#include "app/store.h"
#include "app/text_file.h"
#include "core/growthfit/engine/engine_test_util.h"
#include "growthfit/engine/estimation.h"
#include "growthfit/engine/fit_engine.h"

namespace kv::fitting {
namespace {

// One expected fit. The doubles are written as hexadecimal literals, which name a binary value
// exactly, so no decimal rounding comes between the table and the comparison.
struct PinnedFit {
    // Both the name of the data set given to the engine and, through its prefix, the choice of
    // species, feeding plan and sex in the test.
    const char* data_set;
    const char* id;
    // Counted from 0 here, while the fit's own IC is counted from 1.
    std::array<double, 5> IC;
    double F_min;
    // Pins the path of the search as well as its end: a minimiser that reaches the same minimum in
    // more or fewer evaluations fails too.
    long evaluations;
};

// clang-format off
const PinnedFit pinned[] = {
    {"sample_data_set_1", "41000", {0x1.dfe55f39178f3p-7, 0x1.ac57afac54773p+6, 0x1.19d57c08f013fp+4, 0x1.6b43725aeca37p+4, 0x1.c23e5c1a780ebp+4}, 0x1.6355f83fe7f3fp+7, 624},
    {"sample_data_set_1", "41008", {0x1.d4629969afb0cp-7, 0x1.a5578ccd6843dp+6, 0x1.2fb2b134046fep+4, 0x1.892465dfe705p+4, 0x1.07eca9699c97dp+5}, 0x1.8da7794518e0cp+7, 330},
    {"sample_data_set_2", "52100", {0x1.2ecc7d3e47315p-7, 0x1.b4399340061bfp+6, 0x1.2ee221c66a17dp+4, 0x1.8bfc0f1414207p+4, 0x1.d3cf0213f0419p+4}, 0x1.09a32d9afc41ep+7, 323},
    {"sample_data_set_2", "52103", {0x1.32555956c4bd4p-7, 0x1.0bd2d7a384e5dp+7, 0x1.0ad1b5c262dc4p+4, 0x1.8809b8c824edbp+4, 0x1.d5a32b1aa0b0cp+4}, 0x1.038dd5bc08465p+5, 326},
    {"Qel_dataHalvorn_Morvelle_RepA1", "A1-01", {0x1.2c4cc5b351dd7p-7, 0x1.60c931c71aa27p+7, 0x1.4151b2e322764p+4, 0x1.ed3633af989a6p+4, 0x1.2110df722e8ddp+5}, 0x1.d46b19f555197p+7, 588},
    {"Qel_dataHalvorn_Morvelle_RepA1", "A1-02", {0x1.728da3e86be2cp-7, 0x1.2fd897c6a23cbp+7, 0x1.38e64a3a63158p+4, 0x1.a4e673e28cb8p+4, 0x1.ea47df2437469p+4}, 0x1.61b3b4b32f2bp+5, 291},
    {"Qel_dataHalvorn_Morvelle_RepA2", "A2-01", {0x1.bf4f9c851a5f5p-7, 0x1.7454a533dd6d3p+7, 0x1.465937d36fbabp+4, 0x1.b18387e8a239dp+4, 0x1.e6b4357e2eb04p+4}, 0x1.a033bfb716674p+6, 707},
    {"Qel_dataHalvorn_Morvelle_RepA2", "A2-02", {0x1.da392f3ec6a6dp-7, 0x1.4fd8998f8d947p+7, 0x1.653273dc8cb66p+4, 0x1.f94ceea170258p+4, 0x1.17eb5390e4f51p+5}, 0x1.d24770f804f5cp+6, 615},
    {"Qel_dataHalvorn_Morvelle_RepA3", "A3-01", {0x1.a6c1c90832d97p-7, 0x1.2f20d68555e12p+7, 0x1.6739d2551fb42p+4, 0x1.be7679aed4cbap+4, 0x1.2a1762509ca29p+5}, 0x1.02359b8748674p+8, 401},
    {"Qel_dataHalvorn_Morvelle_RepA3", "A3-02", {0x1.2c13c64c9036ep-6, 0x1.5fade1761aaeep+7, 0x1.41ee49a4f0846p+4, 0x1.992249a6a92c7p+4, 0x1.fc915ad16cd42p+4}, 0x1.54e8d752ea032p+6, 503},
    {"BroilerMale", "M1", {0x1.962df5b5def22p-5, 0x1.4c2c5947e5d6fp+3, 0x1.5426e2832d18dp+0, 0x1.a4077c80e028fp+0, 0x1.2c6a9dd146532p-4}, 0x1.302058bef6854p-8, 731},
    {"BroilerMale", "M2", {0x1.34af8e2411e43p-4, 0x1.2f02f81ebaf05p+3, 0x1.5b5e9d58f34c9p+0, 0x1.badfe7d94f99bp+0, 0x1.30a0cf52a8a8dp-4}, 0x1.90784dd61866ep-8, 641},
    {"BroilerFemale", "F1", {0x1.2838ef7845613p-4, 0x1.fd2e0e088df48p+2, 0x1.17dc290f9c196p+0, 0x1.68626421a05cbp+0, 0x1.fd8313f07fc7bp-5}, 0x1.0329b3a270cc7p-9, 1198},
    {"BroilerFemale", "F2", {0x1.b86f761454c7p-5, 0x1.0afeae47d843cp+3, 0x1.314f7b8e35f84p+0, 0x1.7d34f7a0fccc2p+0, 0x1.1a6abb52dd814p-4}, 0x1.c21164b0b6e9ap-8, 764},
};
// clang-format on

std::string hex(double v) {
    char s[40];
    // "%a" prints a finite double without loss, so equal strings mean equal values, and a failure
    // shows both in the notation of the table.
    std::snprintf(s, sizeof s, "%a", v);
    return s;
}

TEST(PinnedFits, FirstAnimalsOfEveryBuiltInSetFitToTheSameBits) {
    test::Folder dir;
    // The engine is given this folder below, so both files must be in it before the feed sequences
    // are read.
    write_file_atomic(dir.path() / "feed.csv", resources::get("feed"));
    write_file_atomic(dir.path() / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
    for (const PinnedFit& p : pinned) {
        SCOPED_TRACE(std::string(p.data_set) + " " + p.id);
        // rfind with position 0 can only match at the start, which makes it a prefix test.
        const bool broiler = std::string(p.data_set).rfind("Broiler", 0) == 0;
        const Species species = broiler ? Species::broiler : Species::pig;
        Store store;
        // 0 goes with BroilerFemale alone; the pig sets get 1 as well.
        store.BroilerSex = std::string(p.data_set) == "BroilerFemale" ? 0 : 1;
        FitEngine e(store, species, p.data_set, dir.path());
        e.import();
        e.readFeedSequenceFile();
        e.build_grid();
        e.LoadFromIni();
        // Set after LoadFromIni and before make_runner, so that the runner is made with the plan
        // of this table and not with one set earlier.
        e.FeedSequence = broiler ? 6 : 3;
        const GrowthRunner runner = e.make_runner();
        RunBuffer buffer(species);
        const AnimalRecords records = read_animal_records(*e.data_rows(), p.id, species);
        const FitResult fit = fit_animal(runner, records, p.id, e.initial_values(), e.limits(), buffer, '.');
        // A failed ASSERT leaves the whole test, so the rows of the table after this one are then
        // not compared.
        ASSERT_TRUE(fit.success);
        // k = 1 compares fit.IC[1] with p.IC[0], and k = 5 compares fit.IC[5] with p.IC[4].
        for (std::size_t k = 1; k <= 5; ++k) EXPECT_EQ(hex(fit.IC[k]), hex(p.IC[k - 1])) << k;
        EXPECT_EQ(hex(fit.F_min), hex(p.F_min));
        EXPECT_EQ(fit.evaluations, p.evaluations);
    }
}

}  // namespace
}  // namespace kv::fitting
