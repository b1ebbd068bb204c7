/*
 * Checks the way from the text of a data file to the animals on offer for fitting, their records
 * and the grid that shows them. Small files built in memory are parsed into data rows; from these
 * the listing decides which animals stay and why others go, and the reader turns one animal's rows
 * into daily and running values counted from 1. The notices are compared word for word in most
 * places, so their line numbers, counts and order are part of what is tested. The grid tests start
 * from a list of identifiers or from a store filled by hand.
 */
#include <gtest/gtest.h>

#include "app/errors.h"
#include "app/resources.h"
#include "app/store.h"
#include "growthfit/engine/animal_records.h"
#include "growthfit/engine/estimation_grid.h"

namespace kv::fitting {
namespace {

const char* const header = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";

// Each animal but A, G and F breaks one rule of the listing. A's mixed "1.5" and "1,6" are both
// readable, and the single records of G and F are complete animals because no second day is
// required.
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
    // The log gives the same words whatever the cause; the line and the reason are found only in
    // the note and the notices.
    EXPECT_EQ(l.log, (std::vector<std::string>{"B discarded - missing data", "C discarded - missing data",
                                               "D discarded - missing data", "E discarded - missing data"}));
    // Without a second argument the note names three animals and counts the rest: four are left
    // out, so B, C and D are named and E becomes "1 more".
    EXPECT_EQ(left_out_note(l),
              "7 animals in the data file, 4 left out (4 with days missing, repeated, out of order or unreadable): "
              "B (line 4: the feed intake is 0), C (line 7: age 82 follows age 80: a day is missing), D (line 8: the "
              "feed intake 'NA' is not a number) and 1 more, all named in the notices of the main window");
    EXPECT_EQ(left_out_notices(l, "f.csv").back(),
              "f.csv: animal E is left out of the parameter estimation: line 10: the feed intake 'x' is not a number");
    // The cut message is kept for animals lost to the limits on animals and days, so it stays
    // empty when records alone are at fault.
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
            // The whole list is compared, so the blanks, tabs and quotes around P in one of the
            // cases must not make further animals of it.
            EXPECT_EQ(l.ids, std::vector<std::string>{"P"});
            EXPECT_TRUE(l.left_out_animals.empty());
        } else {
            // Exactly one animal may be left out. In the cases with a Q among the rows this also
            // shows that P's broken order does not cost Q its place. ASSERT guards the indexing
            // below.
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
        // Reached only if the reader returns normally, which would mean that the overflow went
        // unnoticed.
        ADD_FAILURE() << "read";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Animal P: line 3: the feed intakes up to this line add up to more than any number can hold; "
                  "its records cannot be used.");
    }
}

