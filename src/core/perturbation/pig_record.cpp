#include "perturbation/pig_record.h"

#include <cmath>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/number_parse.h"
#include "growthfit/engine/animal_records.h"

namespace kv::perturbation {

PigRecordRead read_pig_record(std::string_view text, std::string_view sID) {
    PigRecordRead out;
    const std::string id(sID);
    PigRecord rec;
    int q = 0;
    double cumulative = 0;
    for (const auto& row : fitting::parse_data_records(text)) {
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
    }
    if (q == 0) {
        out.refusal = "Pig " + id + " has no day with a positive feed intake.";
        return out;
    }
    rec.num_odfi = q;
    rec.num_odfiMissing = rec.oAge[q] - rec.oAge[1] - q + 1;
    out.record = std::move(rec);
    return out;
}

}  // namespace kv::perturbation
