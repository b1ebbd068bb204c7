#include "fattyacid/fatty_acid_file.h"

#include <gtest/gtest.h>

#include <limits>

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
            std::vector<std::string> lines{fatty_acid_file_header(m != nullptr)};
            for (auto& l : fatty_acid_file_lines("52220", *r, m, sep)) lines.push_back(l);
            const std::string text = join_lines_crlf(lines);
            EXPECT_EQ(kv::test::table_reading_problems(text, sep), std::vector<std::string>{})
                << "measured " << (m != nullptr) << " separator " << sep;
            EXPECT_EQ(lines.size(), 101u);
        }
}

}  // namespace
}  // namespace kv::fattyacid