// Whole grams written with a spreadsheet's "#.##0" ("985", then "1.039"),
// in a file without a decimal comma: a column of whole numbers whose
// grouped numbers follow its whole ones as grouped thousands is read so,
// said once; any doubt (a decimal, a whole number of four digits, a grouped
// value that is no neighbour of the whole ones as thousands) keeps the
// decimal point, and a number that cannot be what its animal's values
// around it say is named with its line. Pig and broiler files, grouped and
// ungrouped columns; the records hold what the notices say.
TEST(AnimalRecords, ThousandsGroupedWithoutADecimalComma) {
    using Values = std::vector<double>;
    struct Case {
        const char* what;
        std::string rows;
        Species species;
        // In the order of the columns FEED_INTAKE, WEIGHT_NA, WEIGHT. Each column is judged by
        // itself: in the first case the intakes stay plain while both weight columns are grouped.
        ColumnStyles styles;
        Values weights, intakes;  // of the first animal, as its records hold them (kg)
        std::vector<std::string> notices;
    };
    const NumberStyle plain = NumberStyle::plain, grouped = NumberStyle::grouped;
    // The first case holds eight grouped numbers over both animals and both weight columns: one is
    // quoted and "7 more" are counted. The notice about small weights compares with a hundredth of
    // the weight before: 1.039 after 985 is below 9.85 and 0.45 after 45.2 is below 0.452, so both
    // are named. After 35 the bound is 0.35, so 1.039 passes it and gets the notice about a
    // doubtful grouping instead. Broiler values are then divided by 1000, which makes 1.039 g into
    // 0.001039 kg.
    const Case cases[] = {
        {"broiler: whole grams, the weights from 1000 g on grouped",
         "B1;1;15;42;42\nB1;7;40;180;180\nB1;14;80;450;450\nB1;21;120;890;890\nB1;28;150;1.420;1.420\n"
         "B1;35;170;2.050;2.050\n"
         "B2;1;14;40;40\nB2;7;38;170;170\nB2;14;78;430;430\nB2;21;118;985;985\nB2;28;149;1.039;1.039\n"
         "B2;35;168;1.610;1.610\n",
         Species::broiler, {plain, grouped, grouped}, {0.042, 0.18, 0.45, 0.89, 1.42, 2.05},
         {0.015, 0.04, 0.08, 0.12, 0.15, 0.17},
         {"b.csv: WEIGHT_NA and WEIGHT hold whole numbers, those from 1000 on with a \".\" between groups of three "
          "digits, as a spreadsheet's #.##0 writes them: the \".\" groups thousands, so '1.420' on line 6 is read as "
          "1420, and 7 more numbers like it likewise"}},
        {"pig in g: the intakes from 1000 g on grouped",
         "P1;70;850;NA;\nP1;71;920;NA;\nP1;72;1.050;NA;\nP1;73;1.120;NA;\n",
         Species::pig, {grouped, plain, plain}, {0, 0, 0, 0}, {850, 920, 1050, 1120},
         {"b.csv: FEED_INTAKE holds whole numbers, those from 1000 on with a \".\" between groups of three digits, as "
          "a spreadsheet's #.##0 writes them: the \".\" groups thousands, so '1.050' on line 4 is read as 1050, and 1 "
          "more number like it likewise"}},
        {"pig in kg: weights with three decimals and a whole one stay decimals",
         "P1;70;2.1;NA;25.713\nP1;71;2.1;NA;26\nP1;72;2.2;NA;26.427\nP1;73;2.2;NA;27.140\n", Species::pig,
         {plain, plain, plain}, {25.713, 26, 26.427, 27.14}, {2.1, 2.1, 2.2, 2.2}, {}},
        {"pig in kg: intakes with three decimals and a whole one stay decimals",
         "P1;70;2.229;NA;30\nP1;71;2;NA;\nP1;72;2.104;NA;\n", Species::pig, {plain, plain, plain}, {30, 0, 0},
         {2.229, 2, 2.104}, {}},
        {"broiler: a whole number of four digits leaves a doubt; the weight that falls to a thousandth is named",
         "B1;20;110;NA;960\nB1;21;115;NA;985\nB1;22;118;NA;1.039\nB1;23;120;NA;1068\n", Species::broiler,
         {plain, plain, plain}, {0.96, 0.985, 0.001039, 1.068}, {0.11, 0.115, 0.118, 0.12},
         {"b.csv line 4: the body weight '1.039' is less than a hundredth of the animal's body weight before it "
          "('985' on line 3); if its \".\" groups thousands, write it 1039"}},
        {"broiler: a grouped value that its whole neighbours do not follow as thousands is named",
         "B1;1;15;NA;30\nB1;2;16;NA;35\nB1;3;17;NA;1.039\nB1;4;18;NA;45\n", Species::broiler, {plain, plain, plain},
         {0.03, 0.035, 0.001039, 0.045}, {0.015, 0.016, 0.017, 0.018},
         {"b.csv line 4: the number '1.039' could be a whole number with its thousands grouped by \".\", as the "
          "other numbers of WEIGHT are whole, but the values of the animals leave a doubt: it is read with a decimal "
          "point; if its \".\" groups thousands, write it 1039"}},
        {"pig: a weight written a hundred times too small is named",
         "P1;70;2.1;NA;45.2\nP1;71;2.1;NA;0.45\nP1;72;2.2;NA;46.1\n", Species::pig, {plain, plain, plain},
         {45.2, 0.45, 46.1}, {2.1, 2.1, 2.2},
         {"b.csv line 3: the body weight '0.45' is less than a hundredth of the animal's body weight before it "
          "('45.2' on line 2); check the number"}},
        {"pig: a decimal comma file reads in its style", "P1;70;2,1;NA;1.045,5\nP1;71;2,1;NA;\n", Species::pig,
         {NumberStyle::comma_decimal, NumberStyle::comma_decimal, NumberStyle::comma_decimal}, {1045.5, 0},
         {2.1, 2.1},
         {"b.csv: decimals are written with \",\", so a \".\" between groups of three digits groups thousands: "
          "'1.045,5' on line 2 is read as 1045.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string(header) + c.rows;
        // The scan supplies the notices and the parser below supplies the values. Both are given
        // the same text and must arrive at the same column styles, or a notice would describe a
        // reading that the records do not have.
        const AnimalScan scan = scan_animal_data(text, "b.csv");
        EXPECT_EQ(scan.columns, c.styles);
        EXPECT_EQ(scan.diagnostics, c.notices);
        const DataRows data = parse_data_records(text);
        EXPECT_EQ(data.number_styles(), c.styles);
        // The first run of rows is that of the first animal, so the case need not repeat the
        // identifier.
        const std::string id(data.id_of(data.runs()[0]));
        const AnimalRecords r = read_animal_records(data, id, c.species);
        Values weights, intakes;
        // Record 1 is the first day; the copies made here are counted from 0 like the expected
        // lists.
        for (int d = 1; d <= r.data_length; ++d) {
            weights.push_back(r.BWm[d]);
            intakes.push_back(r.FId[d]);
        }
        // Must hold before the loop, which uses the length of the weights read to index the
        // expected ones.
        ASSERT_EQ(weights.size(), c.weights.size());
        for (std::size_t d = 0; d < weights.size(); ++d) {
            EXPECT_DOUBLE_EQ(weights[d], c.weights[d]) << "record " << d + 1;
            EXPECT_DOUBLE_EQ(intakes[d], c.intakes[d]) << "record " << d + 1;
        }
    }
    // The built-in sets read as they always have.
    for (const BuiltInDataSet& set : builtin_data_sets) {
        SCOPED_TRACE(set.name);
        const std::string_view text = resources::get(set.name);
        // The style found for the text as a whole must be the style of all three columns, so that
        // no column of a built-in set is taken as grouped on its own.
        const NumberStyle style = number_style_of(text);
        EXPECT_EQ(column_styles_of(text), (ColumnStyles{style, style, style}));
    }
}

// However many animals a file holds beyond the 999 the list takes, the
// notice area gets one line for them, counting them and naming the first
// and the last, and the status line counts them without naming any; an
// animal left out for its records is still named on a line of its own.
TEST(AnimalListing, AnimalsBeyondTheListAreCountedInOneNotice) {
    struct Case {
        int animals;
        bool bad_first;  // the first animal has a day missing
        // Stays at 1 however many animals are beyond the list, and becomes 2 only when the first
        // animal has a bad record of its own.
        std::size_t notices;
        const char* beyond;  // the notice of the animals beyond the list
        const char* note;
    };
    // The wording follows the count: one identifier alone, two joined by "and", more given as
    // first "to" last. An animal left out for its records takes no place in the list: with p1 bad,
    // p2 to p1000 fill the 999 places, so 1000 animals from p1001 on are beyond it, against 1001
    // from p1000 on when p1 is good.
    const Case cases[] = {
        {999, false, 0, "", ""},
        {1000, false, 1, "1 animal after the first 999 is left out of the parameter estimation, as at most 999 animals can be listed: p1000",
         "1000 animals in the data file, 1 left out (1 beyond the first 999)"},
        {1001, false, 1, "2 animals after the first 999 are left out of the parameter estimation, as at most 999 animals can be listed: p1000 and p1001",
         "1001 animals in the data file, 2 left out (2 beyond the first 999)"},
        {2000, false, 1, "1001 animals after the first 999 are left out of the parameter estimation, as at most 999 animals can be listed: p1000 to p2000",
         "2000 animals in the data file, 1001 left out (1001 beyond the first 999)"},
        {2000, true, 2, "1000 animals after the first 999 are left out of the parameter estimation, as at most 999 animals can be listed: p1001 to p2000",
         "2000 animals in the data file, 1001 left out (1 with days missing, repeated, out of order or unreadable, "
         "1000 beyond the first 999): p1 (line 3: age 3 follows age 1: a day is missing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.animals) + (c.bad_first ? " with a bad first animal" : ""));
        std::string text = header;
        for (int i = 1; i <= c.animals; ++i) {
            const std::string id = "p" + std::to_string(i);
            text += id + ";1;1.0;;\n" + id + (c.bad_first && i == 1 ? ";3" : ";2") + ";1.0;;\n";
        }
        const AnimalListing l = list_animals(parse_data_records(text));
        const std::vector<std::string> notices = left_out_notices(l, "many.csv");
        ASSERT_EQ(notices.size(), c.notices);
        EXPECT_EQ(left_out_note(l), c.note);
        // An empty text marks the case with no animal beyond the list. Elsewhere the collective
        // notice comes last, since the only other notice is that of p1, which stands earlier in
        // the file.
        if (*c.beyond)
            EXPECT_EQ(notices.back(), std::string("many.csv: ") + c.beyond +
                                          ". Split the file into files of at most 999 animals to fit them all.");
        // 33 characters reach just past the identifier, enough to show that p1 has a line of its
        // own and that it comes first.
        if (c.bad_first) EXPECT_EQ(notices[0].substr(0, 33), "many.csv: animal p1 is left out o");
    }
}

// Crosses both limits in one file: 1001 short animals, then one with 500 days and one with 499.
// The last is within the limit of days and is left out only because the list is already full.
TEST(AnimalListing, DiscardsAnimalsBeyondTheTables) {
    std::string text = header;
    for (int i = 1; i <= 1001; ++i) text += "p" + std::to_string(i) + ";1;1.0;;\n";
    for (int a = 1; a <= 500; ++a) text += "long;" + std::to_string(a) + ";1.0;;\n";
    for (int a = 1; a <= 499; ++a) text += "ok;" + std::to_string(a) + ";1.0;;\n";
    const AnimalListing l = list_animals(parse_data_records(text));
    ASSERT_EQ(l.ids.size(), 999u);
    EXPECT_EQ(l.ids.back(), "p999");
    // "long" comes after the list is full, yet it is logged for its days: that reason goes before
    // the lack of a place.
    EXPECT_EQ(l.log, (std::vector<std::string>{"p1000 discarded - more than 999 animals",
                                               "p1001 discarded - more than 999 animals",
                                               "long discarded - more than 499 days",
                                               "ok discarded - more than 999 animals"}));
    // Counts every animal of the file, listed or not: 1001 + 2 = 1003, of which 999 are listed and
    // 4 left out.
    EXPECT_EQ(l.animals(), 1003);
    // The second argument is the number of animals to name, and 0 leaves the counts alone. The
    // three beyond the list are p1000, p1001 and ok.
    EXPECT_EQ(left_out_note(l, 0),
              "1003 animals in the data file, 4 left out (1 with more than 499 days, 3 beyond the first 999)");
    // The animals beyond the list are counted: the others are named.
    EXPECT_EQ(left_out_note(l, 2),
              "1003 animals in the data file, 4 left out (1 with more than 499 days, 3 beyond the first 999): "
              "long (more than 499 days of records)");
    // The collective notice stands where the first animal beyond the list, p1000, comes in the
    // file, so here it precedes the notice of "long". Its range ends with "ok", the last animal
    // beyond the list, although "long" lies between them and is counted apart.
    EXPECT_EQ(left_out_notices(l, "big.csv"),
              (std::vector<std::string>{
                  "big.csv: 3 animals after the first 999 are left out of the parameter estimation, as at most 999 "
                  "animals can be listed: p1000 to ok. Split the file into files of at most 999 animals to fit them "
                  "all.",
                  "big.csv: animal long is left out of the parameter estimation: more than 499 days of records"}));
    // Only the parts that matter are looked for: the total, both kinds of loss and the advice to
    // split the file.
    const std::string m = listing_cut_message(l, "big.csv");
    EXPECT_NE(m.find("big.csv holds 1003 animals"), std::string::npos) << m;
    EXPECT_NE(m.find("3 animals after the first 999 are left out"), std::string::npos) << m;
    EXPECT_NE(m.find("Split the file into files of at most 999 animals to fit them all."), std::string::npos) << m;
    EXPECT_NE(m.find("1 animal with more than 499 days of records is left out"), std::string::npos) << m;
    EXPECT_EQ(left_out_note(list_animals(parse_data_records(std::string(header) + "ok;1;1;;\n"))), "");
}

// Follows one animal that is not the first in the file and has gaps in both columns. An unreadable
// intake does not stop the reader, though the listing would leave such an animal out.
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
    // Lines with 25.0, 27,5 and 0 count as weighed; the empty, the blank and the unreadable weight
    // do not.
    EXPECT_EQ(r.countBWm, 3);
    EXPECT_EQ(r.countFIm, 5);
    // FIm is the running sum and FId the intake of the day. Day 5 has no readable intake and holds
    // 0 in both, but the sum is carried past it: day 6 gives 7.5 + 1.0 = 8.5.
    const double FIm[] = {1.5, 3.5, 5.0, 7.5, 0.0, 8.5};
    const double FId[] = {1.5, 2.0, 1.5, 2.5, 0.0, 1.0};
    const double BWm[] = {25.0, 0, 0, 27.5, 0, 0};
    for (int d = 1; d <= 6; ++d) {
        EXPECT_DOUBLE_EQ(r.FIm[d], FIm[d - 1]) << d;
        EXPECT_DOUBLE_EQ(r.FId[d], FId[d - 1]) << d;
        EXPECT_DOUBLE_EQ(r.BWm[d], BWm[d - 1]) << d;
        // Ages are kept as in the file: record 1 is age 60 and record 6 is age 65.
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
    // The rows differ in how many fields follow the intake, from none to four. "NA;31.4;7;" must
    // give 31.4, as the 7 lies behind WEIGHT, and "31,4" ends the row before WEIGHT, so the value
    // is taken from WEIGHT_NA.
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
        // Needed beside the weight itself: "NA;" and "NA;0" both give a weight of 0 and differ
        // only in this count.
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
    // B and C only: D has no weight either, but an animal that is left out is not fitted and so
    // does not appear here.
    ASSERT_EQ(l.without_weight.size(), 2u);
    EXPECT_EQ(listing_note(l),
              "4 animals in the data file, 1 left out (1 with days missing, repeated, out of order or unreadable): "
              "D (line 9: the feed intake 'NA' is not a number); 2 without a readable body weight (fitted on feed "
              "intake alone): B (no row has a body weight in WEIGHT or WEIGHT_NA), C (line 6: the body weight "
              "'heavy' is not a number)");
    // A user's file is named without its folders, as the scan's notices name it.
    EXPECT_EQ(listing_notices(l, "/home/me/data/f.csv"), listing_notices(l, "f.csv"));
    // Animals left out come before those without a weight, so D is first although it is last in
    // the file.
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
    // With at most two names, p1 and p2 are spelled out and the other two become "2 more". As none
    // is left out, the part about missing days is dropped.
    EXPECT_EQ(listing_note(u, 2),
              "4 animals in the data file, 4 without a readable body weight (fitted on feed intake alone): p1 (no "
              "row has a body weight in WEIGHT or WEIGHT_NA), p2 (no row has a body weight in WEIGHT or WEIGHT_NA) "
              "and 2 more, all named in the notices of the main window");
    // A file with nothing to report gives an empty note, without even the count of animals.
    EXPECT_EQ(listing_note(list_animals(parse_data_records(std::string(header) + "ok;1;1;NA;30\n"))), "");
}

// The reader collects an animal's rows wherever they stand, whereas the listing refuses an animal
// whose rows go on after another's. A's three intakes of 1 add up to 3, and B's 5 between them
// must not enter the sum.
TEST(AnimalRecords, DuplicatedIdentifierReadsBothRunsAndUnknownIdReadsNothing) {
    const std::string text = std::string(header) + "A;1;1;;\nA;2;1;;\nB;1;5;;\nA;3;1;;\n";
    const auto data = parse_data_records(text);
    const AnimalRecords a = read_animal_records(data, "A", Species::pig);
    EXPECT_EQ(a.data_length, 3);
    EXPECT_EQ(a.duration, 3);
    EXPECT_DOUBLE_EQ(a.FIm[3], 3.0);
    // An unknown identifier is no error: the result has no records and a duration of 0, which the
    // caller has to check for.
    const AnimalRecords none = read_animal_records(data, "Z", Species::pig);
    EXPECT_EQ(none.data_length, 0);
    EXPECT_EQ(none.duration, 0);
}

TEST(AnimalRecords, BroilerGramsBecomeKilograms) {
    const std::string text = std::string(header) + "pen1;1;6;NA;44\npen1;2;8;NA;\n";
    const AnimalRecords r = read_animal_records(parse_data_records(text), "pen1", Species::broiler);
    // Intakes and weights are both divided by 1000 for broilers, and the running sum is in
    // kilograms too: 6 g + 8 g = 0.014 kg on day 2.
    EXPECT_DOUBLE_EQ(r.FId[1], 0.006);
    EXPECT_DOUBLE_EQ(r.FIm[1], 0.006);
    EXPECT_DOUBLE_EQ(r.FIm[2], 0.014);
    EXPECT_DOUBLE_EQ(r.BWm[1], 0.044);
    EXPECT_DOUBLE_EQ(r.BW_init, 0.044);
}

TEST(AnimalRecords, TooManyRecordsThrow) {
    std::string text = header;
    // 500 days is one more than the listing accepts. The reader refuses them by itself and does
    // not rely on the listing having been asked first.
    for (int a = 1; a <= 500; ++a) text += "L;" + std::to_string(a) + ";1;;\n";
    EXPECT_THROW(read_animal_records(parse_data_records(text), "L", Species::pig), RangeError);
}

// Fills the pig tables with old entries, then builds the grid for broilers and for pigs in turn to
// see which entries each build clears. Cells are addressed by column first, then row.
TEST(EstimationGrid, ListingResetsGridMatrixAndStoreIdentifiers) {
    Store store;
    store.ParIDT[1] = "old";
    store.ParIDT[3] = "old";
    store.ParIDT[4] = "kept";  // beyond the new row count
    store.ParT[1][1] = 0.02;
    EstimationGrid grid;
    build_grid_from_listing(grid, store, Species::broiler, {"a", "b"});
    // Two animals and the heading row. Column 0 holds the row's number and column 1 the
    // identifier.
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.cell(0, 2), "2");
    EXPECT_EQ(grid.cell(1, 2), "b");
    EXPECT_EQ(grid.cell(4, 0), "FI1");
    EXPECT_EQ(grid.fitted_count(), 0);
    EXPECT_EQ(grid.matrix_rows(), 4);
    // -1 marks a place in the matrix without a fitted value.
    EXPECT_EQ(grid.matrix(3, 12), -1.0);
    EXPECT_EQ(store.ParT_size_Broiler, 3);
    EXPECT_EQ(store.ParID1T_Broiler[2], "b");
    EXPECT_EQ(store.ParIDT[1], "old");  // the pig tables are not the broiler's
    // The row count is again 3, and ParIDT is cleared up to and including index 3, one past the
    // last animal; index 4 keeps its text.
    build_grid_from_listing(grid, store, Species::pig, {"a", "b"});
    EXPECT_TRUE(store.ParIDT[1].empty());
    EXPECT_TRUE(store.ParIDT[3].empty());
    EXPECT_EQ(store.ParIDT[4], "kept");
    EXPECT_EQ(store.ParT[1][1], 0.02);  // ParT itself untouched
    // Column 8 lies past the last column and matrix row 4 past the four rows 0 to 3; both accesses
    // throw instead of returning a neighbouring value.
    EXPECT_THROW(grid.cell(8, 0), RangeError);
    EXPECT_THROW(grid.matrix(4, 1), RangeError);
}

// ParID1T gives the animals to show, and ParIDT tells which of them have a fit that belongs to the
// current data. Numbers in ParT alone do not make a row fitted.
TEST(EstimationGrid, RebuildShowsOnlyFitsOfTheCurrentDataSet) {
    Store store;
    // The size includes the heading row, so 4 stands for the animals 1 to 3.
    store.ParT_size = 4;
    const double fit[9] = {0.012345678, 210.5, 20.25, 31, 24.5, 123.456, 3, 60, 100};
    for (int c = 1; c <= 9; ++c) store.ParT[1][c] = fit[c - 1];
    store.ParT[2][1] = 0.05;  // left from an earlier data set: ParIDT[2] empty
    for (int r = 1; r <= 3; ++r) store.ParID1T[r] = "id" + std::to_string(r);
    store.ParIDT[1] = "id1";
    EstimationGrid grid;
    const auto ids = rebuild_grid_from_store(grid, store, Species::pig, ',');
    EXPECT_EQ(ids, (std::vector<std::string>{"id1", "id2", "id3"}));
    // Value n of ParT is shown in column n + 1, with the separator passed in. The first has six
    // decimals, the next four have four and the sixth has two, padded on the left: 0.012345678
    // becomes "0,012346" and 123.456 becomes "   123,46".
    const char* row1[] = {"0,012346", "210,5000", " 20,2500", " 31,0000", " 24,5000", "   123,46"};
    for (int c = 2; c <= 7; ++c) EXPECT_EQ(grid.cell(c, 1), row1[c - 2]);
    // Row 2 still has 0.05 in ParT, but its empty ParIDT entry keeps it unfitted, and its matrix
    // row holds -1 in place of the old number.
    EXPECT_FALSE(grid.fitted(2));
    // The matrix keeps the values past the sixth as well, which have no column in the grid.
    EXPECT_EQ(grid.matrix(1, 9), 100);
    EXPECT_EQ(grid.matrix(2, 1), -1);
    EXPECT_EQ(grid.fitted_count(), 1);

    // The same grid object is filled again for the other species, so what the pig rows left in it
    // must be replaced.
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
