// One data set written in the shapes that spreadsheets and scripts give a
// data file, read by every reader of a user's data file: the main window's
// scan, the fitting windows' listing and record reading (which the model,
// stochastic and fatty-acid windows share) and the perturbation window's
// record. Each shape must give each animal the records of the plain file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/store.h"
#include "app/text_file.h"
#include "core/app/temp_folder.h"
#include "growthfit/engine/animal_records.h"
#include "perturbation/perturbation_analysis.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

struct Row {
    std::string id;
    int age;
    std::string intake, weight;  // weight empty: not weighed that day
};

// Three pigs, weighed on some days; one identifier holds a blank and an
// accent (UTF-8).
std::vector<Row> plain_rows() {
    std::vector<Row> rows;
    const auto pig = [&](const std::string& id, int first, int days, double intake, double weight) {
        for (int d = 0; d < days; ++d)
            rows.push_back({id, first + d, std::to_string(intake + 0.05 * d).substr(0, 5),
                            d % 4 == 0 ? std::to_string(weight + 0.7 * d).substr(0, 4) : ""});
    };
    pig("A1-01", 71, 12, 1.740, 35.4);
    pig("A1-02", 70, 12, 1.610, 33.1);
    pig("Cochon \xC3\xA9", 60, 10, 1.250, 28.0);
    return rows;
}

const std::string documented = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT";

std::string plain_line(const Row& r) {
    return r.id + ";" + std::to_string(r.age) + ";" + r.intake + ";" + (r.weight.empty() ? "NA" : r.weight) + ";" +
           r.weight;
}

// A file: the header (none when empty) and a line per row.
std::string file_of(const std::string& header, const std::function<std::string(const Row&, std::size_t)>& line) {
    std::string text = header.empty() ? "" : header + "\r\n";
    const std::vector<Row> rows = plain_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) text += line(rows[i], i) + "\r\n";
    return text;
}

std::string in_windows_code_page(std::string text) {
    for (std::size_t p; (p = text.find("\xC3\xA9")) != std::string::npos;) text.replace(p, 2, "\xE9");
    return text;
}

struct Shape {
    const char* what;
    std::string text;
    Lines notices;  // of the main window's scan, without the file name
};

std::vector<Shape> shapes() {
    const auto plain = [](const Row& r, std::size_t) { return plain_line(r); };
    return {
        {"documented", file_of(documented, plain), {}},
        {"columns in another order",
         file_of("ANIMAL_ID;AGE;WEIGHT;WEIGHT_NA;FEED_INTAKE",
                 [](const Row& r, std::size_t) {
                     return r.id + ";" + std::to_string(r.age) + ";" + r.weight + ";" +
                            (r.weight.empty() ? "NA" : r.weight) + ";" + r.intake;
                 }),
         {}},
        {"an index column first, one weight column",
         file_of(";ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT",
                 [](const Row& r, std::size_t i) {
                     return std::to_string(i) + ";" + r.id + ";" + std::to_string(r.age) + ";" + r.intake + ";" +
                            r.weight;
                 }),
         {"line 1: the header line names its columns in another order, so they are found by their names; its "
          "column '' (column 1) is not read, on any line of the file"}},
        {"no header line", file_of("", plain),
         {"line 1: the first line is a row of data, not the header line " + documented +
          ": it is read as a row, its columns in that order"}},
        {"text in double quotes",
         file_of("\"ANIMAL_ID\";\"AGE\";\"FEED_INTAKE\";\"WEIGHT_NA\";\"WEIGHT\"",
                 [](const Row& r, std::size_t) {
                     return "\"" + r.id + "\";" + std::to_string(r.age) + ";" + r.intake + ";" +
                            (r.weight.empty() ? "\"NA\"" : r.weight) + ";" + (r.weight.empty() ? "\"\"" : r.weight);
                 }),
         {}},
        {"blanks after an identifier on some rows",
         file_of(documented,
                 [&](const Row& r, std::size_t i) {
                     Row b = r;
                     if (i >= 3 && i <= 8) b.id += " ";
                     if (i == 15) b.id = "\t" + b.id;
                     return plain_line(b);
                 }),
         {}},
        {"Windows code page", in_windows_code_page(file_of(documented, plain)), {}},
        {"a \";\" at the end of every line", file_of(documented + ";", [](const Row& r, std::size_t) {
             return plain_line(r) + ";";
         }),
         {"line 2: the row has fields after WEIGHT (an empty one: the line ends with \";\"); they are not read, on "
          "this line and on every other line of the file"}},
    };
}

// What one reader gives for one animal, as text to compare.
std::string records_text(const fitting::AnimalRecords& r) {
    std::string s = std::to_string(r.data_length) + " records from age " + std::to_string(r.Age_init) + " over " +
                    std::to_string(r.duration) + " days, " + std::to_string(r.countBWm) + " weighed:";
    for (int d = 1; d <= r.data_length; ++d)
        s += " " + std::to_string(r.Agem[d]) + "/" + std::to_string(r.FId[d]) + "/" + std::to_string(r.FIm[d]) + "/" +
             std::to_string(r.BWm[d]);
    return s;
}

std::string pig_record_text(const perturbation::PerturbationAnalysis& a) {
    std::string s = std::to_string(a.num_odfi) + " days, " + std::to_string(a.num_odfiMissing) + " missing:";
    for (int i = 1; i <= a.num_odfi; ++i) s += " " + std::to_string(a.oAge[i]) + "/" + std::to_string(a.oDfi[i]);
    return s + (a.record_fault.empty() ? "" : " (" + a.record_fault + ")");
}

