// What the window shows and saves for a fitted animal comes from the values
// its fit found, not from the rounded texts of the grid: under a two-phase
// plan a rounding can move the switch day and with it the residual sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/format.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/store.h"
#include "app/text_file.h"
#include "core/growthfit/engine/engine_test_util.h"
#include "growthfit/engine/fit_engine.h"
#include "growthfit/engine/fit_session.h"

namespace kv::fitting {
namespace {

std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t p; (p = line.find(';', start)) != std::string::npos; start = p + 1)
        f.push_back(line.substr(start, p - start));
    f.push_back(line.substr(start));
    return f;
}

double number(const std::string& field) {
    const std::size_t a = field.find_first_not_of(' ');
    return strtofloatSajat(field.substr(a == std::string::npos ? field.size() : a));
}

// The residual sum of the objective recomputed from the BW and CUM_FI
// columns of a simulated-values file, per animal.
std::map<std::string, double> rss_from_simulated_values(const std::string& text, const DataRows& data) {
    const std::vector<std::string> lines = split_lines(text);
    const std::vector<std::string> header = split_fields(lines.at(0));
    int bw = -1, cfi = -1;
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (header[c] == "\"BW\"") bw = static_cast<int>(c);
        if (header[c] == "\"CUM_FI\"") cfi = static_cast<int>(c);
    }
    EXPECT_GE(bw, 0);
    EXPECT_GE(cfi, 0);
    std::map<std::string, std::map<int, std::pair<double, double>>> days;  // id -> age -> BW, CUM_FI
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string> f = split_fields(lines[i]);
        const std::string id = f[0].substr(1, f[0].size() - 2);
        days[id][std::stoi(f[1])] = {number(f[static_cast<std::size_t>(bw)]),
                                     number(f[static_cast<std::size_t>(cfi)])};
    }
    std::map<std::string, double> rss;
    for (const auto& [id, series] : days) {
        const AnimalRecords rec = read_animal_records(data, id, Species::pig);
        const double w = static_cast<double>(rec.countFIm) / rec.countBWm;
        double s = 0;
        for (int i = 1; i <= rec.data_length; ++i) {
            const auto& [BW, FI] = series.at(rec.Agem[i]);
            if (rec.BWm[i] > 0) s += w * (rec.BWm[i] - BW) * (rec.BWm[i] - BW);
            if (rec.FIm[i] > 0) s += (rec.FIm[i] - FI) * (rec.FIm[i] - FI);
        }
        rss[id] = s;
    }
    return rss;
}

// RepA1 fitted by "Estimate all" under "Biphase standard (pig)" (finisher
// diet from 67 kg), once for the tests below.
class RepA1TwoPhase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new test::Folder;
        write_file_atomic(dir->path() / "feed.csv", resources::get("feed"));
        write_file_atomic(dir->path() / "feedsequenceplans.csv", resources::get("feedsequenceplans"));
        store = new Store;
        e = new FitEngine(*store, Species::pig, "Qel_dataHalvorn_Morvelle_RepA1", dir->path());
        e->import();
        e->readFeedSequenceFile();
        e->build_grid();
        e->LoadFromIni();
        e->FeedSequence = 2;
        summary = new SessionSummary(FitSession(*e, EstimateAllAnswer::Overwrite, 3).run());
    }
    static void TearDownTestSuite() {
        delete summary;
        delete e;
        delete store;
        delete dir;
    }
    static int row_of(const std::string& id) {
        for (int r = 1; r < e->ID_Grid.RowCount(); ++r)
            if (e->ID_Grid.cell(1, r) == id) return r;
        return 0;
    }
    static inline test::Folder* dir = nullptr;
    static inline Store* store = nullptr;
    static inline FitEngine* e = nullptr;
    static inline SessionSummary* summary = nullptr;
};

