#pragma once
// The animals of a data set as the fitting windows see them: list building
// (which animals have complete records) and record reading (the records of
// one animal, as the objective and the model use them).
//
//   std::string text = kv::read_data_set(Animal_fname, folder);
//   std::vector<DataRecord> data = parse_data_records(text);     // once
//   AnimalListing listing = list_animals(data);                  // grid rows
//   AnimalRecords rec = read_animal_records(data, "1022", Species::pig);
//
// A record is one data line after the header: identifier, age, intake of
// the day, an ignored column and the body weight (the rest of the line after
// the fourth ";"). An animal is a run of consecutive records with the same
// identifier; an identifier that comes back later starts another animal.
// Broiler files hold grams: record reading converts weights and intakes to
// kilograms.
#include <string>
#include <string_view>
#include <vector>

#include "app/one_based.h"
#include "growthfit/engine/species.h"

namespace kv::fitting {

// The model's day series hold 500 days and a run writes the day after its
// last one, so an animal can have at most 499 records.
inline constexpr int max_record_days = 499;
// The fitted-parameter tables have 1000 rows, row 1 being the first animal
// after the title row: at most 999 animals can be listed.
inline constexpr int max_listed_animals = 999;

struct DataRecord {
    std::string id, age, intake, weight;
};

// Cuts every line after the first (the header) into its fields.
std::vector<DataRecord> parse_data_records(std::string_view text);

struct AnimalListing {
    std::vector<std::string> ids;  // the kept animals in data-set order
    std::vector<std::string> log;  // "<id> discarded - ..." lines
    // The animals left out, by reason.
    int missing_data = 0;
    int too_many_days = 0;
    int too_many_animals = 0;
    int left_out() const { return missing_data + too_many_days + too_many_animals; }
    // The animals of the data set (with an identifier), listed or not.
    int animals() const { return static_cast<int>(ids.size()) + left_out(); }
};

// Why the listing left animals out, for the window's status line: "116
// animals in the data file, 4 left out (4 with missing or unreadable days)";
// empty when it left none out.
std::string left_out_note(const AnimalListing& listing);
// The notice shown once when the listing had to cut the data set (animals
// beyond the 999th, animals of more than 499 days), naming the data file;
// empty when it did not.
std::string listing_cut_message(const AnimalListing& listing, std::string_view data_file);

// Keeps the animals whose every record has an integer age, a readable
// non-zero intake and an age one day after the previous record's. Others
// are logged as "<id> discarded - missing data"; animals beyond the 999th
// as "<id> discarded - more than 999 animals"; animals with more than 499
// records as "<id> discarded - more than 499 days". Records with an empty
// identifier belong to no animal.
AnimalListing list_animals(const std::vector<DataRecord>& data);

// The record arrays of one animal, record d (1-based) in file order.
struct AnimalRecords {
    OneBased<int, 500> Agem, Agemm;      // age, days
    OneBased<double, 500> BWm, BWmm;     // body weight, kg; 0 when not weighed
    OneBased<double, 500> FId;           // intake of the day, kg; 0 when unreadable
    OneBased<double, 500> FIm;           // cumulative intake, kg; 0 when unreadable
    int countBWm = 0;                    // records with a weight
    int countFIm = 0;                    // records with a readable intake
    int data_length = 0;                 // pig_data_length / broiler_data_length
    double BW_init = 0;                  // BWmm[1]
    int Age_init = 0;                    // Agemm[1]
    int duration = 0;                    // Agemm[last] - Agemm[1] + 1; 0 without records
    double BW_final = 0;
};

// Reads every record with identifier sID (all runs of it). An identifier
// that is not found gives no records (data_length 0, duration 0). A weight
// that is empty or unreadable is 0 and not counted; an intake that is
// unreadable is 0 for that day and not counted, and the cumulative intake
// of later records goes on from the intakes read. An age that does not
// convert throws kv::ConversionError; more than 499 records throw
// kv::RangeError.
AnimalRecords read_animal_records(const std::vector<DataRecord>& data, std::string_view sID, Species species);

}  // namespace kv::fitting
