// The analysis of one pig step by step: reading, refusals, and a whole
// built-in data set.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/store.h"
#include "core/app/temp_folder.h"
#include "perturbation/perturbation_analysis.h"
#include "perturbation/pig_record.h"

using namespace kv::perturbation;
using Stage = PerturbationAnalysis::Stage;

namespace {

// Intake of a growing pig on day `age`, with a dip from day 70 to 76.
double intake(int age) {
    const double base = 1.0 + 0.02 * (age - 50);
    return (age >= 70 && age <= 76) ? 0.5 * base : base;
}

// A data file of pigs that each show one case (CRLF line ends).
std::string fixture() {
    std::ostringstream f;
    f << "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";
    auto row = [&](const std::string& id, const std::string& age, const std::string& fi) {
        f << id << ";" << age << ";" << fi << ";NA;\r\n";
    };
    auto days = [&](const std::string& id, int from, int to) {
        for (int a = from; a <= to; ++a) row(id, std::to_string(a), std::to_string(intake(a)));
    };
    days("good", 50, 59);
    row("good", "60", "0");   // no intake: a missing day
    row("other", "60", "1.5");  // another pig's row in between
    days("good", 61, 109);
    days("bad", 1, 30);
    row("bad", "x31", "1.0");
    row("none", "1", "0");
    row("none", "2", "NA");
    days("long", 1, 501);
    row("huge", "1", "1e308");
    row("huge", "2", "1e308");
    days("dup", 1, 30);
    days("dup", 30, 40);
    days("back", 10, 30);
    days("back", 20, 25);
    days("few", 50, 64);
    days("gone", 1, 2);
    days("gone", 10, 11);
    days("wide", 1, 200);
    days("wide", 350, 549);
    return f.str();
}

struct PigAnalysis : ::testing::Test {
    kv::test::TempFolder folder;
    std::vector<std::string> messages;
    std::unique_ptr<PerturbationAnalysis> a;

    void SetUp() override {
        std::ofstream(folder.path() / "pigs.csv", std::ios::binary) << fixture();
        a = std::make_unique<PerturbationAnalysis>("pigs.csv", folder.path(),
                                                   [this](const std::string& m) { messages.push_back(m); });
    }
    std::string last_message() const { return messages.empty() ? "" : messages.back(); }
};

bool finite(const Points& p) {
    for (const XY& q : p)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    return true;
}

}  // namespace

