#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/number_parse.h"
#include "app/resources.h"
#include "app/text_file.h"
#include "core/app/encodings.h"
#include "temp_folder.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;
// Ends in CRLF while many bodies below use LF, so those texts mix both line ends on purpose or
// not; the scan has to count them alike.
const std::string header = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT\r\n";

// Rows "id;age;intake;NA;" for ages first..last.
std::string rows(const std::string& id, int first, int last, const std::string& intake = "2.1") {
    // rows("G", 14, 14) gives one row, "G;14;2.1;NA;" and CRLF: no weight in either weight column.
    // With first above last the text is empty.
    std::string s;
    for (int a = first; a <= last; ++a) s += id + ";" + std::to_string(a) + ";" + intake + ";NA;\r\n";
    return s;
}

// A list line is identifier, smallest age, largest age and missing days. The missing days are the
// span less the rows that read: ages 10, 11 and 14 span 5 days with 3 rows, hence "G;10;14;2".
TEST(AnimalScan, ListLinesOfTheAnimals) {
    struct Case {
        const char* what;
        std::string body;
        Lines lines;
    };
    // An animal is a run of neighbouring rows with one identifier, not all rows of that
    // identifier: A, B, A gives three lines. A row that does not read is passed over entirely, so
    // the bad B row between the A rows does not split them, and the A row of age 3 with intake NA
    // shows up as one missing day in "A;1;4;1".
    const Case cases[] = {
        {"empty data set", "", {}},
        {"one animal", rows("P1", 69, 183), {"P1;69;183;0"}},
        {"last animal with 91 rows", rows("A", 60, 61) + rows("Z", 107, 197), {"A;60;61;0", "Z;107;197;0"}},
        {"last animal with a single row", rows("A", 60, 70) + rows("B", 50, 50), {"A;60;70;0", "B;50;50;0"}},
        {"missing days", rows("G", 10, 11) + rows("G", 14, 14), {"G;10;14;2"}},
        {"identifier that comes back", rows("A", 1, 2) + rows("B", 1, 1) + rows("A", 5, 6),
         {"A;1;2;0", "B;1;1;0", "A;5;6;0"}},
        {"invalid rows neither count nor separate",
         rows("A", 1, 2) + "B;x;1;\r\n" + rows("A", 3, 3, "NA") + rows("A", 4, 4), {"A;1;4;1"}},
        {"ages out of order: smallest and largest", "Q;12;1;\r\nQ;10;1;\r\nQ;11;1;\r\n", {"Q;10;12;0"}},
        {"decimal comma intake and spaces", "S; 5;1,25;;\r\nS;6 ; 0.5 ;\r\n", {"S;5;6;0"}},
        {"LF ends and no final line end", "A;1;1;\nA;2;1;\nB;7;3;NA;", {"A;1;2;0", "B;7;7;0"}},
        {"identifier without the blanks at its ends", " pen 3 ;1;12;\r\n\tpen 3\t;2;12;\r\n", {"pen 3;1;2;0"}},
        {"empty identifier is an animal too", ";1;2;\r\n;2;2;\r\n", {";1;2;0"}},
        {"rows that end with their intake are read", "A;1;1\r\nA;2;1;NA;\r\nA;3;1\r\n", {"A;1;3;0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the lines are compared here; the notices that some of these bodies cause are pinned
        // by the tests that follow.
        const AnimalScan s = scan_animal_data(header + c.body);
        EXPECT_EQ(s.lines, c.lines);
    }
}

// Each failing field of a row gets a notice naming the source, the file
// line (the header is line 1) and the reason in words.
TEST(AnimalScan, InvalidRowsAreNotedWithLineAndReason) {
    struct Case {
        const char* row;
        Lines diagnostics;
    };
    // Age and intake are judged separately, so one row can give two notices, the age first. The
    // quoted field is made fit to show: control characters become "?", and the 52 letters of the
    // last case are cut to their first 40 plus "...". A field that is empty, absent or just a pair
    // of quotes is called missing rather than unreadable. The "\?" in the expected text only keeps
    // the compiler from seeing a trigraph.
    const Case cases[] = {
        {"A;12.5;2.0;NA;", {"pigs.csv line 3: the age '12.5' is not a whole number of days"}},
        {"A;12;NA;NA;", {"pigs.csv line 3: the feed intake 'NA' is not a number"}},
        {"A;x7;NA;", {"pigs.csv line 3: the age 'x7' is not a whole number of days",
                      "pigs.csv line 3: the feed intake 'NA' is not a number"}},
        {"", {"pigs.csv line 3: the age is missing", "pigs.csv line 3: the feed intake is missing"}},
        {"A", {"pigs.csv line 3: the age is missing", "pigs.csv line 3: the feed intake is missing"}},
        {"A;12", {"pigs.csv line 3: the feed intake is missing"}},
        {"A;12;", {"pigs.csv line 3: the feed intake is missing"}},
        {"A;12;\"\"", {"pigs.csv line 3: the feed intake is missing"}},
        {"A;\"12;1;",  // quotes not paired: the field as written, and the line named
         {"pigs.csv line 3: the field '\"12' starts with a double quote that is not closed before the next \";\" "
          "(or is followed by other text): it is read as written, quotes and all",
          "pigs.csv line 3: the age '\"12' is not a whole number of days"}},
        {"A;3000000000;1;", {"pigs.csv line 3: the age '3000000000' is not a whole number of days"}},
        {"A;1e2;1;", {"pigs.csv line 3: the age '1e2' is not a whole number of days"}},
        {"A;12;1.2.3;", {"pigs.csv line 3: the feed intake '1.2.3' is not a number"}},
        {"A;12;1,234.5;", {"pigs.csv line 3: the feed intake '1,234.5' is not a number"}},
        {"A;1\x01\x02;1;", {"pigs.csv line 3: the age '1?\?' is not a whole number of days"}},
        {"A;1;abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz;",
         {"pigs.csv line 3: the feed intake 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn...' is not a number"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const AnimalScan s = scan_animal_data(header + "B;1;1;\r\n" + c.row + "\r\nB;2;1;\r\n", "pigs.csv");
        EXPECT_EQ(s.diagnostics, c.diagnostics);
        EXPECT_EQ(s.lines, Lines{"B;1;2;0"});
    }
    // Line numbers count every line end, LF, CR or CRLF, and empty lines.
    EXPECT_EQ(scan_animal_data("h\nA;1;1;\n\rA;x;1;\r\n").diagnostics,
              (Lines{"line 3: the age is missing", "line 3: the feed intake is missing",
                     "line 4: the age 'x' is not a whole number of days"}));
}

// Weights that do not read are noted like intakes, naming the column when
// the weight came from WEIGHT_NA; fields after WEIGHT are said once for the
// file. None of it changes which rows are valid.
TEST(AnimalScan, NotesUnreadableWeightsAndExtraFieldsOnce) {
    struct Case {
        const char* what;
        std::string body;
        Lines diagnostics;
    };
    // Ends each notice about a weight that does not read: the row itself stays valid, only its
    // weight is dropped.
    const std::string not_weighed = "; the day counts as not weighed";
    // WEIGHT is used where it holds something and WEIGHT_NA otherwise, as with "31,5;" in the
    // first case. NA or nothing in both columns is an ordinary day without weighing and gives no
    // notice. Of the extra fields the first one met is quoted: the third file ends in pen3, pen3
    // and 7, yet only 'pen3' is named. An empty extra field gets its own wording, since a closing
    // ";" on each line is enough to cause it.
    const Case cases[] = {
        {"weights that read", "A;1;1;NA;31.4\nA;2;1;31,5;\nA;3;1;30;30\nA;4;1;NA;NA\nA;5;1;;\nA;6;1;NA\n", {}},
        {"every line ended by ';'", "A;1;1;NA;31.4;\nA;2;1;NA;;\n",
         {"f.csv line 2: the row has fields after WEIGHT (an empty one: the line ends with \";\"); they are not read, "
          "on this line and on every other line of the file"}},
        {"WEIGHT not a number", "A;1;1;NA;31.4\nA;2;1;NA;abc\n",
         {"f.csv line 3: the body weight 'abc' is not a number" + not_weighed}},
        {"WEIGHT_NA not a number", "A;1;1;-;\n",
         {"f.csv line 2: the body weight (WEIGHT_NA) '-' is not a number" + not_weighed}},
        {"an extra field on every line", "A;1;1;NA;31.4;pen3\nA;2;1;NA;;pen3\nA;3;1;NA;;7\n",
         {"f.csv line 2: the row has fields after WEIGHT ('pen3'); they are not read, on this line and on every "
          "other line of the file"}},
        {"the weight of an invalid row is not looked at", "A;1;1;NA;31\nA;x;1;NA;abc\n",
         {"f.csv line 3: the age 'x' is not a whole number of days"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AnimalScan s = scan_animal_data(header + c.body, "f.csv");
        EXPECT_EQ(s.diagnostics, c.diagnostics);
        // An assertion rather than an expectation, because the next line indexes the first
        // element.
        ASSERT_EQ(s.lines.size(), 1u);
        // Only identifier and first age are compared, as the last age differs between the cases:
        // 6, 2, 3 or 1.
        EXPECT_EQ(s.lines[0].substr(0, 4), "A;1;");
    }
}

// Line 1 is the header, whatever names it holds, unless it reads as a row
// of data: then it is the first row, and the notices say so once.
TEST(AnimalScan, FirstLineIsTheHeaderUnlessItReadsAsARow) {
    struct Case {
        const char* text;
        Lines lines, diagnostics;
    };
    // This notice is told apart from the row's own: a first line that counts as a row can still
    // fail as one, as the third case shows.
    const std::string as_row = "f.csv line 1: the first line is a row of data, not the header line "
                               "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT: it is read as a row, its columns in "
                               "that order";
    // The quoted first line with intake NA still counts as data, although its intake does not
    // read: it gets both notices, and animal A starts at age 2 from the second row. Unknown column
    // names and an empty first line are headers without any notice, and their columns are taken by
    // position.
    const Case cases[] = {
        {"A;1;1;\r\nA;2;1;\r\n", {"A;1;2;0"}, {as_row}},
        {"A1-01;71;1.740;35.4;35.4\r\nA1-01;72;1.8;NA;\r\n", {"A1-01;71;72;0"}, {as_row}},
        {"\"A\";\"1\";NA;\r\nA;2;1;\r\n", {"A;2;2;0"},
         {as_row, "f.csv line 1: the feed intake 'NA' is not a number"}},
        {"ID;Age;Intake;BW;BW2\r\nA;2;1;\r\n", {"A;2;2;0"}, {}},
        {"id;age;fi\r\nA;2;1;\r\n", {"A;2;2;0"}, {}},
        {"\r\nA;2;1;\r\n", {"A;2;2;0"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const AnimalScan s = scan_animal_data(c.text, "f.csv");
        EXPECT_EQ(s.lines, c.lines);
        EXPECT_EQ(s.diagnostics, c.diagnostics);
    }
}

// Comment lines before the header (an export's "# ..." lines) are skipped
// and said once; a "#" line that reads as a row is a row; the line numbers
// of the notices count the comment lines.
TEST(AnimalScan, CommentLinesBeforeTheHeader) {
    struct Case {
        const char* text;
        Lines lines, diagnostics;
    };
    // Neighbouring comment lines share one notice, so three of them give "this line and the 2
    // lines after it". The line after the comments is a full header: in the third case it puts AGE
    // first, and "3;A;1" is animal A at age 3. "#12;5;1.5" has a readable age and intake and is
    // therefore animal #12, not a comment. After the header a "#" line is skipped with a different
    // wording.
    const Case cases[] = {
        {"# exported by the feeder, 2026-03-01\r\nANIMAL_ID;AGE;FEED_INTAKE\r\nA;1;1\r\nA;x;1\r\n", {"A;1;1;0"},
         {"f.csv line 1: the line starts with \"#\": it is read as a comment, not as the header line",
          "f.csv line 4: the age 'x' is not a whole number of days"}},
        {" #a\n#b;c\n#\nANIMAL_ID;AGE;FEED_INTAKE\nA;1;1\n", {"A;1;1;0"},
         {"f.csv line 1: this line and the 2 lines after it start with \"#\": they are read as comments, not as the "
          "header line"}},
        {"# only a comment\r\nAGE;ANIMAL_ID;FEED_INTAKE\r\n3;A;1\r\n", {"A;3;3;0"},
         {"f.csv line 1: the line starts with \"#\": it is read as a comment, not as the header line"}},
        {"#12;5;1.5\r\n#12;6;1.5\r\n", {"#12;5;6;0"},
         {"f.csv line 1: the first line is a row of data, not the header line "
          "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT: it is read as a row, its columns in that order"}},
        {"ANIMAL_ID;AGE;FEED_INTAKE\r\n# a comment here too\r\nA;1;1\r\n", {"A;1;1;0"},
         {"f.csv line 2: the line starts with \"#\": it is read as a comment and skipped"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const AnimalScan s = scan_animal_data(c.text, "f.csv");
        EXPECT_EQ(s.lines, c.lines);
        EXPECT_EQ(s.diagnostics, c.diagnostics);
    }
    // The reason for finding no animal has to look past comments as well. Here the second line is
    // the header and nothing follows it, so the answer is header_only; below, the commas are
    // recognised from the lines after the comment.
    EXPECT_EQ(no_animal_reason("# a\r\nANIMAL_ID;AGE;FEED_INTAKE\r\n"), NoAnimalReason::header_only);
    EXPECT_EQ(no_animal_reason("# a\r\nANIMAL_ID,AGE,FEED_INTAKE\r\nA,1,1\r\n"), NoAnimalReason::comma_separated);
}

// The notice of grouped thousands gives the value a number is read as with
// the decimal separator the windows show numbers with, whatever the file
// writes; the number as the file has it is quoted as it stands.
TEST(AnimalScan, TheValueReadIsWrittenWithTheWindowsSeparator) {
    struct Case {
        const char* body;
        char separator;
        const char* told;
    };
    // The separator only matters when the value is shown with decimals: '1.039,0' becomes 1039.0
    // or 1039,0, while '1.039' becomes 1039 under either. The last file holds no comma at all, yet
    // its 1.039 after a weight of 985 is expected to be told as 1039.
    const Case cases[] = {
        {"B1;30;95,5;NA;985\nB1;31;96,1;NA;1.039,0\n", '.', "'1.039,0' on line 3 is read as 1039.0"},
        {"B1;30;95,5;NA;985\nB1;31;96,1;NA;1.039,0\n", ',', "'1.039,0' on line 3 is read as 1039,0"},
        {"B1;30;95,5;NA;985\nB1;31;96,1;NA;1.039\n", '.', "'1.039' on line 3 is read as 1039"},
        {"P1;70;2;NA;985\nP1;71;2;NA;1.039\n", ',', "'1.039' on line 3 is read as 1039"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " " + c.separator);
        const AnimalScan s = scan_animal_data(header + c.body, "b.csv", c.separator);
        // Asserted before the first notice is read. The search below covers just the part that
        // depends on the separator; the full wording is pinned in the next test.
        ASSERT_EQ(s.diagnostics.size(), 1u);
        EXPECT_NE(s.diagnostics[0].find(c.told), std::string::npos) << s.diagnostics[0];
    }
}

// A "." between groups of three digits groups thousands where the file
// writes its decimals with ","; a file of "." decimals reads as it always
// did; a file of both says which numbers could be either.
TEST(AnimalScan, ThousandsGroupedWithDotsUnderADecimalComma) {
    struct Case {
        const char* what;
        std::string body;
        NumberStyle style;
        std::vector<double> intakes, weights;  // per row; weight 0: not weighed
        Lines diagnostics;
    };
    // The style is decided for the whole file, then applied to each number. Under comma_decimal,
    // '1.039' is 1039 and '2.345.678,25' is 2345678.25; the one notice quotes the first such
    // number and counts the others, here 1.102,5 and 1.001,5 and 2.345.678,25, so 3 more. Under
    // mixed, '1.039' stays 1.039 and is named, while '1.039,0' can only be 1039 and is not. A
    // group cannot start with a zero, so 0.985 and 0.500 raise no doubt. Commas in identifiers or
    // extra columns have no say.
    const Case cases[] = {
        {"decimal comma, weights of 1000 g and more grouped",
         "B1;30;95,5;NA;985\nB1;31;96,1;1.039;\nB1;32;97;NA;1.102,5\nB1;33;1.001,5;NA;2.345.678,25\n",
         NumberStyle::comma_decimal, {95.5, 96.1, 97, 1001.5}, {985, 1039, 1102.5, 2345678.25},
         {"b.csv: decimals are written with \",\", so a \".\" between groups of three digits groups thousands: "
          "'1.039' on line 3 is read as 1039, and 3 more numbers like it likewise"}},
        {"decimal comma, no number grouped", "B1;30;95,5;NA;985,0\nB1;31;96;NA;\n", NumberStyle::comma_decimal,
         {95.5, 96}, {985, 0}, {}},
        {"decimal point: three decimals stay decimals", "P1;70;2.229;NA;75.300\nP1;71;2.5;NA;1039\n",
         NumberStyle::plain, {2.229, 2.5}, {75.3, 1039}, {}},
        {"decimal point only in groups of three, no comma", "P1;70;2.229;NA;1.039\n", NumberStyle::plain,
         {2.229}, {1.039}, {}},
        {"a comma in an identifier or an extra column decides nothing",
         "Pen 1,2;70;2.229;NA;75.300;note, free\n", NumberStyle::plain, {2.229}, {75.3},
         {"b.csv line 2: the row has fields after WEIGHT ('note, free'); they are not read, on this line and on "
          "every other line of the file"}},
        {"both decimals: a dot group is named, a comma after a group is unambiguous",
         "B1;30;95,5;NA;1.039\nB1;31;96.25;NA;1.039,0\nB1;32;0.500;NA;\n", NumberStyle::mixed,
         {95.5, 96.25, 0.5}, {1.039, 1039, 0},
         {"b.csv line 2: the number '1.039' in WEIGHT is read as it stands, with a decimal point, as the file writes "
          "decimals with \".\" as well as \",\"; if its \".\" groups thousands, write it 1039"}},
        {"a leading zero is no group", "B1;30;95,5;NA;0.985\n", NumberStyle::mixed, {95.5}, {0.985}, {}},
        {"both decimals: a comma before three digits is named too", "P1;70;2.5;NA;\nP1;71;1,039;NA;\n",
         NumberStyle::mixed, {2.5, 1.039}, {0, 0},
         {"b.csv line 3: the number '1,039' in FEED_INTAKE is read with a decimal comma, as the file writes decimals "
          "with \",\" as well as \".\"; if its \",\" groups thousands, write it 1039"}},
        {"both decimals: a weight written alike in both weight columns is named once, naming both",
         "B1;30;95.5;NA;\nB1;31;96,5;1,039;1,039\nB1;32;97,5;1,040;1,041\n", NumberStyle::mixed, {95.5, 96.5, 97.5},
         {0, 1.039, 1.041},
         {"b.csv line 3: the number '1,039' in WEIGHT_NA and WEIGHT is read with a decimal comma, as the file writes "
          "decimals with \",\" as well as \".\"; if its \",\" groups thousands, write it 1039",
          "b.csv line 4: the number '1,040' in WEIGHT_NA is read with a decimal comma, as the file writes decimals "
          "with \",\" as well as \".\"; if its \",\" groups thousands, write it 1040",
          "b.csv line 4: the number '1,041' in WEIGHT is read with a decimal comma, as the file writes decimals with "
          "\",\" as well as \".\"; if its \",\" groups thousands, write it 1041"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = header + c.body;
        const AnimalScan s = scan_animal_data(text, "b.csv");
        EXPECT_EQ(s.style, c.style);
        // Finding the style on its own has to agree with the style the scan found, since either
        // may be used to read the same text.
        EXPECT_EQ(number_style_of(text), c.style);
        EXPECT_EQ(s.diagnostics, c.diagnostics);
        std::vector<double> intakes, weights;
        std::string unquoted;
        // Split from the body without the header, so every line is a row and the indexes match the
        // expected lists.
        const Lines rows = split_lines(c.body);
        for (const std::string& row : rows) {
            // The rows are cut and parsed once more with the scan's style, because the list lines
            // carry ages but neither intakes nor weights. The default columns match the header
            // used here.
            const DataFields f = cut_data_row(row, DataColumns{}, unquoted);
            // No expected intake is negative, so a -1 in the list points at a field that was not
            // parsed.
            double intake = -1;
            EXPECT_TRUE(parse_data_number(f.intake, s.style, intake)) << row;
            intakes.push_back(intake);
            // WEIGHT wins over WEIGHT_NA when both are filled: "1,040;1,041" in the last case
            // gives 1.041. A day without weighing gives 0.
            weights.push_back(row_weight(f.weights, s.style).value);
        }
        // The doubles are compared exactly, which holds as long as each text parses to the same
        // double as the literal in the table.
        EXPECT_EQ(intakes, c.intakes);
        EXPECT_EQ(weights, c.weights);
    }
}

// Weights and intakes far outside the chosen species' scale are said before
// anything is fitted; the built-in sets and files of the right species say
// nothing.
TEST(AnimalScan, FilesOfTheOtherSpeciesAreNoted) {
    // All five texts start from the header, so the last of the scan cases can use the bare header
    // as a file with nothing to judge.
    std::string pigs = header, broilers = header, pigs_in_g = header, broilers_in_kg = header, intake_only = header;
    // 30 pig rows, weighed on the ages divisible by 7 (70, 77, 84, 91, 98). Weights are sparse, as
    // in real files, so the notice has to judge them apart from the intakes.
    for (int a = 70; a < 100; ++a) {
        const std::string age = std::to_string(a);
        const bool weighed = a % 7 == 0;
        pigs += "P1;" + age + ";2.3;" + (weighed ? "75.5;75.5\n" : "NA;\n");
        pigs_in_g += "P1;" + age + ";2300;" + (weighed ? "75500;75500\n" : "NA;\n");
        intake_only += "P1;" + age + ";2300;NA;\n";
    }
    // Broilers are weighed at ages 1, 8, 15, 22 and 29 with 45 g per day of age: 45, 360, 675, 990
    // and 1305. Three of the five lie above 400, which makes "most" true without every weight
    // being out of scale.
    for (int a = 1; a < 32; ++a) {
        const std::string age = std::to_string(a);
        const bool weighed = a % 7 == 1;
        broilers += "B1;" + age + ";" + std::to_string(12 + 5 * a) + ";" + (weighed ? std::to_string(45 * a) + ";" + std::to_string(45 * a) + "\n" : "NA;\n");
        broilers_in_kg += "B1;" + age + ";0.09;" + (weighed ? "0.7;0.7\n" : "NA;\n");
    }
    struct Case {
        const char* what;
        std::string text;
        Species species;
        // Only the start is pinned; rfind(text, 0) can match at position 0 alone, so it works as a
        // starts-with test throughout these tests.
        std::string notice_start;  // empty: no notice
    };
    // Weights speak first where they are out of scale, intakes otherwise. Pigs opened as broilers
    // are told by their intakes of 2.3, as their weights of 75.5 are not below 20; pigs in g
    // without a weighing are told by intakes of 2300. The same text can be fine or noted depending
    // on the species it is opened as.
    const Case cases[] = {
        {"pigs as pigs", pigs, Species::pig, ""},
        {"broilers as broilers", broilers, Species::broiler, ""},
        {"broilers opened as pigs", broilers, Species::pig, "f.csv: most body weights are above 400, far beyond any pig in kg"},
        {"pigs opened as broilers", pigs, Species::broiler, "f.csv: most feed intakes are below 5, far below any broiler in g"},
        {"pigs in g", pigs_in_g, Species::pig, "f.csv: most body weights are above 400"},
        {"broilers in kg", broilers_in_kg, Species::broiler, "f.csv: most body weights are below 20"},
        {"pigs in g without weights", intake_only, Species::pig, "f.csv: most feed intakes are above 20"},
        {"nothing to judge", header, Species::broiler, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string notice = species_scale_notice(scan_animal_data(c.text, "f.csv"), c.species, "f.csv");
        if (c.notice_start.empty())
            EXPECT_EQ(notice, "");
        else
            EXPECT_EQ(notice.rfind(c.notice_start, 0), 0u) << notice;
    }
    // Each built-in set is judged twice, as its own species and as the other one, so the limits
    // are held from both sides by the program's own data.
    for (const BuiltInDataSet& set : builtin_data_sets) {
        SCOPED_TRACE(set.name);
        const AnimalScan scan = scan_animal_data(resources::get(set.name), set.name);
        EXPECT_EQ(species_scale_notice(scan, set.species, set.name), "");
        EXPECT_NE(species_scale_notice(scan, set.species == Species::pig ? Species::broiler : Species::pig, set.name), "");
    }
    // Opening the file says it first, and opens it all the same.
    test::TempFolder dir;
    const auto path = dir.path() / "broilers.csv";
    write_file_atomic(path, broilers);
    Store store;
    // The notice is a warning and no refusal: the store still takes the file. The notice shows the
    // bare file name, the store keeps the whole path.
    const Lines notices = open_user_data_file(store, Species::pig, path);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("broilers.csv: most body weights are above 400", 0), 0u);
    EXPECT_EQ(store.Animal_fname, path.string());
}

// Each animal of the other species' scale in a file of the chosen one is
// named, with its first line, before anything is fitted: broiler pens among
// pigs, a pig among broilers. A file of the other species as a whole is
// said once for the file, as before; at most ten animals are named.
TEST(AnimalScan, AnimalsOfTheOtherSpeciesAreNamed) {
    // A pig takes 40 lines, ages 70 to 109, and a pen 35 lines, ages 1 to 35. The line numbers
    // expected below depend on these lengths, so a change of either loop moves them.
    const auto pig = [](const std::string& id) {
        std::string s;
        for (int a = 70; a < 110; ++a)
            s += id + ";" + std::to_string(a) + ";2.3;" + (a % 7 == 0 ? "75.5;75.5\n" : "NA;\n");
        return s;
    };
    // Weighed at ages 7, 14, 21, 28 and 35 with 315, 630, 945, 1260 and 1575, so four of five are
    // above 400. The intake 12 + 4 * age passes 20 from age 3 on, which makes 33 of 35 rows.
    const auto pen = [](const std::string& id) {
        std::string s;
        for (int a = 1; a < 36; ++a)
            s += id + ";" + std::to_string(a) + ";" + std::to_string(12 + 4 * a) + ";" +
                 (a % 7 == 0 ? std::to_string(45 * a) + ";" + std::to_string(45 * a) + "\n" : "NA;\n");
        return s;
    };
    // The pigs have 20 * 40 = 800 rows against 12 * 35 = 420 of the pens, so the file as a whole
    // still looks like a pig file and the pens are named one by one.
    std::string many;  // 12 pens among 20 pigs
    for (int k = 1; k <= 20; ++k) many += pig("P" + std::to_string(k));
    for (int k = 1; k <= 12; ++k) many += pen("Pen" + std::to_string(k));
    const std::string pig_notice =
        ", far beyond any pig in kg: it looks like a broiler pen or values in g. It is read as a pig, in kg; its fit "
        "would be meaningless. Take it out of the file, or open its rows as broilers through \"Open Broiler User "
        "data file\".";
    struct Case {
        const char* what;
        std::string body;
        Species species;
        Lines notices;  // the scale notices, first of all
    };
    const Case cases[] = {
        {"pigs only", pig("P1") + pig("P2"), Species::pig, {}},
        {"broiler pens among pigs", pig("P1") + pen("Pen 3") + pig("P2") + pen("Pen 4") + pig("P3"), Species::pig,
         {"f.csv: animal Pen 3 (from line 42): most of its body weights are above 400 and most of its feed intakes "
          "are above 20" + pig_notice,
          "f.csv: animal Pen 4 (from line 117): most of its body weights are above 400 and most of its feed intakes "
          "are above 20" + pig_notice}},
        {"a pig among broilers", pen("B1") + pen("B2") + pig("P9") + pen("B3"), Species::broiler,
         {"f.csv: animal P9 (from line 72): most of its feed intakes are below 5, far below any broiler in g: it "
          "looks like a pig or values in kg. It is read as a broiler, in g; its fit would be meaningless. Take it "
          "out of the file, or open its rows as pigs through \"Open Pig User data file\"."}},
        {"a file of the other species is said once", pen("B1") + pen("B2") + pig("P1"), Species::pig,
         {"f.csv: most feed intakes are above 20, far beyond any pig in kg: this looks like a broiler file or a file "
          "in g. It was opened as a pig data file, where weights and intakes are in kg; fits of it would be "
          "meaningless. Open a broiler file through \"Open Broiler User data file\", or write the pig's values in "
          "kg."}},
    };
    test::TempFolder dir;
    const auto path = dir.path() / "f.csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file and opens it into a fresh store, so nothing carries
        // over from the case before.
        write_file_atomic(path, header + c.body);
        Store store;
        const Lines notices = open_user_data_file(store, c.species, path);
        // The scale notices come first; the scan's own follow them.
        const auto scale_notices = static_cast<std::ptrdiff_t>(std::min(notices.size(), c.notices.size()));
        // scale_notices is the smaller of the two counts, which keeps the end iterator in range
        // when fewer notices came than expected; the size check after it then reports the
        // difference.
        EXPECT_EQ(Lines(notices.begin(), notices.begin() + scale_notices), c.notices);
        EXPECT_EQ(notices.size(), c.notices.size());
    }
    write_file_atomic(path, header + many);
    Store store;
    const Lines notices = open_user_data_file(store, Species::pig, path);
    // Ten named animals and one closing line that counts the remaining 12 - 10 = 2. The assertion
    // protects the indexes up to 10 below.
    ASSERT_EQ(notices.size(), 11u);
    EXPECT_EQ(notices[0].rfind("f.csv: animal Pen1 (from line 802): ", 0), 0u) << notices[0];
    EXPECT_EQ(notices[9].rfind("f.csv: animal Pen10 (from line ", 0), 0u) << notices[9];
    EXPECT_EQ(notices[10], "f.csv: 2 more animals lie beyond the scale of pigs in the same way");
    // The limit of ten holds for the notices alone: all 20 pigs and 12 pens are in the list.
    EXPECT_EQ(store.ID_List.count(), 32) << "every animal is opened";
}

// Two identifiers that look alike but differ by invisible characters inside
// them (a Unicode blank or tab where the other has a blank or nothing) are
// two animals, and the scan says so, showing the characters.
TEST(AnimalScan, IdentifiersThatDifferOnlyByInvisibleCharactersAreNamed) {
    struct Case {
        const char* what;
        std::string body;
        Lines lines, diagnostics;
    };
    const Case cases[] = {
        {"a zero-width space inside", "A1-03;1;1\nA1\xE2\x80\x8B-03;1;1\n", {"A1-03;1;1;0", "A1\xE2\x80\x8B-03;1;1;0"},
         {"f.csv line 3: the identifier 'A1<U+200B>-03' differs from 'A1-03' (line 2) only by invisible characters (a "
          "zero-width space (U+200B)): they are read as two animals; if they are one, write its identifier alike on "
          "every row"}},
        {"a no-break space for a blank, and a tab", "Pen 3;1;1\nPen\xC2\xA0" "3;1;1\nPen\t3;2;1\n",
         {"Pen 3;1;1;0", "Pen\xC2\xA0" "3;1;1;0", "Pen\t3;2;2;0"},
         {"f.csv line 3: the identifier 'Pen<U+00A0>3' differs from 'Pen 3' (line 2) only by invisible characters (a "
          "no-break space (U+00A0)): they are read as two animals; if they are one, write its identifier alike on "
          "every row",
          "f.csv line 4: the identifier 'Pen<tab>3' differs from 'Pen 3' (line 2) only by invisible characters (a "
          "tab): they are read as two animals; if they are one, write its identifier alike on every row"}},
        {"at the ends they are trimmed: one animal", "A1-03;1;1\nA1-03\xC2\xA0;2;1\n\xE3\x80\x80" "A1-03;3;1\n",
         {"A1-03;1;3;0"}, {}},
        {"a visible difference is no notice", "A1-03;1;1\nA1-04;1;1\nA1\xC2\xA0" "03;1;1\n",
         {"A1-03;1;1;0", "A1-04;1;1;0", "A1\xC2\xA0" "03;1;1;0"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AnimalScan s = scan_animal_data(header + c.body, "f.csv");
        EXPECT_EQ(s.lines, c.lines);
        EXPECT_EQ(s.diagnostics, c.diagnostics);
    }
}

// Windows name two identifiers that differ only by invisible characters as
// the scan's notice names them, with those characters shown; an identifier
// that looks like no other is named as it stands. The names are the same
// from the identifiers of a data set and from the store's animal list.
TEST(AnimalNames, IdentifiersThatLookAlikeAreNamedWithTheirInvisibleCharacters) {
    const struct {
        const char* what;
        // ids and names run in parallel: names[k] is what a window shows for ids[k]. When both
        // look-alikes hold an invisible character, both are spelled out; an identifier with a
        // no-break space but no look-alike stays as it is.
        Lines ids, names;
    } cases[] = {
        {"a blank and a no-break space", {"Pen 3", "Pen\xC2\xA0" "3"}, {"Pen 3", "Pen<U+00A0>3"}},
        {"a no-break space that looks like no other", {"Pen\xC2\xA0" "3", "Pen 4"}, {"Pen\xC2\xA0" "3", "Pen 4"}},
        {"two invisible blanks", {"Pen\xC2\xA0" "3", "Pen\xE2\x80\x87" "3"}, {"Pen<U+00A0>3", "Pen<U+2007>3"}},
        {"a zero-width space, and an animal that comes back", {"A1", "A\xE2\x80\x8B" "1", "A1"},
         {"A1", "A<U+200B>1", "A1"}},
        {"a tab", {"A 1", "A\t1"}, {"A 1", "A<tab>1"}},
        {"an identifier holding \";\"", {"P; 1", "P;\xC2\xA0" "1"}, {"P; 1", "P;<U+00A0>1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The views point into the strings of the case, which outlive the names object built from
        // them.
        std::vector<std::string_view> views(c.ids.begin(), c.ids.end());
        const AnimalNames names(views);
        std::string body;
        for (std::size_t k = 0; k < c.ids.size(); ++k) {
            EXPECT_EQ(names(c.ids[k]), c.names[k]);
            // quoted_field keeps an identifier such as "P; 1" in one field, which would otherwise
            // be cut at its ";". The age k + 1 makes each list line different, so that the
            // StringList below does not drop the A1 that comes back.
            body += quoted_field(c.ids[k]) + ";" + std::to_string(k + 1) + ";1\n";
        }
        const AnimalScan scan = scan_animal_data(header + body, "f.csv");
        StringList list;
        for (const std::string& line : scan.lines) list.add(line);
        // The second way to the names: the list lines give the identifiers back, also those that
        // hold a ";", and the result must match the names made from the identifiers directly.
        const AnimalNames from_list = animal_names(list);
        for (std::size_t k = 0; k < c.ids.size(); ++k) {
            EXPECT_EQ(from_list(c.ids[k]), c.names[k]);
            // As the scan's notice names it.
            if (c.names[k] != c.ids[k]) {
                bool quoted_so = false;
                // The marked name may stand in whichever notice mentions it, as the identifier
                // found second or as the one it is compared with, so all notices are searched.
                for (const std::string& d : scan.diagnostics)
                    quoted_so = quoted_so || d.find("'" + c.names[k] + "'") != std::string::npos;
                EXPECT_TRUE(quoted_so) << c.names[k];
            }
        }
        // An identifier that is not in the list comes back unchanged, with its no-break space left
        // as it is.
        EXPECT_EQ(from_list("unknown\xC2\xA0" "1"), "unknown\xC2\xA0" "1");
    }
}

// However many rows do not read, the scan gives at most 301 lines: what it
// says once for the file stays among them, and the last line counts what
// is not shown.
TEST(AnimalScan, NoticesStayWithinTheCountPromised) {
    std::string text = header;
    for (int k = 0; k < 400; ++k) text += "A;x" + std::to_string(k) + ";1;NA;\n";
    // These lines cause the two notices that come after all the bad rows, one on grouped thousands
    // and one on the comment. They would be the first to go if the list were simply cut at its
    // end.
    text += "B;1;1,5;NA;1.039\nB;2;1,5;NA;1.040\n# a comment among the rows\n";
    const AnimalScan s = scan_animal_data(text, "f.csv");
    // The 300 kept lines are 298 row notices, x0 to x297, and the two notices said once; the line
    // that counts the rest makes 301.
    ASSERT_EQ(s.diagnostics.size(), max_scan_diagnostics + 1);
    EXPECT_EQ(s.diagnostics[max_scan_diagnostics - 3], "f.csv line 299: the age 'x297' is not a whole number of days");
    EXPECT_EQ(s.diagnostics[max_scan_diagnostics - 2].rfind("f.csv: decimals are written with \",\"", 0), 0u);
    EXPECT_EQ(s.diagnostics[max_scan_diagnostics - 1],
              "f.csv line 404: the line starts with \"#\": it is read as a comment and skipped");
    // 400 bad rows less the 298 shown leave 102.
    EXPECT_EQ(s.diagnostics.back(), "f.csv: 102 more notices like these are not shown");
}

// The identifier of a list line is all before its last three fields.
TEST(AnimalScan, ListLinesSplitFromTheRight) {
    // The identifier itself holds a ";" and quotes. Splitting from the left would end it at "Pen
    // 3"; taking the last three fields first leaves the rest whole.
    const AnimalListLine l = split_animal_list_line("Pen 3; \"left\";80;85;2");
    EXPECT_EQ(l.id, "Pen 3; \"left\"");
    EXPECT_EQ(l.first_age, "80");
    EXPECT_EQ(l.last_age, "85");
    EXPECT_EQ(l.missing_days, "2");
    EXPECT_EQ(split_animal_list_line("P1;1;2;0").id, "P1");
}

// The header places the columns: by position where it is the documented
// one (or holds its names in their places, or other names), by name where
// it holds them in another order, refused where it names them so that they
// cannot be placed.
TEST(DataLayout, HeaderPlacesTheColumns) {
    struct Case {
        const char* header;
        bool by_name;
        // Column indexes from 0, with -1 for a column the header does not have. extra_from is the
        // index of the first field beyond the columns the header accounts for: 6 for a header of
        // six names placed by name, 5 for the documented layout.
        int id, age, intake, weight_na, weight, extra_from;
        std::string refusal_or_notice;  // refusal when it starts with "the header line names" or "has"
    };
    // The common end of the refusals. Its words "cannot be placed" are also what the loop below
    // uses to recognise one.
    const std::string refused = ", so the columns cannot be placed: name ANIMAL_ID, AGE and FEED_INTAKE once each, "
                                "and WEIGHT_NA and WEIGHT at most once, in any order, or write the header line "
                                "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT";
    // A documented name out of its place switches to placing by name.
    // "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT" is such a header: by position its fourth column would be
    // WEIGHT_NA, by name it is WEIGHT and weight_na is -1. Once a name is out of place, the three
    // required names must each be there exactly once, or the header is refused. "WEIGHT kg"
    // without brackets is no documented name, so the last header is read by position. The texts
    // count columns from 1, the indexes from 0.
    const Case cases[] = {
        {"ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT", false, 0, 1, 2, 3, 4, 5, ""},
        {"ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT;PEN", false, 0, 1, 2, 3, 4, 5, ""},
        {"ANIMAL_ID;AGE;FEED_INTAKE", false, 0, 1, 2, 3, 4, 5, ""},
        {"ID;Age;Feed;BW;BW", false, 0, 1, 2, 3, 4, 5, ""},
        {"", false, 0, 1, 2, 3, 4, 5, ""},
        {"animal_id ; \"AGE\";Feed_Intake;weight_na;Weight", false, 0, 1, 2, 3, 4, 5, ""},
        {"ANIMAL_ID;AGE;WEIGHT;WEIGHT_NA;FEED_INTAKE", true, 0, 1, 4, 3, 2, 5, ""},
        {"\"AGE\";\"ANIMAL_ID\";\"FEED_INTAKE\";\"WEIGHT\"", true, 1, 0, 2, -1, 3, 4, ""},
        {"ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT", true, 0, 1, 2, -1, 3, 4, ""},
        {";ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT", true, 1, 2, 3, 4, 5, 6,
         "the header line names its columns in another order, so they are found by their names; its column '' "
         "(column 1) is not read, on any line of the file"},
        {"PEN;AGE;ANIMAL_ID;FEED_INTAKE;NOTE;", true, 2, 1, 3, -1, -1, 6,
         "the header line names its columns in another order, so they are found by their names; its columns 'PEN' "
         "(column 1), 'NOTE' (column 5) and '' (column 6) are not read, on any line of the file"},
        {"ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT;WEIGHT", false, 0, 1, 2, 3, 4, 5,
         "the header line names WEIGHT twice (columns 4 and 5)" + refused},
        {"AGE;AGE;AGE;ANIMAL_ID;FEED_INTAKE", false, 0, 1, 2, 3, 4, 5,
         "the header line names AGE 3 times (columns 1, 2 and 3)" + refused},
        {"ID;AGE;WEIGHT;FEED_INTAKE;X", false, 0, 1, 2, 3, 4, 5,
         "the header line names FEED_INTAKE in column 4 and WEIGHT in column 3, out of place, but has no "
         "ANIMAL_ID column" + refused},
        {"WEIGHT;X;Y;Z;W", false, 0, 1, 2, 3, 4, 5,
         "the header line names WEIGHT in column 1, out of place, but has no ANIMAL_ID, AGE or FEED_INTAKE "
         "columns" + refused},
        // A unit or a note in brackets or parentheses after a name.
        {"ANIMAL_ID;AGE;WEIGHT [kg];FEED_INTAKE (kg/d)", true, 0, 1, 3, -1, 2, 4, ""},
        {"Age(d);Animal_ID;Weight_NA [kg];Feed_intake(kg per day);Weight(kg)", true, 1, 0, 3, 2, 4, 5, ""},
        {"ANIMAL_ID;AGE (days);FEED_INTAKE [kg/d];WEIGHT_NA (kg);WEIGHT (kg, fasted)", false, 0, 1, 2, 3, 4, 5, ""},
        {"\"ANIMAL_ID\";\"AGE\";\"WEIGHT [g]\";\"FEED_INTAKE [g/d]\";\"Note (free text)\"", true, 0, 1, 3, -1, 2, 5,
         "the header line names its columns in another order, so they are found by their names; its column 'NOTE "
         "(FREE TEXT)' (column 5) is not read, on any line of the file"},
        {"ANIMAL_ID;AGE;WEIGHT (kg);Intake", false, 0, 1, 2, 3, 4, 5,
         "the header line names WEIGHT in column 3, out of place, but has no FEED_INTAKE column" + refused},
        {"ANIMAL_ID;AGE;WEIGHT [kg];FEED_INTAKE;WEIGHT(kg)", false, 0, 1, 2, 3, 4, 5,
         "the header line names WEIGHT twice (columns 3 and 5)" + refused},
        // Names that only begin like a documented one are other names.
        {"ANIMAL_ID;AGE;WEIGHT kg;FEED_INTAKE_kg;WEIGHTS", false, 0, 1, 2, 3, 4, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const DataLayout l = data_layout(c.header);
        EXPECT_TRUE(l.header);
        // The start alone does not tell the two kinds apart: the notice on reordered columns
        // begins with "the header line names" as well, so the second phrase is needed.
        const bool refusal = c.refusal_or_notice.rfind("the header line names", 0) == 0 &&
                             c.refusal_or_notice.find("cannot be placed") != std::string::npos;
        // A layout has a refusal or a notice but not both; each is expected empty where the other
        // is filled.
        EXPECT_EQ(l.refusal, refusal ? c.refusal_or_notice : "");
        EXPECT_EQ(l.notice, refusal ? "" : c.refusal_or_notice);
        // The columns of a refused header are not compared; the numbers in those cases only fill
        // the table.
        if (refusal) continue;
        EXPECT_EQ(l.columns.by_name, c.by_name);
        EXPECT_EQ((std::vector<int>{l.columns.id, l.columns.age, l.columns.intake, l.columns.weight_na,
                                    l.columns.weight, l.columns.extra_from}),
                  (std::vector<int>{c.id, c.age, c.intake, c.weight_na, c.weight, c.extra_from}));
    }
}

// A field in double quotes, as spreadsheets write text, is the text inside;
// the identifier loses the blanks at its ends, the other fields are passed
// on as they stand.
TEST(DataRow, QuotedFieldsAndBlanksAroundTheIdentifier) {
    struct Case {
        const char* row;
        Lines fields;  // id, age, intake, WEIGHT_NA, WEIGHT, extra
        bool has_extra;
    };
    // Doubled quotes inside a quoted field stand for one, so four quotes in a row are a single
    // quote character. Blanks are trimmed from the identifier both outside and inside its quotes,
    // while " 2 " and "NA " keep theirs for the number parser. has_extra is needed besides the
    // text: a row ended by one ";" too many has an extra field that is empty. The extra text is
    // the raw rest of the line, quotes and further ";" included. In the last case the closing
    // quote is followed by other text, so the field ends at the first ";" and each later field
    // moves one column on.
    const Case cases[] = {
        {"A1-01;71;1.740;35.4;35.4", {"A1-01", "71", "1.740", "35.4", "35.4", ""}, false},
        {"\"A1-01\";71;1.740;\"NA\";", {"A1-01", "71", "1.740", "NA", "", ""}, false},
        {"\"Big \"\"Ed\"\"\";\"71\";\"1,5\";\"\";\"31\"", {"Big \"Ed\"", "71", "1,5", "", "31", ""}, false},
        {" \" A1-01 \" ;71; 2 ;NA ; ", {"A1-01", "71", " 2 ", "NA ", " ", ""}, false},
        {"A1-01 ;71;1;NA;;", {"A1-01", "71", "1", "NA", "", ""}, true},
        {"A1-01\t;71;1;NA;;pen 3;x", {"A1-01", "71", "1", "NA", "", "pen 3;x"}, true},
        {"\"\"\"\";1;2", {"\"", "1", "2", "", "", ""}, false},
        {"\"A\"B\";1;2", {"\"A\"B\"", "1", "2", "", "", ""}, false},   // a lone quote inside: as written
        {"\"A;1;2", {"\"A", "1", "2", "", "", ""}, false},               // no closing quote: as written
        {"A\"\";1;2", {"A\"\"", "1", "2", "", "", ""}, false},            // quotes only around the whole field
        {"", {"", "", "", "", "", ""}, false},
        // A ";" inside quotes belongs to the field.
        {"\"Pen 3; left\";71;\"1;5\"", {"Pen 3; left", "71", "1;5", "", "", ""}, false},
        {"\"a;\"\"b\"\";c\" ;71;1", {"a;\"b\";c", "71", "1", "", "", ""}, false},
        {"A;71;1;NA;\";\";\"x;y\"", {"A", "71", "1", "NA", ";", "\"x;y\""}, true},
        // Quotes that do not pair: the field as written, never a text the
        // line does not hold.
        {"\"A\"\"1\"x\";71;1", {"\"A\"\"1\"x\"", "71", "1", "", "", ""}, false},
        {"\"A\"\"2\"x\";71;1", {"\"A\"\"2\"x\"", "71", "1", "", "", ""}, false},
        {"\"Pen 3; left\" x;71;1", {"\"Pen 3", " left\" x", "71", "1", "", ""}, false},
    };
    std::string unquoted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Default columns are the documented order, with extra fields from index 5.
        const DataFields f = cut_data_row(c.row, DataColumns{}, unquoted);
        // Compared as one list, so that a failure shows where each piece of the row ended up.
        EXPECT_EQ((Lines{std::string(f.id), std::string(f.age), std::string(f.intake),
                         std::string(f.weights.weight_na), std::string(f.weights.weight),
                         std::string(f.weights.extra)}),
                  c.fields);
        EXPECT_EQ(f.weights.has_extra, c.has_extra);
    }
    // Columns found by name: the header's other columns are not read, fields
    // beyond the header are extra.
    const DataLayout l = data_layout(";ANIMAL_ID;AGE;WEIGHT;WEIGHT_NA;FEED_INTAKE");
    const DataFields f = cut_data_row("17;\"A1-01\";71;35.4;35.4;1.740;x", l.columns, unquoted);
    EXPECT_EQ((Lines{std::string(f.id), std::string(f.age), std::string(f.intake), std::string(f.weights.weight_na),
                     std::string(f.weights.weight), std::string(f.weights.extra)}),
              (Lines{"A1-01", "71", "1.740", "35.4", "35.4", "x"}));
}

// Blanks around the number, one sign and leading zeros are accepted; a blank or a second sign
// after the sign, a decimal point and an exponent are not. The range ends at one million either
// way, so a value that fits an int, such as 2147483647, is refused like 2147483648, which does
// not.
TEST(WholeNumber, Grammar) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {{"69", true, 69},   {" 69 ", true, 69}, {"-3", true, -3}, {"+7", true, 7},
                          {"007", true, 7},   {"", false, 0},     {"  ", false, 0}, {"12.0", false, 0},
                          {"1e3", false, 0},  {"+-1", false, 0},  {"- 1", false, 0}, {"1 2", false, 0},
                          {"1000000", true, 1000000},   {"-1000000", true, -1000000},
                          {"1000001", false, 0},        {"-1000001", false, 0},
                          {"2147483647", false, 0},     {"2147483648", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int v = 0;
        EXPECT_EQ(parse_whole_number(c.text, v), c.ok);
        // The value is compared on success alone; what v holds after a failure is not pinned.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(UserDataFile, SuccessCommitsNameListAndFlags) {
    test::TempFolder dir;
    const auto path = dir.path() / "pens.csv";
    write_file_atomic(path, header + rows("P1", 1, 31) + rows("P2", 1, 30) + "P3;1;NA\r\n");

    Store store;
    // Both species' flags start at 1, so that the test can tell the flags that opening resets from
    // those it leaves alone.
    store.estimation_NO = 1;
    store.estimation_NO_Broiler = 1;
    store.BroilerSex = 1;
    const auto diag = open_user_data_file(store, Species::broiler, path);
    // Intakes of 2.1 are no broiler's in g: said first, and the file opens;
    // the notices name the file as the user knows it, without its folders.
    ASSERT_EQ(diag.size(), 2u);
    EXPECT_EQ(diag[0].rfind("pens.csv: most feed intakes are below 5, far below any broiler in g", 0), 0u);
    EXPECT_EQ(diag[1], "pens.csv line 63: the feed intake 'NA' is not a number");
    // The store keeps the full path, although the notices above use the bare file name.
    EXPECT_EQ(store.Broiler_fname, path.string());
    EXPECT_EQ(store.Broiler_ID_List.lines(), (Lines{"P1;1;31;0", "P2;1;30;0"}));
    EXPECT_EQ(store.estimation_NO_Broiler, 0);
    EXPECT_EQ(store.BroilerSex, 0) << "female until the user answers";
    EXPECT_EQ(store.estimation_NO, 1) << "the pig side is not touched";
    EXPECT_TRUE(store.ID_List.lines().empty());

    // The same file opened on the pig side resets the pig flag this time and lists the same two
    // animals; as a pig file its intakes are in scale.
    open_user_data_file(store, Species::pig, path);
    EXPECT_EQ(store.Animal_fname, path.string());
    EXPECT_EQ(store.ID_List.count(), 2);
    EXPECT_EQ(store.estimation_NO, 0);
}

// A file that does not open leaves the data set, its fits and flags as they
// were, and says which file and why.
TEST(UserDataFile, RefusedFileLeavesTheStoreAsItWas) {
    test::TempFolder dir;
    const auto good = dir.path() / "good.csv";
    write_file_atomic(good, header + rows("A", 1, 5));
    const auto bytes = dir.path() / "random.csv";
    // The length is given because the bytes hold a zero, at which a plain literal would end.
    write_file_atomic(bytes, std::string("\x13\x9f\x00\x7a\xee", 5));
    const auto header_only = dir.path() / "header.csv";
    write_file_atomic(header_only, header);
    const auto other_format = dir.path() / "commas.csv";
    write_file_atomic(other_format, "ANIMAL_ID,AGE,FEED_INTAKE,WEIGHT_NA,WEIGHT\r\nA,1,2.5,NA,\r\nA,2,2.5,NA,\r\n");
    const auto commas_rows = dir.path() / "commas-rows.csv";
    write_file_atomic(commas_rows, header + "A,1,2.5,NA,\r\n");
    const auto tabs = dir.path() / "tabs.txt";
    write_file_atomic(tabs, "ANIMAL_ID\tAGE\tFEED_INTAKE\tWEIGHT_NA\tWEIGHT\nA\t1\t2,5\tNA\t\n");
    const auto one_column = dir.path() / "one-column.csv";
    write_file_atomic(one_column, "ANIMAL_ID\nA\n");
    const auto empty = dir.path() / "empty.csv";
    write_file_atomic(empty, "");
    const auto blank = dir.path() / "blank.csv";
    // Lines of blanks count as nothing: this file is reported as empty, like one of zero bytes.
    write_file_atomic(blank, "\r\n  \r\n");
    const auto header_blank = dir.path() / "header-blank.csv";
    write_file_atomic(header_blank, header + "\r\n\r\n");
    const auto no_row_reads = dir.path() / "unreadable.csv";
    // One bad age and one bad intake, hence the two notices expected below; the message then names
    // no single reason.
    write_file_atomic(no_row_reads, header + "A;x;1;NA;\r\nA;2;NA;NA;\r\n");
    const auto bad_header = dir.path() / "bad-header.csv";
    write_file_atomic(bad_header, "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT;WEIGHT\r\nA;1;2.5;NA;\r\n");
    const auto utf16_without_mark = dir.path() / "unicode.txt";
    // Seven characters of two bytes each; the length of 14 keeps the zero bytes and the last one
    // in particular.
    write_file_atomic(utf16_without_mark, std::string("A\0G\0E\0;\0A\0\r\0\n\0", 14));
    const auto utf16_appended = dir.path() / "appended.txt";
    write_file_atomic(utf16_appended, test::in_encoding(header + "A;1;2.5;NA;\r\n", FileEncoding::utf16le_bom) +
                                          "B;1;2.5;NA;\r\nB;2;2.5;NA;\r\n");
    const auto missing = dir.path() / "missing.csv";
    const auto no_animal = [](const std::filesystem::path& p, const std::string& why) {
        return "No animal could be read from " + p.string() + ": " + why + ".";
    };
    // starts is the beginning of the message, row_format tells whether the message also explains
    // the expected row format, and notices is the number of notices carried by the exception. The
    // format is left out only where no content could be looked at: the absent file and the folder.
    struct Case {
        std::filesystem::path file;
        std::string starts;
        bool row_format;
        std::size_t notices;
    } cases[] = {
        {missing, "Cannot open " + missing.string() + ": the file does not exist.", false, 1},
        {dir.path(), "Cannot read " + dir.path().string() + ": it is a folder.", false, 1},
        {bytes, bytes.string() + " is not a data file: it holds binary content.", true, 1},
        {utf16_without_mark,
         utf16_without_mark.string() + " is not a data file: it looks like UTF-16 text without a byte-order mark",
         true, 1},
        {utf16_appended,
         utf16_appended.string() + " is not a data file: the text is UTF-16, but from line 3 on it is not: lines "
                                   "appended in another encoding (such as UTF-8); save the whole file in one encoding.",
         true, 1},
        {header_only, no_animal(header_only, "the file holds no row after its header line"), true, 1},
        {header_blank, no_animal(header_blank, "the file holds no row after its header line"), true, 1},
        {empty, no_animal(empty, "the file is empty"), true, 1},
        {blank, no_animal(blank, "the file is empty"), true, 1},
        {other_format, no_animal(other_format, "its fields are separated by \",\", not by \";\""), true, 1},
        {commas_rows, no_animal(commas_rows, "its fields are separated by \",\", not by \";\""), true, 1},
        {tabs, no_animal(tabs, "its fields are separated by tabs, not by \";\""), true, 1},
        {one_column, no_animal(one_column, "its rows hold no \";\" between the fields"), true, 1},
        {no_row_reads, "No animal could be read from " + no_row_reads.string() + ".", true, 2},
        {bad_header,
         "The columns of " + bad_header.string() + " cannot be read: the header line names WEIGHT twice (columns 4 "
         "and 5), so the columns cannot be placed",
         true, 1},
    };
    // Both species are run, since each has its own file name, list and flag in the store.
    for (Species sp : {Species::pig, Species::broiler}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file.string());
            Store store;
            // A good file is opened first, so that there is a data set that a failed opening could
            // damage.
            open_user_data_file(store, sp, good);
            // Set after the good file was opened, because opening resets them; set earlier, they
            // would not show whether the refused file left them alone.
            store.estimation_NO = store.estimation_NO_Broiler = 1;
            store.BroilerSex = 1;
            store.ParIDT[1] = "A";
            // A full copy to compare with after the refusal.
            const Store before = store;
            try {
                open_user_data_file(store, sp, c.file);
                // Records the failure without leaving the test, so the checks on the store still
                // run. An exception of another type is not caught here and fails the test.
                ADD_FAILURE() << "opened";
            } catch (const DataFileRefused& e) {
                const std::string what = e.what();
                EXPECT_EQ(what.rfind(c.starts, 0), 0u) << what;
                // The comparison is true when the format text is present exactly where the case
                // expects it.
                EXPECT_EQ(what.find(data_row_format) != std::string::npos, c.row_format) << what;
                EXPECT_EQ(e.notices.size(), c.notices);
                // Every refusal leaves its reason in the notice area, under
                // the file's name without its folders.
                if (!e.notices.empty()) {
                    EXPECT_EQ(e.notices[0].rfind(c.file.filename().string(), 0), 0u) << e.notices[0];
                }
            }
            EXPECT_EQ(store.Animal_fname, before.Animal_fname);
            EXPECT_EQ(store.Broiler_fname, before.Broiler_fname);
            EXPECT_EQ(store.ID_List, before.ID_List);
            EXPECT_EQ(store.Broiler_ID_List, before.Broiler_ID_List);
            EXPECT_EQ(store.estimation_NO, 1);
            EXPECT_EQ(store.estimation_NO_Broiler, 1);
            EXPECT_EQ(store.BroilerSex, 1);
            EXPECT_EQ(store.ParIDT[1], "A");
        }
    }
}

// A data file is read as UTF-8; one that is not (a spreadsheet's export in
// the Windows code page) is converted, so its identifiers show and are
// written as the user typed them.
TEST(UserDataFile, ReadAsUtf8WhateverItsEncoding) {
    struct Case {
        const char* what;
        std::string bytes, id;
    };
    // A lone 0xE9 is not valid UTF-8, so it is taken from the Windows code page and becomes the
    // two bytes of the same letter. The signs from 0x80 to 0x9F show that this is the Windows
    // table and not Latin-1, which has control codes there. In the last case 0xC3 is followed by
    // ";" instead of a second byte, so it is a letter of its own.
    const Case cases[] = {
        {"ASCII", "P1", "P1"},
        {"UTF-8", "Cochon \xC3\xA9", "Cochon \xC3\xA9"},
        {"UTF-8 after a byte-order mark", "Sch\xC3\xB6n", "Sch\xC3\xB6n"},
        {"Windows code page", "Cochon \xE9", "Cochon \xC3\xA9"},
        {"Windows code page, signs of 0x80..0x9F", "\x80 \x96 \x9C", "\xE2\x82\xAC \xE2\x80\x93 \xC5\x93"},
        {"UTF-8 cut short is no UTF-8", "Cochon \xC3", "Cochon \xC3\x83"},
    };
    test::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir.path() / "pigs.csv";
        // Whether a mark is written hangs on the words "byte-order" in the case's name; renaming
        // that case would drop the mark and turn it into a second plain UTF-8 case.
        const std::string bom = std::string(c.what).find("byte-order") != std::string::npos ? "\xEF\xBB\xBF" : "";
        write_file_atomic(path, bom + header + c.bytes + ";1;1.5;NA;\r\n" + c.bytes + ";2;1.5;NA;\r\n");
        Store store;
        // No notice for any of these: reading another encoding throughout the file is not
        // reported, and a mark in front of the header does not spoil its first name.
        EXPECT_EQ(open_user_data_file(store, Species::pig, path), Lines{});
        EXPECT_EQ(store.ID_List.lines(), Lines{c.id + ";1;2;0"});
        // What is read back from the path is UTF-8 even where the file's own bytes are not.
        EXPECT_TRUE(is_utf8(read_data_set(path.string())));
    }
}

// A data file whose lines are in the encodings their programs wrote them in
// (encodings.h: one_encoding_files), each animal on several rows, the
// later ones on more: every identifier reads as typed (the case the bytes
// cannot decide as documented), however many rows each has, and the one
// notice names exactly the lines read otherwise than most of the file.
TEST(UserDataFile, EachLineIsReadInTheEncodingItsBytesShow) {
    test::TempFolder dir;
    for (const test::OneEncodingFile& e : test::one_encoding_files()) {
        SCOPED_TRACE(e.name);
        std::string text = header;
        Lines listed;
        for (std::size_t k = 0; k < e.names.size(); ++k) {
            // The animals get 2, 5, 8 and so on rows, so that encodings are weighed by unequal
            // numbers of lines and a rare one still has to be recognised.
            const int last = 2 + 3 * static_cast<int>(k);
            text += rows(e.names[k].typed, 1, last);
            // The typed name goes into the file and read_as() is what comes out; they are kept
            // apart for the case whose bytes cannot decide.
            listed.push_back(e.names[k].read_as() + ";1;" + std::to_string(last) + ";0");
        }
        const auto path = dir.path() / "pigs.csv";
        // The text is turned into the bytes of this file's encodings only at the end, so text
        // itself can serve to work out the expected notice and content.
        write_file_atomic(path, test::one_encoding_bytes(e, text));
        Store store;
        const Lines notices = open_user_data_file(store, Species::pig, path);
        EXPECT_EQ(store.ID_List.lines(), listed);
        const std::string notice = test::expected_encoding_notice(e, text, "pigs.csv");
        EXPECT_EQ(notices, notice.empty() ? Lines{} : Lines{notice});
        // Reading keeps a byte-order mark at the start of the text, so it is expected in front
        // where the file had one.
        EXPECT_EQ(read_data_set(path.string()), (e.mark ? "\xEF\xBB\xBF" : "") + test::as_read(e, text));
    }
}

// The first occurrence fixes the place of a line, and the empty line is a line like the others: of
// seven added, four are kept.
TEST(StringList, KeepsOrderAndIgnoresLinesItHolds) {
    StringList list;
    for (const char* line : {"b;1;2;0", "a;1;2;0", "b;1;2;0", "", "c", "", "a;1;2;0"}) list.add(line);
    EXPECT_EQ(list.lines(), (Lines{"b;1;2;0", "a;1;2;0", "", "c"}));
    // Adding "d" to the copy must not reach the original, whose count is still 4 below. add
    // returns false for a line that is already held.
    StringList copy = list;
    EXPECT_FALSE(copy.add("c"));
    EXPECT_TRUE(copy.add("d"));
    EXPECT_EQ(list.count(), 4);
    list.clear();
    // After clear the same line counts as new again, so clear has to forget which lines were held
    // as well as the lines.
    EXPECT_TRUE(list.add("b;1;2;0"));
    EXPECT_EQ(list.lines(), Lines{"b;1;2;0"});
}

TEST(BuiltInDataSets, NamesAreMatchedWithTheirCase) {
    EXPECT_TRUE(is_builtin_data_set("BroilerMale"));
    EXPECT_FALSE(is_builtin_data_set("broilermale"));
    EXPECT_FALSE(is_builtin_data_set("BroilerMale.csv"));
    Store store;
    // Gives the store a state of its own, so the checks after the throw show that an unknown name
    // is refused before anything is changed.
    store.Animal_fname = "sample_data_set_2";
    store.ID_List.add("X;1;2;0");
    store.estimation_NO = 1;
    EXPECT_THROW(choose_builtin_data_set(store, "sample_data_set_9"), FileError);
    EXPECT_EQ(store.Animal_fname, "sample_data_set_2");
    EXPECT_EQ(store.ID_List.count(), 1);
    EXPECT_EQ(store.estimation_NO, 1);
}

TEST(BuiltInDataSets, AnimalAndRowCounts) {
    struct Case {
        std::string_view name;
        int animals;
        std::size_t rows;
    };
    // The counts pin the embedded data: 8 broiler pens with 31 days each make 248 rows.
    const Case cases[] = {
        {"sample_data_set_1", 116, 13954},
        {"sample_data_set_2", 119, 12009},
        {"Qel_dataHalvorn_Morvelle_RepA1", 32, 2592},
        {"Qel_dataHalvorn_Morvelle_RepA2", 27, 2160},
        {"Qel_dataHalvorn_Morvelle_RepA3", 32, 2528},
        {"BroilerMale", 8, 248},
        {"BroilerFemale", 8, 248},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = read_data_set(c.name);
        const auto lines = split_lines(text);
        ASSERT_EQ(lines.size(), c.rows + 1);
        EXPECT_EQ(lines[0], "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT");
        const AnimalScan scan = scan_animal_data(text);
        EXPECT_EQ(static_cast<int>(scan.lines.size()), c.animals);
        // Every row: five fields, a weight either in both weight columns or
        // "NA" and nothing; intakes are positive or "NA".
        int weighed = 0, missing_intake = 0;
        for (std::size_t r = 1; r < lines.size(); ++r) {
            const std::string& row = lines[r];
            // Four separators make five fields. This also guards the lambda below, whose find
            // would otherwise fail and, with 1 added, start over at position 0.
            ASSERT_EQ(std::count(row.begin(), row.end(), ';'), 4) << row;
            // Returns field k, counted from 0, by stepping past k separators. For the last field
            // no further ";" is found and the huge count makes substr run to the end; in
            // "F1;1;12;NA;" field 4 starts at 11, the length of the row, and is empty.
            const auto f = [&](int k) {
                std::size_t b = 0;
                for (int i = 0; i < k; ++i) b = row.find(';', b) + 1;
                return row.substr(b, row.find(';', b) - b);
            };
            if (f(2) == "NA") ++missing_intake;
            else ASSERT_GT(strtofloatSajat(f(2)), 0.0) << row;
            if (f(3) == "NA") {
                ASSERT_EQ(f(4), "") << row;
            } else {
                ASSERT_EQ(f(3), f(4)) << row;
                ASSERT_GT(strtofloatSajat(f(4)), 0.0) << row;
                ++weighed;
            }
        }
        // Each intake of NA gives exactly one notice, so equal counts mean that nothing else in
        // the set was worth a notice.
        EXPECT_EQ(static_cast<std::size_t>(missing_intake), scan.diagnostics.size());
        // For BroilerMale the two limits ask for more than 16 weighed rows and fewer than 248 / 3
        // = 82.
        EXPECT_GT(weighed, c.animals * 2) << "weighed on some days";
        EXPECT_LT(weighed, static_cast<int>(c.rows) / 3) << "but not on every day";
    }
}

TEST(BuiltInDataSets, ChoosingASetFillsTheStore) {
    Store store;
    // Both flags are set, so that the pig set can be seen to clear its own and leave the other
    // until a broiler set is chosen.
    store.estimation_NO = store.estimation_NO_Broiler = 1;
    store.ParT_size = 5;
    choose_builtin_data_set(store, "sample_data_set_2");
    EXPECT_EQ(store.Animal_fname, "sample_data_set_2");
    EXPECT_EQ(store.ID_List.count(), 119);
    EXPECT_EQ(store.estimation_NO, 0);
    EXPECT_EQ(store.estimation_NO_Broiler, 1);
    EXPECT_EQ(store.ParT_size, 5) << "fitted rows stay until the fitting window lists again";

    choose_builtin_data_set(store, "BroilerFemale");
    // Sex comes from the chosen set, 0 for the female one and 1 for the male one; choosing both in
    // turn shows that it really changes.
    EXPECT_EQ(store.BroilerSex, 0);
    EXPECT_EQ(store.Broiler_ID_List.count(), 8);
    EXPECT_EQ(store.Broiler_ID_List[0], "F1;1;31;0");
    EXPECT_EQ(store.estimation_NO_Broiler, 0);
    choose_builtin_data_set(store, "BroilerMale");
    EXPECT_EQ(store.BroilerSex, 1);
    EXPECT_EQ(store.Broiler_fname, "BroilerMale");
    // Still 8 and not 16: the second broiler set replaces the list of the first instead of adding
    // to it.
    EXPECT_EQ(store.Broiler_ID_List.count(), 8);
    // Choosing broiler sets leaves the pig data set chosen before in place.
    EXPECT_EQ(store.Animal_fname, "sample_data_set_2");
}

}  // namespace
}  // namespace kv
