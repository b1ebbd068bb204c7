#include "fattyacid/fatty_acid_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/number_parse.h"
#include "app/text_file.h"
#include "core/app/table_reading.h"
#include "core/fattyacid/fa_fixture.h"

namespace kv::fattyacid {
namespace {

using namespace test;

// R, pandas and spreadsheets read every column as numbers, under both
// decimal separators and with the measured block; a value no number
// expresses (an undefined ratio, an overflow in the growth or fatty-acid
// columns) is an empty field, never "nan" or "inf".
TEST(FattyAcidFile, ReadsAsATableOfNumbersWithUndefinedValuesEmpty) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto r = run(feeds(), plans("1", "2", "1", "100"), table_inputs(finisher(), 10.2));  // switch on day 31
    r->gBW[2] = 0;  // no ratio for FCR and CUM_FCR
    r->Lip[3] = nan;
    r->FA_B[C160][40] = inf;
    r->FA_BODY[Other][41] = nan;
    r->FA_BODY[C182][42] = -inf;
    fitting::AnimalRecords measured;
    measured.FId[1] = 1.2, measured.FIm[1] = 1.2, measured.BWm[1] = 25.5;  // later days not weighed
    const fitting::AnimalRecords* const with_and_without[] = {nullptr, &measured};
    for (const fitting::AnimalRecords* m : with_and_without)
        for (char sep : {'.', ','}) {
            const std::string id = "Big \"Ed\"; 52220";
            std::vector<std::string> lines{fatty_acid_file_header(m != nullptr)};
            for (auto& l : fatty_acid_file_lines(id, *r, m, sep)) lines.push_back(l);
            const std::string text = join_lines_crlf(lines);
            EXPECT_EQ(kv::test::table_reading_problems(text, sep), std::vector<std::string>{})
                << "measured " << (m != nullptr) << " separator " << sep;
            EXPECT_EQ(lines.size(), 101u);
            for (std::size_t l = 1; l < lines.size(); ++l) EXPECT_EQ(kv::test::table_fields(lines[l])[0], id);
        }
}

// The shares of the body fatty acids (fractions of 1, some below 0.01) keep
// five significant digits, as the large values do.
TEST(FattyAcidFile, SharesKeepTheirDigits) {
    auto r = run(feeds(), plans("1", "2", "1", "100"), table_inputs(finisher(), 10.2));
    const auto names = kv::test::table_fields(fatty_acid_file_header(false));
    const auto lines = fatty_acid_file_lines("x", *r, nullptr, '.');
    int small = 0;
    for (int k = 0; k < static_cast<int>(r->FA_BODY.size()); ++k) {
        const std::string name = fatty_acid_column_names()[r->FA_B.size() + static_cast<std::size_t>(k)];
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        for (int d = 31; d <= r->simlength; d += 10) {
            const double want = r->FA_BODY[static_cast<std::size_t>(k)][d];
            const double got =
                strtofloatSajat(kv::test::table_fields(lines[static_cast<std::size_t>(d - 1)])[at - names.begin()]);
            EXPECT_NEAR(got, want, 0.5e-4 * std::fabs(want)) << name << " day " << d;
            small += want > 0 && want < 0.01;
        }
    }
    EXPECT_GT(small, 0);  // the case in point: shares below 1 %
}

}  // namespace
}  // namespace kv::fattyacid