TEST_F(PigAnalysis, RecordOfOnePigWithItsMissingDays) {
    ASSERT_TRUE(a->rfi_jrp_by_id("good"));
    EXPECT_EQ(a->selectedID, "good");
    EXPECT_EQ(a->num_odfi, 59);
    EXPECT_EQ(a->num_odfiMissing, 1);
    EXPECT_EQ(a->oAge[11], 61);
    EXPECT_EQ(a->oDfis[1], std::to_string(intake(50)));
    EXPECT_NEAR(a->cfi[59], a->cfi[58] + intake(109), 1e-12);
    EXPECT_EQ(a->measuredDfi().size(), 59u);
    const auto rows = a->dataRows();
    EXPECT_EQ(rows[10], (std::array<std::string, 5>{"11", "good", "61", std::to_string(intake(61)),
                                                    kv::format_float("%8.4f", a->cfi[11])}));

    ASSERT_TRUE(a->MissingDataSubstituion());
    EXPECT_EQ(a->num_dfiEstimated, 1);
    EXPECT_EQ(a->num_dfiMDS, 60);
    EXPECT_EQ(a->num_dfiM, 59);
    EXPECT_EQ(a->Age[11], 60);  // the working series is the filled one now
    EXPECT_EQ(a->AgeM[60], 109);
    // A second run finds no gap, changes nothing and keeps the count.
    const Series before = a->cfi;
    ASSERT_TRUE(a->MissingDataSubstituion());
    EXPECT_EQ(a->cfi, before);
    EXPECT_EQ(a->num_dfiEstimated, 1);
    EXPECT_EQ(a->runs().missing, 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PigAnalysis, RefusedRecordsLeaveThePreviousPigWhole) {
    ASSERT_TRUE(a->rfi_jrp_by_id("good") && a->MissingDataSubstituion());
    const Series AgeM = a->AgeM, cfi = a->cfi;
    struct Case {
        const char* id;
        const char* reason;
    };
    const Case cases[] = {
        {"bad", "the age \"x31\" is not a whole number"},
        {"none", "no day with a positive feed intake"},
        {"long", "more than 500 days"},
        {"nobody", "no day with a positive feed intake"},
        {"huge", "too large"},  // the cumulative intake would not be finite
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(a->rfi_jrp_by_id(c.id));
        EXPECT_NE(last_message().find(c.reason), std::string::npos) << last_message();
        EXPECT_EQ(a->selectedID, "good");
        EXPECT_EQ(a->num_odfi, 59);
        EXPECT_EQ(a->cfi, cfi);
        EXPECT_EQ(a->AgeM, AgeM);
        EXPECT_EQ(a->stage(), Stage::missing);
    }
    // A data set that cannot be read throws and changes nothing.
    PerturbationAnalysis missing("no such file.csv", folder.path());
    EXPECT_THROW(missing.rfi_jrp_by_id("good"), kv::FileError);
    EXPECT_EQ(missing.stage(), Stage::none);
}

TEST_F(PigAnalysis, PigsThatCannotBeAnalysedAreRefusedWithTheirReason) {
    ASSERT_TRUE(a->rfi_jrp_by_id("good") && a->MissingDataSubstituion() && a->TTCtypeProc());
    const std::string form = a->FuncType;
    const Series AgeM = a->AgeM;
    struct Case {
        const char* id;
        const char* reason;
    };
    const Case cases[] = {
        {"dup", "more than one record at age 30"},
        {"back", "go backwards at age 20"},
        {"gone", "No stretch of the record"},
        {"wide", "more than 500 days once its missing days are filled"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(a->rfi_jrp_by_id(c.id));
        const Series Age = a->Age;
        const int n = a->num_dfi;
        EXPECT_FALSE(a->MissingDataSubstituion());
        EXPECT_NE(last_message().find(c.reason), std::string::npos) << last_message();
        EXPECT_EQ(a->Age, Age);
        EXPECT_EQ(a->num_dfi, n);
        EXPECT_EQ(a->AgeM, AgeM);
        EXPECT_EQ(a->stage(), Stage::data);
        // The later steps do not run on another pig's series.
        EXPECT_THROW(a->TTCtypeProc(), kv::Error);
    }
    ASSERT_TRUE(a->rfi_jrp_by_id("few") && a->MissingDataSubstituion());
    EXPECT_FALSE(a->TTCtypeProc());
    EXPECT_NE(last_message().find("fewer than 20 days"), std::string::npos);
    EXPECT_EQ(a->FuncType, form);
    EXPECT_THROW(a->TTCFiltration(), kv::Error);
}

// A record whose ages repeat or go back has no true count of missing days
// (a repeated day gives -1): the "Data" tab and the refusal of the
// "Missing" tab say which day and lines, and what to change.
TEST_F(PigAnalysis, ARepeatedDayIsToldWithItsLinesAndWhatToChange) {
    ASSERT_TRUE(a->rfi_jrp_by_id("dup"));
    EXPECT_EQ(a->num_odfiMissing, -1);
    const std::string fault = "age 30 has two records (lines 628 and 629): remove the second record of the day";
    EXPECT_EQ(a->missing_days_text(), "not counted: " + fault);
    EXPECT_FALSE(a->MissingDataSubstituion());
    EXPECT_NE(last_message().find("more than one record at age 30; the pig cannot be analysed. In the data file, " +
                                  fault + "."),
              std::string::npos)
        << last_message();
    ASSERT_TRUE(a->rfi_jrp_by_id("good"));
    EXPECT_EQ(a->missing_days_text(), "1");

    const std::string header = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    struct Case {
        const char* rows;
        const char* fault;
    };
    const Case cases[] = {
        {"P;5;1;;\nP;6;1;;\nP;8;1;;\n", ""},
        {"P;5;1;;\nP;3;1;;\nP;4;1;;\n", "age 3 on line 3 follows age 5: sort the rows by animal and age"},
        {"P;5;1;;\nQ;5;1;;\nP;6;0;;\nP;5;1;;\n",  // the day of intake 0 is no record
         "age 5 has two records (lines 2 and 5): remove the second record of the day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const PigRecordRead r = read_pig_record(header + c.rows, "P");
        ASSERT_TRUE(r.record);
        EXPECT_EQ(r.record->order_fault, c.fault);
    }
}

// A pig whose identifier looks like another's is named, in what the reader
// says of its record, as the pig list names it; a pig like no other as it
// stands.
TEST(PigRecordRead, ARefusalNamesAPigThatLooksLikeAnotherAsTheListDoes) {
    const std::string header = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\n";
    const std::string nbsp = "P\xC2\xA0" "1";
    const PigRecordRead alike = read_pig_record(header + "P 1;5;1;;\n" + nbsp + ";5;0;;\n", nbsp);
    EXPECT_FALSE(alike.record);
    EXPECT_EQ(alike.refusal, "Pig P<U+00A0>1 has no day with a positive feed intake.");
    const PigRecordRead alone = read_pig_record(header + "P 2;5;1;;\n" + nbsp + ";5;x;;\n", nbsp);
    EXPECT_EQ(alone.refusal, "Pig " + nbsp + " has no day with a positive feed intake.");
}

TEST_F(PigAnalysis, AllStepsOfAPigWithAPerturbation) {
    ASSERT_TRUE(a->rfi_jrp_by_id("good") && a->MissingDataSubstituion() && a->TTCtypeProc() && a->TTCFiltration() &&
                a->FinalTTCtypeProc() && a->FinalTTCFiltration() && a->PerturbationsProc());
    const auto rows = a->perturbationRows();
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "P1");
    const int k = a->ResponsProc();
    ASSERT_GE(k, 1);
    const Perturbation& p = a->param_2_pert[static_cast<std::size_t>(k) - 1];
    // The dip of days 70..76 is found.
    EXPECT_LT(p.start.age, 72);
    EXPECT_GT(p.end.age, 74);
    EXPECT_LE(p.lowest.dev, -5);
    EXPECT_TRUE(a->responseCells(k)[0].empty());
    ASSERT_TRUE(a->ResponseCalculation(k));
    EXPECT_FALSE(a->responseCells(k)[0].empty());
    const auto chart = a->responseChart();
    // "DFI% Left" is in per cent, as the resistance curve is: the intake
    // left and the drop during the perturbation make 100 %.
    double drop = 0;
    for (const XY& q : chart.resistance) drop = std::min(drop, q.y);
    ASSERT_LT(drop, 0);
    EXPECT_EQ(a->responseCells(k)[0], kv::format_float("%.2f", 100 + drop));
    EXPECT_EQ(chart.cfiSim.size(), static_cast<std::size_t>(a->num_dfiM));
    EXPECT_EQ(chart.dfiSim.size() + 1, chart.cfiSim.size());
    EXPECT_TRUE(messages.empty());

    // Fits that stop at the iteration limit: each QLM step says so, a
    // response shows its last values and says that it did not converge.
    a->fit_context().max_iterations = 1;
    ASSERT_TRUE(a->ResponseCalculation(k));
    EXPECT_NE(last_message().find("did not converge"), std::string::npos);
    EXPECT_FALSE(a->responseCells(k)[3].empty());
    ASSERT_EQ(a->FuncType, "QLM");
    messages.clear();
    ASSERT_TRUE(a->TTCtypeProc() && a->TTCFiltration());
    EXPECT_EQ(messages, std::vector<std::string>(a->filtration1.steps.size(), msg_qlm_fit_failed));
    a->fit_context().max_iterations = fit_max_iterations;

    // Going back to a step drops what came after it.
    ASSERT_TRUE(a->TTCtypeProc());
    EXPECT_THROW(a->PerturbationsProc(), kv::Error);
}

// Every pig of a built-in set is analysed or refused with a message, and
// every value that the window would list or draw is finite.
TEST(PerturbationAnalysisOnADataSet, EveryPigOfSampleDataSet2) {
    kv::Store store;
    kv::choose_builtin_data_set(store, "sample_data_set_2");
    ASSERT_EQ(store.ID_List.count(), 119);
    std::vector<std::string> messages;
    PerturbationAnalysis a("sample_data_set_2", {}, [&](const std::string& m) { messages.push_back(m); }, ',');
    int analysed = 0, responses = 0;
    for (const auto& line : store.ID_List.lines()) {
        const std::string id = line.substr(0, line.find(';'));
        messages.clear();
        bool ok = false;
        ASSERT_NO_THROW(ok = a.rfi_jrp_by_id(id) && a.MissingDataSubstituion() && a.TTCtypeProc() &&
                             a.TTCFiltration() && a.FinalTTCtypeProc() && a.FinalTTCFiltration() &&
                             a.PerturbationsProc())
            << id;
        if (!ok) {
            EXPECT_FALSE(messages.empty()) << id;
            continue;
        }
        ++analysed;
        for (int run : {1, 2}) {
            for (const auto& s : a.filtration(run).steps) {
                for (int r = 1; r <= 11; ++r) EXPECT_TRUE(std::isfinite(s.column[r])) << id;
                const auto c = a.stepChart(run, s.step);
                EXPECT_TRUE(finite(c.ttcCfi) && finite(c.ttcDfi) && finite(c.remainingCfi)) << id;
            }
        }
        EXPECT_TRUE(finite(a.deviationChart().smoothed)) << id;
        for (const auto& row : a.perturbationRows())
            for (const auto& cell : row) EXPECT_EQ(cell.find("n"), std::string::npos) << id << " " << cell;
        int k = 0;
        ASSERT_NO_THROW(k = a.ResponsProc()) << id;
        if (k == 0) {
            EXPECT_EQ(messages.back(), msg_no_perturbation);
            continue;
        }
        ASSERT_NO_THROW(a.ResponseCalculation(k)) << id;
        ++responses;
        const auto c = a.responseChart();
        EXPECT_TRUE(finite(c.cfiSim) && finite(c.dfiSim) && finite(c.resilience) && finite(c.resistance)) << id;
        for (const auto& cell : a.responseCells(k)) {
            EXPECT_NE(cell.find(','), std::string::npos) << id << " " << cell;
            EXPECT_EQ(cell.find("n"), std::string::npos) << id << " " << cell;
        }
    }
    EXPECT_GT(analysed, 100);
    EXPECT_GT(responses, 50);
}

// Every response of every pig of the built-in pig data sets, each of its
// perturbations in turn: a fit whose values lie where no response can (an
// end before the start or outside the record, an intake left below 0 % or
// above 200 %) is told as not converged with what is wrong; values within
// range are told only when the minimiser failed.
class BuiltInPigResponses : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltInPigResponses, OutsideAnyPossibleRangeIsToldAsNotConverged) {
    kv::Store store;
    kv::choose_builtin_data_set(store, GetParam());
    std::vector<std::string> messages;
    PerturbationAnalysis a(GetParam(), {}, [&](const std::string& m) { messages.push_back(m); });
    int rows = 0;
    for (const auto& line : store.ID_List.lines()) {
        const std::string id = line.substr(0, line.find(';'));
        if (!(a.rfi_jrp_by_id(id) && a.MissingDataSubstituion() && a.TTCtypeProc() && a.TTCFiltration() &&
              a.FinalTTCtypeProc() && a.FinalTTCFiltration() && a.PerturbationsProc()))
            continue;
        for (int k = 1; k <= a.param_2_pert_size; ++k) {
            SCOPED_TRACE(id + " P" + std::to_string(k));
            messages.clear();
            ASSERT_TRUE(a.ResponseCalculation(k));
            ++rows;
            const ResponseParams& f = a.response.fitted;
            const double first = a.AgeM[1], last = a.AgeM[a.num_dfiM];
            const bool possible = f.tbeg1 <= f.tstop1 && f.tbeg1 >= first && f.tstop1 <= last && f.p1 >= 0 && f.p1 <= 2;
            if (possible) {
                EXPECT_EQ(a.response.converged(), !a.response.fit_failed);
                EXPECT_EQ(messages.size(), a.response.fit_failed ? 1u : 0u);
                continue;
            }
            EXPECT_FALSE(a.response.converged());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind("The fit of the response model did not converge: it ended outside any possible "
                                        "range for perturbation P" + std::to_string(k) + " (", 0), 0u)
                << messages[0];
            if (f.tstop1 < f.tbeg1) EXPECT_NE(messages[0].find("lies before its start"), std::string::npos) << messages[0];
            if (f.p1 < 0) EXPECT_NE(messages[0].find("below 0 %"), std::string::npos) << messages[0];
            // The values reached are still listed.
            EXPECT_EQ(a.responseCells(k)[3], kv::format_float("%.2f", f.tstop1));
        }
    }
    EXPECT_GT(rows, 10);
}

