#pragma once
// One pig's daily feed-intake record, read from the pig data set: the
// identifier, age and intake columns of every row of the pig, keeping the
// rows whose intake is above 0 (an intake that does not read drops its row).
//
//   PigRecordRead r = read_pig_record(kv::read_data_set(Animal_fname, folder), "52100");
//   if (!r.record) show(r.refusal);
//
// The record is complete or absent: an age that is not a whole number, no
// row with a positive intake, more than 500 of them, or intakes whose sum
// is not finite give a refusal text and no record.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/data_sets.h"
#include "perturbation/series.h"

namespace kv::perturbation {

struct PigRecord {
    FixedSeries<int, series_capacity> oAge;  // age, days
    Series oDfi;                             // intake of the day, kg/day
    FixedSeries<std::string, series_capacity> oDfis;  // the intake as written
    int num_odfi = 0;
    int num_odfiMissing = 0;  // days of the age span without a record
    // The first day recorded twice, or the first age that goes back, in file
    // order, with what to change ("age 100 has two records (lines 101 and
    // 102): remove the second record of the day"); empty when the ages rise.
    // num_odfiMissing then counts no missing days.
    std::string order_fault;
};

struct PigRecordRead {
    std::optional<PigRecord> record;
    std::string refusal;  // why there is no record
    // How messages name the pig (kv::AnimalNames): its identifier, with the
    // invisible characters shown where another pig's looks the same.
    std::string name;
};

// text: the whole data set (header line first); encodings: the lines read
// in each encoding of a file that holds two (kv::read_data_set_text). Where
// the ages do not rise and the pig's rows lie on lines read in two
// encodings, order_fault says that instead (kv::two_encodings_reason): they
// may be two pigs, which sorting would merge.
PigRecordRead read_pig_record(std::string_view text, std::string_view sID, const LineEncodings& encodings = {});

// How the ages of a record follow one another in the file: the first fault
// found decides (a day recorded twice, or an age lower than the one before);
// either on lines read in two encodings is two_encodings.
enum class RecordOrder { rising, repeated_day, out_of_order, two_encodings };

// The order of every pig's record in a data set, read in one pass over the
// rows a record keeps (a whole-number age with an intake above 0), by
// identifier; a pig whose ages rise is not listed.
std::map<std::string, RecordOrder, std::less<>> record_orders(std::string_view text,
                                                              const LineEncodings& encodings = {});

// The "NA" cell of the pig list from the missing-days field of an animal
// list line and the order of the pig's record: the field as it stands when
// the ages rise; "repeated day" for a day recorded twice (or a negative
// count, which only more records than days give), "out of order" for rows
// whose ages go back, "two encodings" for either on lines read in two
// encodings: none has a true count. The hint goes with such a cell; empty
// for a count.
std::string missing_days_cell(std::string_view field, RecordOrder order = RecordOrder::rising);
std::string missing_days_hint(std::string_view cell);
inline constexpr const char* repeated_day_text = "repeated day";
inline constexpr const char* out_of_order_text = "out of order";
inline constexpr const char* two_encodings_text = "two encodings";
inline constexpr const char* repeated_day_hint =
    "This pig has more records than days: a day is recorded twice in the data file, so its days without a "
    "record cannot be counted. Choose the pig to see which day and lines.";
inline constexpr const char* out_of_order_hint =
    "The rows of this pig in the data file do not follow the order of its ages, so its days without a record "
    "cannot be counted. Choose the pig to see which lines; sort the rows by animal and age.";
inline constexpr const char* two_encodings_hint =
    "The rows of this pig repeat a day or do not follow the order of its ages, and they are on lines read in two "
    "encodings (the Windows code page and UTF-8): they may be two pigs whose identifiers only read alike, so its "
    "days without a record cannot be counted. Choose the pig to see which lines.";

}  // namespace kv::perturbation
