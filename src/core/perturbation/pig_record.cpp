#include "perturbation/pig_record.h"

#include <cmath>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/number_parse.h"
#include "growthfit/engine/animal_records.h"

namespace kv::perturbation {

namespace {

std::string order_fault(const FixedSeries<int, series_capacity>& age,
                        const FixedSeries<std::size_t, series_capacity>& line, int n) {
    for (int i = 2; i <= n; ++i) {
        for (int j = 1; j < i; ++j)
            if (age[j] == age[i])
                return "age " + std::to_string(age[i]) + " has two records (lines " + std::to_string(line[j]) +
                       " and " + std::to_string(line[i]) + "): remove the second record of the day";
        if (age[i] < age[i - 1])
            return "age " + std::to_string(age[i]) + " on line " + std::to_string(line[i]) + " follows age " +
                   std::to_string(age[i - 1]) + ": sort the rows by animal and age";
    }
    return {};
}

}  // namespace

PigRecordRead read_pig_record(std::string_view text, std::string_view sID) {
    PigRecordRead out;
    const std::string id(sID);
    PigRecord rec;
    int q = 0;
    double cumulative = 0;
    const fitting::DataRows data = fitting::parse_data_records(text);
    FixedSeries<std::size_t, series_capacity> line;  // the file line of each kept record
    for (std::size_t i = 0; i < data.size(); ++i) {
        const fitting::DataRecord row = data[i];
        if (row.id != sID) continue;
        int age = 0;
        if (!parse_whole_number(row.age, age)) {
            out.refusal =
                "Pig " + id + ": the age \"" + std::string(row.age) + "\" is not a whole number; the record was not read.";
            return out;
        }
        double intake = 0;
        try {
            intake = strtofloatSajat(row.intake);
        } catch (const ConversionError&) {
            intake = 0;
        }
        if (!(intake > 0)) continue;
        if (q == series_capacity) {
            out.refusal = "Pig " + id + " has more than 500 days with a positive feed intake; the record was not read.";
            return out;
        }
        cumulative += intake;
        if (!std::isfinite(cumulative)) {
            out.refusal = "Pig " + id + ": the sum of its feed intakes is too large; the record was not read.";
            return out;
        }
        ++q;
        rec.oAge[q] = age;
        rec.oDfi[q] = intake;
        rec.oDfis[q] = row.intake;
        line[q] = data.file_line(i);
    }
    if (q == 0) {
        out.refusal = "Pig " + id + " has no day with a positive feed intake.";
        return out;
    }
    rec.num_odfi = q;
    rec.num_odfiMissing = rec.oAge[q] - rec.oAge[1] - q + 1;
    rec.order_fault = order_fault(rec.oAge, line, q);
    out.record = std::move(rec);
    return out;
}

std::string missing_days_cell(std::string_view field) {
    int missing = 0;
    if (parse_whole_number(field, missing) && missing < 0) return "repeated day";
    return std::string(field);
}

}  // namespace kv::perturbation