INSTANTIATE_TEST_SUITE_P(DataSets, BuiltInPigResponses,
                         ::testing::Values("sample_data_set_1", "sample_data_set_2", "Qel_dataHalvorn_Morvelle_RepA1",
                                           "Qel_dataHalvorn_Morvelle_RepA2", "Qel_dataHalvorn_Morvelle_RepA3"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// The response of pig A3-02 of RepA #3: the fit ends 38 days before the
// perturbation starts and before the record, with an intake left far below
// 0 %.
TEST(PigResponse, A3_02EndsBeforeItsStartAndIsToldSo) {
    std::vector<std::string> messages;
    PerturbationAnalysis a("Qel_dataHalvorn_Morvelle_RepA3", {}, [&](const std::string& m) { messages.push_back(m); });
    ASSERT_TRUE(a.rfi_jrp_by_id("A3-02") && a.MissingDataSubstituion() && a.TTCtypeProc() && a.TTCFiltration() &&
                a.FinalTTCtypeProc() && a.FinalTTCFiltration() && a.PerturbationsProc());
    ASSERT_EQ(a.param_2_pert_size, 1);
    ASSERT_EQ(a.ResponsProc(), 1);
    ASSERT_TRUE(a.ResponseCalculation(1));
    EXPECT_EQ(a.responseCells(1), (std::array<std::string, 4>{"-3035.16", "-1.8148", "72.29", "34.10"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "The fit of the response model did not converge: it ended outside any possible range for perturbation "
              "P1 (its end (34.10) lies before its start (72.29); its end (34.10) lies outside the record (ages 72.00 "
              "to 149.00); the intake left during it (-3035.16 %) lies below 0 %). The values shown are those it "
              "reached.");
}
