// "Estimate all" finds the best fit it can: over every built-in data set
// under every built-in plan of its species, no fitted animal ends more than
// 5 % above the lowest residual sum that the single fit ("Estimation
// (Initial values)": fit_animal, then refit_if_degenerate) reaches from a
// small grid of starts -- Precocity 0.005 .. 0.05 by meanPD 120 and 200,
// FI50 20, FI100 30, BW_init 25 kg (broilers in their units: Precocity four
// times, meanPD a twentieth of these, FI1 1.4, FI2 1.6, BW_init 50 g) --
// with the default limits. One test per data set and plan, so that they run
// side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/resources.h"
#include "app/store.h"
#include "app/text_file.h"
#include "core/growthfit/engine/engine_test_util.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"

namespace kv::fitting {
namespace {

struct Case {
    const char* data_set;
    int plan;
    // Animals named in the report of the fault: their row must hold a fit
    // that meets the bound (today's fits of them do not).
    std::vector<const char*> named;
};
// Printed in the test's name: the data set and plan, not their addresses.
void PrintTo(const Case& c, std::ostream* os) { *os << c.data_set << " under plan " << c.plan; }

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.data_set) + "_plan" + std::to_string(info.param.plan);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The single fit's best residual sum from the start grid (infinity when no
// start gives a fit): fit_animal, then refit_if_degenerate in its three
// steps, so that the fits from its restart points, the same for every start
// of an animal, are fitted once.
double best_of_start_grid(const GrowthRunner& runner, const AnimalRecords& records, Species species,
                          const ParamVector& initial, const Limits& limits) {
    const bool broiler = species == Species::broiler;
    double best = std::numeric_limits<double>::infinity();
    RunBuffer buffer(species);
    std::vector<std::pair<ParamVector, RestartFit>> restarts;
    for (double precocity : {0.005, 0.01, 0.015, 0.02, 0.03, 0.05})
        for (double mean_pd : {120.0, 200.0}) {
            const ParamVector start = broiler ? ParamVector{0, 4 * precocity, mean_pd / 20, 1.4, 1.6, 0.050}
                                              : ParamVector{0, precocity, mean_pd, 20, 30, 25};
            RefitPlan plan = plan_refit(runner, records, fit_animal(runner, records, "grid", start, limits, buffer, '.'),
                                        initial, limits, buffer);
            std::vector<RestartFit> fits;
            for (const ParamVector& point : plan.starts) {
                auto known = std::find_if(restarts.begin(), restarts.end(), [&](const auto& r) { return r.first == point; });
                if (known == restarts.end())
                    known = restarts.insert(restarts.end(),
                                            {point, fit_restart(runner, records, "grid", point, limits, buffer, '.')});
                fits.push_back(known->second);
            }
            const FitResult fit = finish_refit(std::move(plan), std::move(fits), runner, records, buffer, '.');
            if (fit.success) best = std::min(best, fit.F_min);
        }
    return best;
}

class EstimateAllFindsTheBestFit : public ::testing::TestWithParam<Case> {};

TEST_P(EstimateAllFindsTheBestFit, NoFittedAnimalLiesMoreThanFivePercentAboveTheStartGridsBest) {
    const Case& c = GetParam();
    test::Folder dir;
    write_file_atomic(dir.path() / "feed.csv", resources::get("feed"));
    write_file_atomic(dir.path() / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
    const bool broiler = std::string(c.data_set).rfind("Broiler", 0) == 0;
    const Species species = broiler ? Species::broiler : Species::pig;
    Store store;
    store.BroilerSex = std::string(c.data_set) == "BroilerFemale" ? 0 : 1;
    FitEngine e(store, species, c.data_set, dir.path());
    e.import();
    e.readFeedSequenceFile();
    e.build_grid();
    e.LoadFromIni();
    e.FeedSequence = c.plan;
    const SessionSummary summary = FitSession(e, EstimateAllAnswer::Overwrite, 2).run();
    ASSERT_EQ(summary.stored, summary.planned);

    // The bound of every fitted animal, on two threads.
    const GrowthRunner runner = e.make_runner();
    const ParamVector initial = e.initial_values();
    const Limits limits = e.limits();
    const std::shared_ptr<const DataRows> data = e.data_rows();
    std::vector<int> rows;
    for (int r = 1; r < e.ID_Grid.RowCount(); ++r)
        if (e.ID_Grid.fitted(r)) rows.push_back(r);
    std::vector<double> best(rows.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < rows.size();) {
            const AnimalRecords records = read_animal_records(*data, e.ID_Grid.cell(1, rows[i]), species);
            best[i] = best_of_start_grid(runner, records, species, initial, limits);
        }
    };
    std::thread helper(work);
    work();
    helper.join();

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double fitted = e.ID_Grid.matrix(rows[i], 6);
        EXPECT_LE(fitted, 1.05 * best[i]) << e.ID_Grid.cell(1, rows[i]) << ": " << fitted << " against " << best[i];
    }
    for (const char* id : c.named) {
        const auto at = std::find_if(rows.begin(), rows.end(), [&](int r) { return e.ID_Grid.cell(1, r) == id; });
        EXPECT_NE(at, rows.end()) << id << " is not fitted";
    }
}

const char* const pig_sets[] = {"sample_data_set_1", "sample_data_set_2", "Qel_dataHalvorn_Morvelle_RepA1",
                                "Qel_dataHalvorn_Morvelle_RepA2", "Qel_dataHalvorn_Morvelle_RepA3"};

std::vector<Case> every_set_and_plan() {
    std::vector<Case> cases;
    for (const char* set : pig_sets)
        for (int plan = 1; plan <= 5; ++plan) {
            Case c{set, plan, {}};
            // Plans 1 "Biphase (low CP)", 2 "Biphase standard", 4 "Single
            // High CP". Pig 52325 belongs to sample set #2.
            if (std::string(set) == "sample_data_set_1" && plan == 4) c.named = {"41226"};
            if (std::string(set) == "sample_data_set_2" && plan == 1) c.named = {"52325"};
            if (std::string(set) == "sample_data_set_2" && plan == 2) c.named = {"52298"};
            cases.push_back(c);
        }
    cases.push_back({"BroilerMale", 6, {}});
    cases.push_back({"BroilerFemale", 6, {}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BuiltInSetsAndPlans, EstimateAllFindsTheBestFit, ::testing::ValuesIn(every_set_and_plan()),
                         case_name);

}  // namespace
}  // namespace kv::fitting
