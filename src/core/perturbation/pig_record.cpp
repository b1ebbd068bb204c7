/*
 * Turns the text of a data set into one pig's record or a refusal, and into a table of the pigs
 * whose ages do not rise. Both readers walk the parsed rows in file order and pass the age and
 * file line of each row they keep to the same order check, so one rule decides for both. Whether
 * the rows lie on lines of two encodings is asked only after that check has found a fault. The
 * last two functions turn the outcome into a list cell and its hint.
 */
#include "perturbation/pig_record.h"

#include <cmath>
#include <unordered_map>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/number_parse.h"
#include "growthfit/engine/animal_records.h"

namespace kv::perturbation {

namespace {

// Follows the ages of one record in file order and keeps the first fault:
// an age seen before (named with the line of its first record), else an age
// below the one before it.
class OrderCheck {
public:
    void add(int age, std::size_t line) {
        if (fault_ == RecordOrder::rising) {
            // The repeat is tested before the step back, because a repeated age is often lower as
            // well: ages 100, 101, 100 give repeated_day, not out_of_order.
            if (const auto seen = first_line_.find(age); seen != first_line_.end()) {
                fault_ = RecordOrder::repeated_day;
                text_ = "age " + std::to_string(age) + " has two records (lines " + std::to_string(seen->second) +
                        " and " + std::to_string(line) + "): remove the second record of the day";
            } else if (any_ && age < last_) {
                fault_ = RecordOrder::out_of_order;
                text_ = "age " + std::to_string(age) + " on line " + std::to_string(line) + " follows age " +
                        std::to_string(last_) + ": sort the rows by animal and age";
            }
        }
        // emplace leaves an existing entry alone, so an age stays tied to the line of its first
        // record.
        first_line_.emplace(age, line);
        last_ = age;
        any_ = true;
    }
    RecordOrder fault() const { return fault_; }
    const std::string& text() const { return text_; }

private:
    std::unordered_map<int, std::size_t> first_line_;
    int last_ = 0;
    bool any_ = false;
    RecordOrder fault_ = RecordOrder::rising;
    std::string text_;
};

// The intake of a row as a record takes it: 0 when it does not read.
double row_intake(std::string_view text, NumberStyle style) {
    // The 0 makes an unreadable intake fail the callers' "above 0" test, so it needs no case of
    // its own.
    double value = 0;
    return parse_data_number(text, style, value) ? value : 0;
}

}  // namespace

PigRecordRead read_pig_record(std::string_view text, std::string_view sID, const LineEncodings& encodings) {
    PigRecordRead out;
    const fitting::DataRows data = fitting::parse_data_records(text);
    // The pig as the window's list names it.
    const std::string id = data.names()(sID);
    out.name = id;
    PigRecord rec;
    int q = 0;
    double cumulative = 0;
    OrderCheck order;
    std::vector<std::size_t> lines;  // of every row of the pig, where the file holds two encodings
    for (std::size_t i = 0; i < data.size(); ++i) {
        const fitting::DataRecord row = data[i];
        if (row.id != sID) continue;
        // Collected before the intake test, so rows that the record drops still count when the
        // encodings are compared.
        if (!encodings.empty()) lines.push_back(data.file_line(i));
        int age = 0;
        // The age is checked before the intake, so a bad age refuses the pig even on a row whose
        // intake would have dropped it.
        if (!parse_whole_number(row.age, age)) {
            out.refusal =
                "Pig " + id + ": the age \"" + std::string(row.age) + "\" is not a whole number; the record was not read.";
            return out;
        }
        const double intake = row_intake(row.intake, data.number_styles().intake);
        // Written as a negation so that a NaN intake is dropped too.
        if (!(intake > 0)) continue;
        // Tested before q grows: 500 kept rows fill the series, and the next positive intake
        // refuses the pig.
        if (q == series_capacity) {
            out.refusal = "Pig " + id + " has more than 500 days with a positive feed intake; the record was not read.";
            return out;
        }
        // The running sum serves only as the overflow check and is not stored in the record.
        cumulative += intake;
        if (!std::isfinite(cumulative)) {
            out.refusal = "Pig " + id + ": the sum of its feed intakes is too large; the record was not read.";
            return out;
        }
        ++q;
        rec.oAge[q] = age;
        rec.oDfi[q] = intake;
        rec.oDfis[q] = row.intake;
        order.add(age, data.file_line(i));
    }
    if (q == 0) {
        out.refusal = "Pig " + id + " has no day with a positive feed intake.";
        return out;
    }
    rec.num_odfi = q;
    // Days in the age span minus rows kept: ages 100, 101, 104 give 104 - 100 - 3 + 1 = 2. A
    // repeated day can push it below 0: ages 100, 101, 101 give -1.
    rec.num_odfiMissing = rec.oAge[q] - rec.oAge[1] - q + 1;
    rec.order_fault = order.text();
    // A record whose ages rise keeps an empty order_fault even when its lines mix encodings.
    if (order.fault() != RecordOrder::rising)
        if (std::string two = two_encodings_reason(sID, lines, encodings); !two.empty()) rec.order_fault = std::move(two);
    out.record = std::move(rec);
    return out;
}

std::map<std::string, RecordOrder, std::less<>> record_orders(std::string_view text, const LineEncodings& encodings) {
    // The keys are views, so the text behind row.id must outlive both maps; the result takes
    // string copies.
    std::unordered_map<std::string_view, OrderCheck> checks;
    // The lines of every row of each pig, where the file holds two encodings.
    std::unordered_map<std::string_view, std::vector<std::size_t>> lines;
    const fitting::DataRows data = fitting::parse_data_records(text);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const fitting::DataRecord row = data[i];
        if (!encodings.empty()) lines[row.id].push_back(data.file_line(i));
        int age = 0;
        // A row with an unreadable age is skipped here rather than refusing the pig, so a pig that
        // read_pig_record turns away can still be listed.
        if (!parse_whole_number(row.age, age) || !(row_intake(row.intake, data.number_styles().intake) > 0)) continue;
        checks[row.id].add(age, data.file_line(i));
    }
    std::map<std::string, RecordOrder, std::less<>> out;
    for (const auto& [id, check] : checks) {
        if (check.fault() == RecordOrder::rising) continue;
        const bool two = !encodings.empty() && !two_encodings_reason(id, lines[id], encodings).empty();
        out.emplace(std::string(id), two ? RecordOrder::two_encodings : check.fault());
    }
    return out;
}

std::string missing_days_cell(std::string_view field, RecordOrder order) {
    if (order == RecordOrder::repeated_day) return repeated_day_text;
    if (order == RecordOrder::out_of_order) return out_of_order_text;
    if (order == RecordOrder::two_encodings) return two_encodings_text;
    int missing = 0;
    // Without a known fault, a negative count still reveals a repeat. A field that is not a whole
    // number is passed on unchanged.
    if (parse_whole_number(field, missing) && missing < 0) return repeated_day_text;
    return std::string(field);
}

std::string missing_days_hint(std::string_view cell) {
    if (cell == repeated_day_text) return repeated_day_hint;
    if (cell == out_of_order_text) return out_of_order_hint;
    if (cell == two_encodings_text) return two_encodings_hint;
    return {};
}

}  // namespace kv::perturbation