struct Reading {
    Lines list, notices, listed;
    std::vector<std::string> records, pig_records;  // per listed animal
};

Reading read_through_every_reader(const std::filesystem::path& file) {
    Reading out;
    Store store;
    for (const std::string& n : open_user_data_file(store, Species::pig, file))
        out.notices.push_back(n.substr(n.find("line ")));
    out.list = store.ID_List.lines();
    const fitting::DataRows data(read_data_set(file.string()));
    const fitting::AnimalListing listing = fitting::list_animals(data);
    out.listed = listing.ids;
    perturbation::PerturbationAnalysis pert(file.string(), {});
    for (const std::string& id : listing.ids) {
        out.records.push_back(records_text(fitting::read_animal_records(data, id, Species::pig)));
        out.pig_records.push_back(pert.rfi_jrp_by_id(id) ? pig_record_text(pert) : "refused");
    }
    return out;
}

TEST(DataFileShapes, EveryReaderGivesEachAnimalTheRecordsOfThePlainFile) {
    test::TempFolder dir;
    const auto plain_file = dir.path() / "plain.csv";
    write_file_atomic(plain_file, file_of(documented, [](const Row& r, std::size_t) { return plain_line(r); }));
    const Reading plain = read_through_every_reader(plain_file);
    ASSERT_EQ(plain.list, (Lines{"A1-01;71;82;0", "A1-02;70;81;0", "Cochon \xC3\xA9;60;69;0"}));
    ASSERT_EQ(plain.listed, (Lines{"A1-01", "A1-02", "Cochon \xC3\xA9"}));
    ASSERT_EQ(plain.records[0].rfind("12 records from age 71 over 12 days, 3 weighed: 71/1.74", 0), 0u);
    ASSERT_EQ(plain.pig_records[2].rfind("10 days, 0 missing: 60/1.25", 0), 0u);
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.what);
        const auto file = dir.path() / "shape.csv";
        write_file_atomic(file, s.text);
        const Reading r = read_through_every_reader(file);
        EXPECT_EQ(r.list, plain.list);
        EXPECT_EQ(r.notices, s.notices);
        EXPECT_EQ(r.listed, plain.listed);
        EXPECT_EQ(r.records, plain.records);
        EXPECT_EQ(r.pig_records, plain.pig_records);
    }
}

// An animal whose rows do not follow each other is not fitted over the gap:
// the listing leaves it out as rows out of order, naming the lines. The
// perturbation window reads a pig's rows by their ages, so it reads it whole.
TEST(DataFileShapes, AnAnimalWhoseRowsDoNotFollowEachOtherIsToldNotFitted) {
    std::vector<Row> rows = plain_rows();
    // A1-01's last six rows after A1-02's.
    std::rotate(rows.begin() + 6, rows.begin() + 12, rows.begin() + 24);
    std::string text = documented + "\r\n";
    for (const Row& r : rows) text += plain_line(r) + "\r\n";
    test::TempFolder dir;
    const auto file = dir.path() / "split.csv";
    write_file_atomic(file, text);
    const Reading r = read_through_every_reader(file);
    EXPECT_EQ(r.list, (Lines{"A1-01;71;76;0", "A1-02;70;81;0", "A1-01;77;82;0", "Cochon \xC3\xA9;60;69;0"}));
    EXPECT_EQ(r.listed, (Lines{"A1-02", "Cochon \xC3\xA9"}));
    const fitting::AnimalListing listing = fitting::list_animals(fitting::DataRows(read_data_set(file.string())));
    ASSERT_EQ(listing.left_out_animals.size(), 1u);
    EXPECT_EQ(listing.left_out_animals[0].id, "A1-01");
    EXPECT_EQ(listing.left_out_animals[0].reason,
              "line 20: the rows of this animal go on here after other lines (its rows before end on line 7): sort "
              "the rows by animal and age");
    EXPECT_EQ(listing.log, Lines{"A1-01 discarded - missing data"});
    perturbation::PerturbationAnalysis pert(file.string(), {});
    ASSERT_TRUE(pert.rfi_jrp_by_id("A1-01"));
    EXPECT_EQ(pert.num_odfi, 12);
    EXPECT_EQ(pert.oAge[7], 77);
    EXPECT_EQ(pert.num_odfiMissing, 0);
}

// A header that names its columns so that they cannot be placed is refused
// by every reader, naming the file and why; nothing is read by position.
TEST(DataFileShapes, AHeaderThatCannotBePlacedIsRefusedByEveryReader) {
    test::TempFolder dir;
    const auto file = dir.path() / "twice.csv";
    write_file_atomic(file, "ANIMAL_ID;AGE;FEED_INTAKE;FEED_INTAKE;WEIGHT\r\nP;1;1.5;1.6;30\r\n");
    const std::string why = "The columns of " + file.string() +
                            " cannot be read: the header line names FEED_INTAKE twice (columns 3 and 4)";
    const auto refused = [&](const std::function<void()>& read) {
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(why, 0), 0u) << e.what();
        }
    };
    Store store;
    refused([&] { open_user_data_file(store, Species::pig, file); });
    EXPECT_TRUE(store.Animal_fname.empty());
    refused([&] { (void)read_data_set(file.string()); });
    refused([&] { perturbation::PerturbationAnalysis(file.string(), {}).rfi_jrp_by_id("P"); });
    EXPECT_THROW(fitting::DataRows(read_file(file)), FileError);
}

}  // namespace
}  // namespace kv