TEST_F(RepA1TwoPhase, RssBoxesSimulatedValuesAndGridAgreeForEveryFittedAnimal) {
    FitEngine& e = *RepA1TwoPhase::e;
    ASSERT_EQ(e.loadCombobox()[2], "Biphase standard (pig)");
    ASSERT_EQ(e.ID_Grid.RowCount(), 31);
    ASSERT_GE(e.ID_Grid.fitted_count(), 25);

    const auto file = dir->path() / "simulated.csv";
    e.Simulwrite(file);
    const std::map<std::string, double> saved = rss_from_simulated_values(test::read_bytes(file), *e.data_rows());

    for (int r = 1; r < e.ID_Grid.RowCount(); ++r) {
        if (!e.ID_Grid.fitted(r)) continue;
        const std::string& id = e.ID_Grid.cell(1, r);
        SCOPED_TRACE(id);
        const double F_min = e.ID_Grid.matrix(r, 6);
        // Selecting the animal simulates its fit: the same residual sum, bit for bit.
        e.select_row(r);
        EXPECT_EQ(e.ssFuncFIBw, F_min);
        EXPECT_EQ(number(e.EditFunctionValue), strtofloatSajat(format_float("%9.3f", F_min, '.')));
        // The sliders hold the fit, and simulating them gives the same sum.
        e.ButtonResetClick();
        e.TrackSim();
        EXPECT_EQ(e.ssFuncFIBw, F_min);
        // The file's values (4 decimals) give the grid's residual sum.
        EXPECT_NEAR(saved.at(id), F_min, 0.01);
    }
}

// A1-06: from meanPD about 175 upwards its protein deposition is limited by
// the diets' amino acids on every day, so Precocity and meanPD act on
// nothing there, and the residual sum is lowest on that plateau. The two
// fits and every restart after them end on it (meanPD 200 -> 200.000001):
// no fit. Further starts end lower on it too, so the animal is fitted from
// the points of the start grid off the plateau as well, and one of them ends off the
// plateau, with meanPD on its upper limit: that fit is kept, with its mark,
// and its end point is one where both parameters act.
TEST_F(RepA1TwoPhase, AnAnimalWhoseTwoFitsEndWhereTwoParametersActOnNothingIsFittedOffThatPlateau) {
    const int r = row_of("A1-06");
    ASSERT_GT(r, 0);
    const AnimalFitReport& a = summary->animals.at(static_cast<std::size_t>(r - 1));
    ASSERT_EQ(a.id, "A1-06");
    EXPECT_TRUE(a.success);
    EXPECT_TRUE(a.further_kept);
    EXPECT_EQ(a.restarts, 4);
    EXPECT_GT(a.further_fits, 3);  // more than a suspect animal's three: the start grid's too
    EXPECT_EQ(a.on_limit, "meanPD at its upper limit");
    EXPECT_EQ(summary->succeeded, 30);
    ASSERT_TRUE(e->ID_Grid.fitted(r));
    EXPECT_EQ(e->ID_Grid.limit_sides(r).side[2], 1);
    EXPECT_EQ(store->ParLimitT[r].side[2], 1);
    EXPECT_NE(std::find(e->Memo1.begin(), e->Memo1.end(),
                        ">>>>>> Precocity and meanPD are not determined by the records: every start point ends where "
                        "they have no effect (protein deposition is limited by amino acids on every day). Not "
                        "converged; the best of these fits is the last attempt:"),
              e->Memo1.end());
    EXPECT_NE(std::find(e->Memo1.begin(), e->Memo1.end(), ">>>>>> A further start gives the fit:"), e->Memo1.end());

    // Independently of the session: the kept point is one where Precocity
    // and meanPD act on the residual sum, and a plain fit from the start
    // grid point it came from reaches no lower sum.
    const GrowthRunner runner = e->make_runner();
    const AnimalRecords records = read_animal_records(*e->data_rows(), "A1-06", Species::pig);
    RunBuffer buffer(Species::pig);
    long evaluations = 0;
    const EndPointCheck check =
        check_end_point(runner, records, e->limits(), e->grid_values(r), buffer, evaluations);
    EXPECT_FALSE(check.degenerate()) << check.reason();
    const FitResult grid_fit = fit_animal(runner, records, "A1-06", {0, 0.005, 200, 20, 30, 25}, e->limits(), buffer, '.');
    ASSERT_TRUE(grid_fit.success);
    EXPECT_LE(e->ID_Grid.matrix(r, 6), grid_fit.F_min);
}

}  // namespace
}  // namespace kv::fitting
