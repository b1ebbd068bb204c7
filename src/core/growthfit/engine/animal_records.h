#pragma once
// The animals of a data set as the fitting windows see them: list building
// (which animals have complete records) and record reading (the records of
// one animal, as the objective and the model use them).
//
//   DataRows data(kv::read_data_set_text(Animal_fname, folder)); // once per listing
//   AnimalListing listing = list_animals(data);                  // grid rows
//   AnimalRecords rec = read_animal_records(data, "1022", Species::pig);
//
// A record is one data line after the header: identifier, age, intake of
// the day, WEIGHT_NA and WEIGHT (the body weight: WEIGHT, or WEIGHT_NA where
// WEIGHT is empty, kv::row_weight), found where the header places them
// (kv::data_layout); other fields are not read. An animal is a run of
// consecutive records with the same identifier; an animal whose rows do
// not follow each other is not listed.
// Broiler files hold grams: record reading converts weights and intakes to
// kilograms.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_sets.h"
#include "app/one_based.h"
#include "growthfit/engine/species.h"

namespace kv::fitting {

// The model's day series hold 500 days and a run writes the day after its
// last one, so an animal can have at most 499 records.
inline constexpr int max_record_days = 499;
// The fitted-parameter tables have 1000 rows, row 1 being the first animal
// after the title row: at most 999 animals can be listed.
inline constexpr int max_listed_animals = 999;

// One record cut into its columns (kv::cut_data_row): views into the data
// set's text.
using DataRecord = DataFields;

// A data set parsed once: it keeps the text and where each record lies,
// and cuts a record into its columns when asked. Line 1 is the header, which
// places the columns (kv::data_layout), unless it reads as a record;
// comment lines (kv::is_comment_line), before it or among the records, are
// passed over: a comment among an animal's records does not end its run. The
// runs of consecutive records with the same identifier are known, so the
// records of one animal are found without going through the whole data
// set. Memory: the text, 16 bytes per line and 32 per run, and a copy of the
// few lines whose fields hold doubled quotes. Copies share the text.
class DataRows {
public:
    DataRows() = default;
    // Throws kv::FileError when the header cannot be placed.
    explicit DataRows(std::string text);
    // The same, knowing the lines read in each encoding of a file that holds
    // two (read_data_set_text), so that the listing can tell rows of one
    // identifier read in two encodings.
    explicit DataRows(DataFileText file);

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    DataRecord operator[](std::size_t i) const;
    // The line in the text of record i (line 1 is the header, when there is one).
    // Comment lines count too.
    std::size_t file_line(std::size_t i) const;
    // How the file writes the numbers of each column (kv::column_styles_of):
    // read the intake of a record with kv::parse_data_number in the style of
    // its column, and the weights with kv::row_weight in these styles.
    const ColumnStyles& number_styles() const { return styles_; }
    // How windows and notices name the animals of the data set
    // (kv::AnimalNames), from the identifiers of every run.
    const AnimalNames& names() const { return names_; }

    // The records in file order: for (DataRecord r : data) ...
    class const_iterator {
    public:
        using value_type = DataRecord;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const DataRows* rows, std::size_t i) : rows_(rows), i_(i) {}
        DataRecord operator*() const { return (*rows_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const DataRows* rows_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, rows_.size()}; }

