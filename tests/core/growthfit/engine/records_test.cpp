#include <gtest/gtest.h>

#include "app/errors.h"
#include "app/store.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/estimation_grid.h"

namespace kv::fitting {
namespace {

const char* const header = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";

TEST(AnimalListing, KeepsCompleteAnimalsAndLogsTheOthers) {
    const std::string text = std::string(header) +
                             "A;80;1.5;NA;\r\n"
                             "A;81;1,6;81.5;81.5\r\n"   // decimal comma
                             "B;70;0;NA;\r\n"           // first intake 0
                             "B;71;1.2;NA;\r\n"
                             "C;80;1.0;NA;\r\n"
                             "C;82;1.0;NA;\r\n"         // gap of one day
                             "D;10;NA;NA;\r\n"          // single record, intake NA
                             "\r\n"                     // no animal
                             "E;5;x;NA;\r\n"
                             "E;5.5;1;NA;\r\n"          // age not an integer
                             "G;90;1.0;NA;\r\n"
                             "F;1;2.0;NA;30";           // last line, single record, no line end
    const AnimalListing l = list_animals(parse_data_records(text));
    EXPECT_EQ(l.ids, (std::vector<std::string>{"A", "G", "F"}));
    EXPECT_EQ(l.log, (std::vector<std::string>{"B discarded - missing data", "C discarded - missing data",
                                               "D discarded - missing data", "E discarded - missing data"}));
    EXPECT_EQ(left_out_note(l),
              "7 animals in the data file, 4 left out (4 with days missing, repeated, out of order or unreadable): "
              "B (line 4: the feed intake is 0), C (line 7: age 82 follows age 80: a day is missing), D (line 8: the "
              "feed intake 'NA' is not a number) and 1 more, all named in the notices of the main window");
    EXPECT_EQ(left_out_notices(l, "f.csv").back(),
              "f.csv: animal E is left out of the parameter estimation: line 10: the feed intake 'x' is not a number");
    EXPECT_EQ(listing_cut_message(l, "f.csv"), "") << "missing days alone cut nothing";
}

// Every animal left out is named with the first line that keeps it out.
TEST(AnimalListing, NamesTheFirstFailingLineOfEachLeftOutAnimal) {
    struct Case {
        const char* what;
        std::string rows;
        std::string reason;  // empty: listed
    };
    const Case cases[] = {
        {"complete", "P;1;1;;\nP;2;1;;\n", ""},
        {"every day valid plus two unreadable lines", "P;1;1;;\nP;x;;;\nP;2;1;;\nP;;;;\n",
         "line 3: the age 'x' is not a whole number of days"},
        {"ages going back", "P;5;1;;\nP;4;1;;\n",
         "line 3: age 4 follows age 5, the ages go back: sort the rows by animal and age"},
        {"a repeated day", "P;5;1;;\nP;5;1;;\n",
         "line 3: age 5 is recorded twice (also on line 2): remove the second record of the day"},
        {"a day repeated after the next one", "P;5;1;;\nP;6;1;;\nP;5;1;;\n",
         "line 4: age 5 is recorded twice (also on line 2): remove the second record of the day"},
        {"rows out of order: the missing day comes on the next line", "P;79;1;;\nP;81;1;;\nP;80;1;;\n",
         "line 3: age 81 follows age 79, and age 80 is on line 4: sort the rows by animal and age"},
        {"the missing day is in another run of the animal", "P;1;1;;\nP;3;1;;\nQ;1;1;;\nP;2;1;;\n",
         "line 3: age 3 follows age 1, and age 2 is on line 5: sort the rows by animal and age"},
        {"a day that is really missing", "P;79;1;;\nP;81;1;;\nP;82;1;;\n",
         "line 3: age 81 follows age 79: a day is missing"},
        {"intakes too large to add up", "P;1;1e308;;\nP;2;1e308;;\nP;3;NA;;\n",
         "line 3: the feed intakes up to this line add up to more than any number can hold"},
        {"an intake that is missing", "P;1;;;\n", "line 2: the feed intake is missing"},
        {"blanks and quotes around the identifier", "P;1;1;;\n P ;2;1;;\n\"P\"\t;3;1;;\n\" P\";4;1;;\n", ""},
        {"rows that go on after another animal's", "P;1;1;;\nQ;1;1;;\nP;2;1;;\n",
         "line 4: the rows of this animal go on here after other lines (its rows before end on line 2): sort the "
         "rows by animal and age"},
        {"rows that go on after an empty line", "P;1;1;;\n\nP;2;1;;\n",
         "line 4: the rows of this animal go on here after other lines (its rows before end on line 2): sort the "
         "rows by animal and age"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AnimalListing l = list_animals(parse_data_records(std::string(header) + c.rows));
        if (c.reason.empty()) {
            EXPECT_EQ(l.ids, std::vector<std::string>{"P"});
            EXPECT_TRUE(l.left_out_animals.empty());
        } else {
            ASSERT_EQ(l.left_out_animals.size(), 1u);
            EXPECT_EQ(l.left_out_animals[0].id, "P");
            EXPECT_EQ(l.left_out_animals[0].reason, c.reason);
            EXPECT_EQ(l.log, std::vector<std::string>{"P discarded - missing data"});
        }
    }
}

// Intakes whose running sum overflows refuse the animal when its records are
// read, naming it and the line, instead of passing an infinite intake on.
TEST(AnimalRecords, AnInfiniteCumulativeIntakeRefusesTheAnimal) {
    const std::string text = std::string(header) + "P;1;1e308;;\nP;2;1e308;;\n";
    try {
        (void)read_animal_records(parse_data_records(text), "P", Species::pig);
        ADD_FAILURE() << "read";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Animal P: line 3: the feed intakes up to this line add up to more than any number can hold; "
                  "its records cannot be used.");
    }
}

TEST(AnimalListing, DiscardsAnimalsBeyondTheTables) {
    std::string text = header;
    for (int i = 1; i <= 1001; ++i) text += "p" + std::to_string(i) + ";1;1.0;;\n";
    for (int a = 1; a <= 500; ++a) text += "long;" + std::to_string(a) + ";1.0;;\n";
    for (int a = 1; a <= 499; ++a) text += "ok;" + std::to_string(a) + ";1.0;;\n";
    const AnimalListing l = list_animals(parse_data_records(text));
    ASSERT_EQ(l.ids.size(), 999u);
    EXPECT_EQ(l.ids.back(), "p999");
    EXPECT_EQ(l.log, (std::vector<std::string>{"p1000 discarded - more than 999 animals",
                                               "p1001 discarded - more than 999 animals",
                                               "long discarded - more than 499 days",
                                               "ok discarded - more than 999 animals"}));
    EXPECT_EQ(l.animals(), 1003);
    EXPECT_EQ(left_out_note(l, 0),
              "1003 animals in the data file, 4 left out (1 with more than 499 days, 3 beyond the first 999)");
    EXPECT_EQ(left_out_note(l, 2),
              "1003 animals in the data file, 4 left out (1 with more than 499 days, 3 beyond the first 999): "
              "p1000 (beyond the first 999 animals), p1001 (beyond the first 999 animals) and 2 more, all named in "
              "the notices of the main window");
    EXPECT_EQ(left_out_notices(l, "big.csv")[2],
              "big.csv: animal long is left out of the parameter estimation: more than 499 days of records");
    const std::string m = listing_cut_message(l, "big.csv");
    EXPECT_NE(m.find("big.csv holds 1003 animals"), std::string::npos) << m;
    EXPECT_NE(m.find("3 animals after the first 999 are left out"), std::string::npos) << m;
    EXPECT_NE(m.find("Split the file into files of at most 999 animals to fit them all."), std::string::npos) << m;
    EXPECT_NE(m.find("1 animal with more than 499 days of records is left out"), std::string::npos) << m;
    EXPECT_EQ(left_out_note(list_animals(parse_data_records(std::string(header) + "ok;1;1;;\n"))), "");
}

TEST(AnimalRecords, PartialWeightsAndRunningIntake) {
    const std::string text = std::string(header) +
                             "X;1;1;;\n"
                             "P;60;1.5;NA;25.0\n"
                             "P;61;2.0;NA;\n"
                             "P;62;1,5;NA; \n"
                             "P;63;2.5;NA;27,5\n"
                             "P;64;oops;NA;bad\n"     // unreadable intake and weight
                             "P;65;1.0;NA;0\n";       // weight 0 is counted but never compared
    const AnimalRecords r = read_animal_records(parse_data_records(text), "P", Species::pig);
    ASSERT_EQ(r.data_length, 6);
    EXPECT_EQ(r.Age_init, 60);
    EXPECT_EQ(r.duration, 6);
    EXPECT_EQ(r.countBWm, 3);
    EXPECT_EQ(r.countFIm, 5);
    const double FIm[] = {1.5, 3.5, 5.0, 7.5, 0.0, 8.5};
    const double FId[] = {1.5, 2.0, 1.5, 2.5, 0.0, 1.0};
    const double BWm[] = {25.0, 0, 0, 27.5, 0, 0};
    for (int d = 1; d <= 6; ++d) {
        EXPECT_DOUBLE_EQ(r.FIm[d], FIm[d - 1]) << d;
        EXPECT_DOUBLE_EQ(r.FId[d], FId[d - 1]) << d;
        EXPECT_DOUBLE_EQ(r.BWm[d], BWm[d - 1]) << d;
        EXPECT_EQ(r.Agem[d], 59 + d);
    }
    EXPECT_DOUBLE_EQ(r.BW_init, 25.0);
}

// The body weight is WEIGHT (the fifth field), or WEIGHT_NA where WEIGHT is
// empty; fields after WEIGHT are not read. Rows as spreadsheets and
// researchers write them.
TEST(AnimalRecords, WeightFromItsOwnFieldOrFromWeightNa) {
    struct Case {
        const char* after_intake;  // the row is "P;60;1.5;" + this
        double BWm;                // kg
        int countBWm;
    };
    const Case cases[] = {
        {"NA;31.4", 31.4, 1},
        {"31.4;31.4", 31.4, 1},
        {"NA;31.4;", 31.4, 1},        // every line ended by ";"
        {"NA;31.4;pen3", 31.4, 1},    // an extra column of text
        {"NA;31.4;7;", 31.4, 1},      // an extra column of numbers
        {"31.4;", 31.4, 1},           // WEIGHT_NA filled, WEIGHT empty
        {"31,4", 31.4, 1},            // WEIGHT_NA only, no WEIGHT field at all
        {" 31.4 ; ;x", 31.4, 1},
        {"30.0;31.4", 31.4, 1},       // WEIGHT wins where both are filled
        {"NA;", 0, 0},
        {"NA", 0, 0},
        {"", 0, 0},
        {";", 0, 0},
        {"NA;NA", 0, 0},
        {"NA;abc", 0, 0},
        {"n/a;", 0, 0},
        {"0;", 0, 0},                 // a WEIGHT_NA of 0 is "not weighed"
        {"NA;0", 0, 1},               // a WEIGHT of 0 counts but is never compared
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after_intake);
        const std::string text = std::string(header) + "P;60;1.5;" + c.after_intake + "\n";
        const AnimalRecords r = read_animal_records(parse_data_records(text), "P", Species::pig);
        ASSERT_EQ(r.data_length, 1);
        EXPECT_DOUBLE_EQ(r.BWm[1], c.BWm);
        EXPECT_EQ(r.countBWm, c.countBWm);
        EXPECT_DOUBLE_EQ(r.FIm[1], 1.5);
    }
    // Broiler grams from WEIGHT_NA become kilograms like any weight.
    const AnimalRecords b =
        read_animal_records(parse_data_records(std::string(header) + "pen;1;6;44;\n"), "pen", Species::broiler);
    EXPECT_DOUBLE_EQ(b.BW_init, 0.044);
}

// An animal kept by the listing that has no body weight above 0 is fitted on
// its feed intake alone: the status line and the notices say so, with the
// first weight that did not read.
TEST(AnimalListing, AnimalsWithoutAReadableWeightAreNamed) {
    const std::string text = std::string(header) +
                             "A;1;1;NA;30\n"     // weighed
                             "A;2;1;NA;\n"
                             "B;1;1;NA;\n"       // never weighed
                             "B;2;1;NA;\n"
                             "C;1;1;NA;heavy\n"  // a weight that does not read
                             "C;2;1;NA;0\n"
                             "D;1;1;;\n"
                             "D;2;NA;;\n";       // left out, not named twice
    const AnimalListing l = list_animals(parse_data_records(text));
    EXPECT_EQ(l.ids, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(l.without_weight.size(), 2u);
    EXPECT_EQ(listing_note(l),
              "4 animals in the data file, 1 left out (1 with days missing, repeated, out of order or unreadable): "
              "D (line 9: the feed intake 'NA' is not a number); 2 without a readable body weight (fitted on feed "
              "intake alone): B (no row has a body weight in WEIGHT or WEIGHT_NA), C (line 6: the body weight "
              "'heavy' is not a number)");
    // A user's file is named without its folders, as the scan's notices name it.
    EXPECT_EQ(listing_notices(l, "/home/me/data/f.csv"), listing_notices(l, "f.csv"));
    EXPECT_EQ(listing_notices(l, "f.csv"),
              (std::vector<std::string>{
                  "f.csv: animal D is left out of the parameter estimation: line 9: the feed intake 'NA' is not a "
                  "number",
                  "f.csv: animal B has no readable body weight and is fitted on its feed intake alone: no row has a "
                  "body weight in WEIGHT or WEIGHT_NA",
                  "f.csv: animal C has no readable body weight and is fitted on its feed intake alone: line 6: the "
                  "body weight 'heavy' is not a number"}));

    // Without animals left out the note still counts the animals.
    std::string unweighed = header;
    for (const char* id : {"p1", "p2", "p3", "p4"}) unweighed += std::string(id) + ";1;1;NA;\n";
    const AnimalListing u = list_animals(parse_data_records(unweighed));
    EXPECT_EQ(u.left_out(), 0);
    EXPECT_EQ(listing_note(u, 2),
              "4 animals in the data file, 4 without a readable body weight (fitted on feed intake alone): p1 (no "
              "row has a body weight in WEIGHT or WEIGHT_NA), p2 (no row has a body weight in WEIGHT or WEIGHT_NA) "
              "and 2 more, all named in the notices of the main window");
    EXPECT_EQ(listing_note(list_animals(parse_data_records(std::string(header) + "ok;1;1;NA;30\n"))), "");
}

TEST(AnimalRecords, DuplicatedIdentifierReadsBothRunsAndUnknownIdReadsNothing) {
    const std::string text = std::string(header) + "A;1;1;;\nA;2;1;;\nB;1;5;;\nA;3;1;;\n";
    const auto data = parse_data_records(text);
    const AnimalRecords a = read_animal_records(data, "A", Species::pig);
    EXPECT_EQ(a.data_length, 3);
    EXPECT_EQ(a.duration, 3);
    EXPECT_DOUBLE_EQ(a.FIm[3], 3.0);
    const AnimalRecords none = read_animal_records(data, "Z", Species::pig);
    EXPECT_EQ(none.data_length, 0);
    EXPECT_EQ(none.duration, 0);
}

TEST(AnimalRecords, BroilerGramsBecomeKilograms) {
    const std::string text = std::string(header) + "pen1;1;6;NA;44\npen1;2;8;NA;\n";
    const AnimalRecords r = read_animal_records(parse_data_records(text), "pen1", Species::broiler);
    EXPECT_DOUBLE_EQ(r.FId[1], 0.006);
    EXPECT_DOUBLE_EQ(r.FIm[1], 0.006);
    EXPECT_DOUBLE_EQ(r.FIm[2], 0.014);
    EXPECT_DOUBLE_EQ(r.BWm[1], 0.044);
    EXPECT_DOUBLE_EQ(r.BW_init, 0.044);
}

TEST(AnimalRecords, TooManyRecordsThrow) {
    std::string text = header;
    for (int a = 1; a <= 500; ++a) text += "L;" + std::to_string(a) + ";1;;\n";
    EXPECT_THROW(read_animal_records(parse_data_records(text), "L", Species::pig), RangeError);
}

TEST(EstimationGrid, ListingResetsGridMatrixAndStoreIdentifiers) {
    Store store;
    store.ParIDT[1] = "old";
    store.ParIDT[3] = "old";
    store.ParIDT[4] = "kept";  // beyond the new row count
    store.ParT[1][1] = 0.02;
    EstimationGrid grid;
    build_grid_from_listing(grid, store, Species::broiler, {"a", "b"});
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.cell(0, 2), "2");
    EXPECT_EQ(grid.cell(1, 2), "b");
    EXPECT_EQ(grid.cell(4, 0), "FI1");
    EXPECT_EQ(grid.fitted_count(), 0);
    EXPECT_EQ(grid.matrix_rows(), 4);
    EXPECT_EQ(grid.matrix(3, 12), -1.0);
    EXPECT_EQ(store.ParT_size_Broiler, 3);
    EXPECT_EQ(store.ParID1T_Broiler[2], "b");
    EXPECT_EQ(store.ParIDT[1], "old");  // the pig tables are not the broiler's
    build_grid_from_listing(grid, store, Species::pig, {"a", "b"});
    EXPECT_TRUE(store.ParIDT[1].empty());
    EXPECT_TRUE(store.ParIDT[3].empty());
    EXPECT_EQ(store.ParIDT[4], "kept");
    EXPECT_EQ(store.ParT[1][1], 0.02);  // ParT itself untouched
    EXPECT_THROW(grid.cell(8, 0), RangeError);
    EXPECT_THROW(grid.matrix(4, 1), RangeError);
}

TEST(EstimationGrid, RebuildShowsOnlyFitsOfTheCurrentDataSet) {
    Store store;
    store.ParT_size = 4;
    const double fit[9] = {0.012345678, 210.5, 20.25, 31, 24.5, 123.456, 3, 60, 100};
    for (int c = 1; c <= 9; ++c) store.ParT[1][c] = fit[c - 1];
    store.ParT[2][1] = 0.05;  // left from an earlier data set: ParIDT[2] empty
    for (int r = 1; r <= 3; ++r) store.ParID1T[r] = "id" + std::to_string(r);
    store.ParIDT[1] = "id1";
    EstimationGrid grid;
    const auto ids = rebuild_grid_from_store(grid, store, Species::pig, ',');
    EXPECT_EQ(ids, (std::vector<std::string>{"id1", "id2", "id3"}));
    const char* row1[] = {"0,012346", "210,5000", " 20,2500", " 31,0000", " 24,5000", "   123,46"};
    for (int c = 2; c <= 7; ++c) EXPECT_EQ(grid.cell(c, 1), row1[c - 2]);
    EXPECT_FALSE(grid.fitted(2));
    EXPECT_EQ(grid.matrix(1, 9), 100);
    EXPECT_EQ(grid.matrix(2, 1), -1);
    EXPECT_EQ(grid.fitted_count(), 1);

    Store broiler;
    broiler.ParT_size_Broiler = 2;
    broiler.ParID1T_Broiler[1] = "pen";
    broiler.ParIDT_Broiler[1] = "pen";
    broiler.ParT_Broiler[1][5] = 45;
    rebuild_grid_from_store(grid, broiler, Species::broiler, '.');
    EXPECT_EQ(grid.cell(4, 0), "FI1");  // named as in the list, the sliders and the file
    EXPECT_EQ(grid.cell(6, 1), " 45.0000");
    EXPECT_EQ(grid.matrix(1, 5), 45);
}

}  // namespace
}  // namespace kv::fitting