    // A run: `count` consecutive records from record `first` (0-based) with
    // the identifier `id`.
    struct Run {
        std::string_view id;
        std::size_t first = 0, count = 0;
    };
    const std::vector<Run>& runs() const { return runs_; }
    std::string_view id_of(const Run& run) const { return run.id; }
    // The lines read in each encoding (none for a text given alone).
    const LineEncodings& line_encodings() const { return encodings_; }

private:
    // A record whose fields held doubled quotes, cut once: its fields are
    // views into the text or into `unquoted`.
    struct Cut {
        std::string unquoted;
        DataRecord fields;
    };
    struct Text {
        std::string text;
        std::deque<Cut> cut;            // in record order
        std::vector<std::size_t> rows;  // the record of each cut
    };
    std::shared_ptr<const Text> text_;
    std::vector<std::string_view> rows_;
    std::vector<Run> runs_;
    DataColumns columns_;
    bool header_ = true;
    std::size_t comments_ = 0;  // comment lines before the header
    // For each comment line among the records, the record after it.
    std::vector<std::size_t> comment_rows_;
    ColumnStyles styles_;
    AnimalNames names_;
    LineEncodings encodings_;
};

// The data set of a text (copied).
DataRows parse_data_records(std::string_view text);

// An animal that the listing left out, and why: "line 214: the feed intake
// 'NA' is not a number", "line 90: age 82 follows age 80, a day is missing",
// "more than 499 days of records", ...
struct LeftOutAnimal {
    std::string id, reason;
    bool beyond_listing = false;  // left out as the list was full (max_listed_animals)
};

struct AnimalListing {
    std::vector<std::string> ids;  // the kept animals in data-set order
    std::vector<std::string> log;  // "<id> discarded - ..." lines
    std::vector<LeftOutAnimal> left_out_animals;  // in data-set order
    // Kept animals that have no body weight above 0 on any record, so that
    // a fit compares their feed intake alone, and why ("no row has a body
    // weight", or the first weight that did not read), in data-set order.
    std::vector<LeftOutAnimal> without_weight;
    // The animals left out, by reason.
    int missing_data = 0;
    int too_many_days = 0;
    int too_many_animals = 0;
    int left_out() const { return missing_data + too_many_days + too_many_animals; }
    // The animals of the data set (with an identifier), listed or not.
    int animals() const { return static_cast<int>(ids.size()) + left_out(); }
    // How the notes below name the animals (DataRows::names).
    AnimalNames names;
};

// Why the listing left animals out, for the window's status line: "116
// animals in the data file, 4 left out (4 with days missing, repeated, out of
// order or unreadable): 1022 (line 214: the feed intake 'NA' is not a
// number), ... and 1 more, all named in the notices of the main window",
// naming the first `named` animals left out for their records; those beyond
// the first 999 are only counted. Empty when it left none out.
std::string left_out_note(const AnimalListing& listing, std::size_t named = 3);
// One notice per animal left out for its records, for the notice area of the
// main window: "<data file>: animal 1022 is left out of the parameter
// estimation: line 214: the feed intake 'NA' is not a number"; the animals
// beyond the first 999, however many, in one notice that counts them and
// names the first and the last, where the first of them stands.
std::vector<std::string> left_out_notices(const AnimalListing& listing, std::string_view data_file);
// The status line and the notices of a listing: what left_out_note and
// left_out_notices say, followed by the animals that are fitted on their
// feed intake alone for want of a readable body weight ("30 animals in the
// data file, 30 without a readable body weight (fitted on feed intake
// alone): P1 (no row has a body weight in WEIGHT or WEIGHT_NA), ...";
// "<data file>: animal P1 has no readable body weight and is fitted on its
// feed intake alone: line 12: the body weight 'abc' is not a number").
std::string listing_note(const AnimalListing& listing, std::size_t named = 3);
std::vector<std::string> listing_notices(const AnimalListing& listing, std::string_view data_file);
// The notice shown once when the listing had to cut the data set (animals
// beyond the 999th, animals of more than 499 days), naming the data file;
// empty when it did not.
std::string listing_cut_message(const AnimalListing& listing, std::string_view data_file);

// Keeps the animals whose every record has an integer age, a readable
// non-zero intake and an age one day after the previous record's, and whose
// intakes add up to a finite sum. Others are logged as "<id> discarded -
// missing data"; animals beyond the 999th as "<id> discarded - more than 999
// animals"; animals with more than 499 records as "<id> discarded - more
// than 499 days". Each left-out animal is also kept with the reason of its
// first failing record (left_out_animals). An age that is not the day after
// the previous one is told for what it is: a day recorded twice, rows out of
// order (the missing day comes later in the file, or the ages go back) or a
// day that is missing. An animal whose rows do not follow each other (its
// identifier comes back after other lines) is left out once, as rows out of
// order, and never fitted over the gap. Where such rows, or rows whose ages
// do not follow one another, lie on lines read in two encodings (an
// identifier beyond ASCII), the reason says so instead, as they may be two
// animals (kv::two_encodings_reason). Records with an empty identifier
// belong to no animal.
AnimalListing list_animals(const DataRows& data);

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
// (kv::row_weight) that is missing or unreadable is 0 and not counted; an intake that is
// unreadable is 0 for that day and not counted, and the cumulative intake
// of later records goes on from the intakes read. An age that does not
// convert, or intakes whose sum is not a finite number, throw
// kv::ConversionError naming the animal and the line; more than 499 records
// throw kv::RangeError.
AnimalRecords read_animal_records(const DataRows& data, std::string_view sID, Species species);

}  // namespace kv::fitting
