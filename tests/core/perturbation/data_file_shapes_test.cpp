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
#include "app/format.h"
#include "core/app/encodings.h"
#include "core/app/table_reading.h"
#include "core/app/temp_folder.h"
#include "growthfit/engine/animal_records.h"
#include "perturbation/perturbation_analysis.h"
#include "perturbation/pig_record.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

struct Row {
    std::string id;
    int age;
    std::string intake, weight;  // weight empty: not weighed that day
};

// Four pigs, weighed on some days; one identifier holds a blank and an
// accent (UTF-8), one a ";" and double quotes (written quoted).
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
    pig("Pen 3; \"left\"", 80, 6, 2.100, 45.0);
    return rows;
}

const std::string documented = "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT";

// An identifier as the program writes it: in double quotes, each quote
// inside doubled.
std::string in_quotes(const std::string& id) {
    std::string out = "\"";
    for (const char c : id) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// An identifier as a spreadsheet writes it: quoted only when it must be.
std::string id_field(const std::string& id) {
    return id.find_first_of(";\"") == std::string::npos ? id : in_quotes(id);
}

std::string plain_line(const Row& r) {
    return id_field(r.id) + ";" + std::to_string(r.age) + ";" + r.intake + ";" + (r.weight.empty() ? "NA" : r.weight) + ";" +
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

// UTF-8 text (of characters below U+10000) as UTF-16 with its byte-order mark.
std::string in_utf16(const std::string& text, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned u = c;
        std::size_t len = 1;
        if (c >= 0xE0) u = c & 0x0F, len = 3;
        else if (c >= 0xC0) u = c & 0x1F, len = 2;
        for (std::size_t k = 1; k < len; ++k) u = u << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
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
                     return id_field(r.id) + ";" + std::to_string(r.age) + ";" + r.weight + ";" +
                            (r.weight.empty() ? "NA" : r.weight) + ";" + r.intake;
                 }),
         {}},
        {"an index column first, one weight column",
         file_of(";ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT",
                 [](const Row& r, std::size_t i) {
                     return std::to_string(i) + ";" + id_field(r.id) + ";" + std::to_string(r.age) + ";" + r.intake +
                            ";" + r.weight;
                 }),
         {"line 1: the header line names its columns in another order, so they are found by their names; its "
          "column '' (column 1) is not read, on any line of the file"}},
        {"no header line", file_of("", plain),
         {"line 1: the first line is a row of data, not the header line " + documented +
          ": it is read as a row, its columns in that order"}},
        {"text in double quotes",
         file_of("\"ANIMAL_ID\";\"AGE\";\"FEED_INTAKE\";\"WEIGHT_NA\";\"WEIGHT\"",
                 [](const Row& r, std::size_t) {
                     return in_quotes(r.id) + ";" + std::to_string(r.age) + ";" + r.intake + ";" +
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
        {"units after the names, weight before intake",
         file_of("ANIMAL_ID;AGE;WEIGHT [kg];FEED_INTAKE (kg/d);WEIGHT_NA(kg)",
                 [](const Row& r, std::size_t) {
                     return id_field(r.id) + ";" + std::to_string(r.age) + ";" + r.weight + ";" + r.intake + ";" +
                            (r.weight.empty() ? "NA" : r.weight);
                 }),
         {}},
        {"units in the documented order", file_of("Animal_ID;Age (d);Feed_Intake [kg/d];Weight_NA;Weight (kg, fasted)", plain),
         {}},
        {"comment lines before the header", "# exported 2026-03-01\r\n  # pen trial\r\n" + file_of(documented, plain),
         {"line 1: this line and the 1 line after it start with \"#\": they are read as comments, not as the header "
          "line"}},
        {"a byte-order mark before a header in the Windows code page, columns by name",
         "\xEF\xBB\xBF" + in_windows_code_page(file_of("AGE;ANIMAL_ID;FEED_INTAKE;WEIGHT (kg, n\xFC" "chtern)",
                                                        [](const Row& r, std::size_t) {
                                                            return std::to_string(r.age) + ";" + id_field(r.id) + ";" +
                                                                   r.intake + ";" + r.weight;
                                                        })),
         {}},
        {"UTF-16, little-endian", in_utf16(file_of(documented, plain), false), {}},
        {"UTF-16, big-endian", in_utf16(file_of(documented, plain), true), {}},
        {"UTF-8 with one line in the Windows code page",
         "# from M\xFCller's sheet\r\n" + file_of(documented, plain),
         {"line 1 is not UTF-8 like the rest of the file: it is read in the Windows code page (Windows-1252); check "
          "the characters of that line",
          "line 1: the line starts with \"#\": it is read as a comment, not as the header line"}},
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
    // Without the file's name ("shape.csv line 1: ...", "shape.csv: line 1 is ...").
    const std::string name = file.filename().string();
    for (const std::string& n : open_user_data_file(store, Species::pig, file)) {
        std::size_t cut = n.rfind(name, 0) == 0 ? name.size() : 0;
        if (cut > 0 && n.compare(cut, 2, ": ") == 0) cut += 2;
        else if (cut > 0 && n.compare(cut, 1, " ") == 0) cut += 1;
        out.notices.push_back(n.substr(cut));
    }
    out.list = store.ID_List.lines();
    const fitting::DataRows data(read_data_set_text(file.string()));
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
    ASSERT_EQ(plain.list, (Lines{"A1-01;71;82;0", "A1-02;70;81;0", "Cochon \xC3\xA9;60;69;0",
                                 "Pen 3; \"left\";80;85;0"}));
    ASSERT_EQ(plain.listed, (Lines{"A1-01", "A1-02", "Cochon \xC3\xA9", "Pen 3; \"left\""}));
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

// The pigs of the plain file named by the names of a file whose lines are
// in the encodings their programs wrote them in (encodings.h:
// one_encoding_files), each pig's rows in its name's encoding: every reader
// gives each pig the records of the plain file under its name as typed
// (the case the bytes cannot decide as documented), and the scan's one
// notice names exactly the lines read otherwise than most of the file.
TEST(DataFileShapes, EachLineIsReadInTheEncodingItsBytesShowByEveryReader) {
    test::TempFolder dir;
    for (const test::OneEncodingFile& e : test::one_encoding_files()) {
        SCOPED_TRACE(e.name);
        const auto named = [&](bool as_read) {
            const std::vector<std::string> ids = as_read ? e.read_as() : e.typed();
            return file_of(documented, [&](const Row& r, std::size_t i) {
                Row n = r;
                // Pig k of the plain file takes name k on every row; the
                // pigs beyond the names a plain ASCII one.
                const std::vector<Row> all = plain_rows();
                std::size_t pig = 0;
                for (std::size_t j = 1; j <= i; ++j) pig += all[j].id != all[j - 1].id;
                n.id = pig < ids.size() ? ids[pig] : "Pig " + std::to_string(pig + 1);
                return plain_line(n);
            });
        };
        const auto plain_file = dir.path() / "plain.csv";
        write_file_atomic(plain_file, named(true));
        const Reading plain = read_through_every_reader(plain_file);
        const std::string text = named(false);
        const auto file = dir.path() / "mixed.csv";
        write_file_atomic(file, test::one_encoding_bytes(e, text));
        const Reading r = read_through_every_reader(file);
        EXPECT_EQ(r.list, plain.list);
        EXPECT_EQ(r.listed, plain.listed);
        EXPECT_EQ(r.records, plain.records);
        EXPECT_EQ(r.pig_records, plain.pig_records);
        const std::string notice = test::expected_encoding_notice(e, text, "mixed.csv");
        EXPECT_EQ(r.notices, notice.empty() ? Lines{} : Lines{notice.substr(std::string("mixed.csv: ").size())});
    }
}

// Rows of one identifier that do not follow one another as one animal's,
// on lines read in two encodings, may be two animals: in a code-page file a
// pig "MÃ¼ller" (a name once misread and saved so) has the bytes of
// "Müller" in UTF-8 and reads as "Müller", like the real "Müller" of the
// code-page lines. The listing and the perturbation window then say which
// lines were read in which encoding, rather than advise to sort the rows
// (or to remove a record of the day), which would merge the two; the rows
// of one encoding, and an identifier of plain ASCII, keep the advice.
TEST(DataFileShapes, RowsOfOneIdentifierReadInTwoEncodingsAreNotSortedTogether) {
    const std::string cp = "M\xFCller", misread = "M\xC3\xBCller", zoe = "Zo\xC3\xAB";
    const std::string mueller = "M\xC3\xBCller";  // how both read
    // Ten days of a pig from age 60, with a note after the weights.
    const auto pig = [](const std::string& id, const std::string& note = "x") {
        std::string text;
        for (int d = 0; d < 10; ++d)
            text += id + ";" + std::to_string(60 + d) + ";1.5;NA;;" + note + "\r\n";
        return text;
    };
    const std::string header = documented + ";NOTE\r\n";
    const std::string two_encodings =
        "its rows are on lines read in two encodings: lines 2\u201311 in the Windows code page (Windows-1252) and "
        "lines %2 as UTF-8, so they may be two animals whose identifiers only read alike: check the identifier on "
        "those lines; sorting the rows would merge them";
    const auto two = [&](const std::string& utf8_lines) {
        std::string t = two_encodings;
        return t.replace(t.find("%2"), 2, utf8_lines);
    };
    const std::string sort = "line 22: the rows of this animal go on here after other lines (its rows before end "
                             "on line 11): sort the rows by animal and age";
    const std::string twice = "age 60 has two records (lines 2 and 22): remove the second record of the day";
    using perturbation::RecordOrder;
    const struct {
        const char* what;
        std::string text, id, listed, fault;
        RecordOrder order;
    } cases[] = {
        {"the misread name after another pig", header + pig(cp) + pig("P2") + pig(misread), mueller,
         two("22\u201331"), two("22\u201331"), RecordOrder::two_encodings},
        {"the misread name right after the real one", header + pig(cp) + pig(misread) + pig("P2"), mueller,
         two("12\u201321"), two("12\u201321"), RecordOrder::two_encodings},
        {"both in the code page, a pig in UTF-8 between", header + pig(cp) + pig(zoe) + pig(cp), mueller, sort, twice,
         RecordOrder::repeated_day},
        {"a plain identifier on lines of both encodings", header + pig("P1", cp) + pig(zoe) + pig("P1", misread),
         "P1", sort, twice, RecordOrder::repeated_day},
    };
    test::TempFolder dir;
    const auto file = dir.path() / "two.csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_atomic(file, c.text);
        const fitting::AnimalListing listing = fitting::list_animals(fitting::DataRows(read_data_set_text(file.string())));
        std::string left_out;
        for (const fitting::LeftOutAnimal& a : listing.left_out_animals)
            if (a.id == c.id) left_out = a.reason;
        EXPECT_EQ(left_out, c.listed);
        perturbation::PerturbationAnalysis pert(file.string(), {});
        ASSERT_TRUE(pert.rfi_jrp_by_id(c.id));
        EXPECT_EQ(pert.record_fault, c.fault);
        const auto orders = pert.record_orders();
        ASSERT_EQ(orders.count(c.id), 1u);
        EXPECT_EQ(orders.at(c.id), c.order);
    }
    EXPECT_EQ(perturbation::missing_days_cell("0", RecordOrder::two_encodings), "two encodings");
    EXPECT_EQ(perturbation::missing_days_hint("two encodings"), perturbation::two_encodings_hint);
}

// Every Unicode blank at the ends of a field is read like a plain blank by
// every reader: an identifier with a no-break space (or another invisible
// blank) after it on its later rows, before it, or around its quotes is the
// same animal, with the same records; a number with one at an end reads as
// the number. In UTF-8, and in the Windows code page (0xA0).
TEST(DataFileShapes, UnicodeBlanksAtTheEndsOfAFieldAreReadLikeBlanksByEveryReader) {
    const struct {
        const char* what;
        std::string blank;
        bool code_page;
    } blanks[] = {
        {"no-break space", "\xC2\xA0", false},
        {"no-break space in the Windows code page", "\xA0", true},
        {"narrow no-break space", "\xE2\x80\xAF", false},
        {"figure space", "\xE2\x80\x87", false},
        {"ideographic space", "\xE3\x80\x80", false},
        {"zero-width space", "\xE2\x80\x8B", false},
        {"byte-order mark inside a line", "\xEF\xBB\xBF", false},
        {"word joiner", "\xE2\x81\xA0", false},
        {"em space", "\xE2\x80\x83", false},
        {"a blank and a no-break space", " \xC2\xA0", false},
    };
    test::TempFolder dir;
    const auto plain_file = dir.path() / "plain.csv";
    write_file_atomic(plain_file, file_of(documented, [](const Row& r, std::size_t) { return plain_line(r); }));
    const Reading plain = read_through_every_reader(plain_file);
    for (const auto& b : blanks) {
        SCOPED_TRACE(b.what);
        std::string text = file_of(documented, [&](const Row& r, std::size_t i) {
            Row x = r;
            if (i >= 6 && i <= 11) x.id += b.blank;           // A1-01 from its seventh day on
            if (i == 12 || i == 13) x.id = b.blank + x.id;    // A1-02 on its first two days
            if (i == 1 || i == 2) x.intake += b.blank;
            if (i == 16) x.weight = b.blank + x.weight + b.blank;
            if (i >= 34)  // Pen 3; "left", in quotes with the blank around them
                return b.blank + in_quotes(x.id) + b.blank + ";" + std::to_string(x.age) + ";" + x.intake + ";" +
                       (x.weight.empty() ? "NA" : x.weight) + ";" + x.weight;
            return plain_line(x);
        });
        if (b.code_page) text = in_windows_code_page(text);
        const auto file = dir.path() / "blanks.csv";
        write_file_atomic(file, text);
        const Reading r = read_through_every_reader(file);
        EXPECT_EQ(r.list, plain.list);
        EXPECT_EQ(r.notices, Lines{});
        EXPECT_EQ(r.listed, plain.listed);
        EXPECT_EQ(r.records, plain.records);
        EXPECT_EQ(r.pig_records, plain.pig_records);
    }
}

// A comment line is skipped wherever it stands, as before the header: it
// neither ends an animal nor leaves it out, in every reader, and the scan
// names the first such line once; the lines named after it count it.
TEST(DataFileShapes, CommentLinesAmongTheRowsAreSkippedByEveryReader) {
    const struct {
        const char* what;
        std::vector<std::pair<std::size_t, std::string>> comments;  // before row i (0-based)
        std::string notice;
    } cases[] = {
        {"inside one pig's rows", {{3, "# scale recalibrated"}},
         "line 5: the line starts with \"#\": it is read as a comment and skipped"},
        {"between two pigs", {{12, "# pen 2"}},
         "line 14: the line starts with \"#\": it is read as a comment and skipped"},
        {"after the last row", {{40, "# end"}},
         "line 42: the line starts with \"#\": it is read as a comment and skipped"},
        {"several, indented, empty or with fields",
         {{5, "  # indented"}, {5, "#"}, {5, "\t#x;y;1.5;NA;"}, {30, "#note;day 70;"}},
         "line 7: this line and 3 other lines after the header start with \"#\": they are read as comments and "
         "skipped"},
        {"after a no-break space", {{8, "\xC2\xA0# pasted"}},
         "line 10: the line starts with \"#\": it is read as a comment and skipped"},
    };
    test::TempFolder dir;
    const auto plain_file = dir.path() / "plain.csv";
    write_file_atomic(plain_file, file_of(documented, [](const Row& r, std::size_t) { return plain_line(r); }));
    const Reading plain = read_through_every_reader(plain_file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Row> rows = plain_rows();
        std::string text = documented + "\r\n";
        for (std::size_t i = 0; i <= rows.size(); ++i) {
            for (const auto& [at, comment] : c.comments)
                if (at == i) text += comment + "\r\n";
            if (i < rows.size()) text += plain_line(rows[i]) + "\r\n";
        }
        const auto file = dir.path() / "comments.csv";
        write_file_atomic(file, text);
        const Reading r = read_through_every_reader(file);
        EXPECT_EQ(r.list, plain.list);
        EXPECT_EQ(r.notices, Lines{c.notice});
        EXPECT_EQ(r.listed, plain.listed);
        EXPECT_EQ(r.records, plain.records);
        EXPECT_EQ(r.pig_records, plain.pig_records);
    }
    // The line numbers after a comment count it: a day missing after one is
    // named at its own line by the listing and the perturbation window.
    test::TempFolder more;
    const auto file = more.path() / "gap.csv";
    write_file_atomic(file, documented + "\r\nP;70;1.5;NA;\r\n# weighed again\r\nP;70;1.6;NA;\r\nP;72;1.5;NA;\r\n");
    const fitting::AnimalListing listing = fitting::list_animals(fitting::DataRows(read_data_set(file.string())));
    ASSERT_EQ(listing.left_out_animals.size(), 1u);
    EXPECT_EQ(listing.left_out_animals[0].reason,
              "line 4: age 70 is recorded twice (also on line 2): remove the second record of the day");
    perturbation::PerturbationAnalysis pert(file.string(), {});
    EXPECT_FALSE(pert.rfi_jrp_by_id("P") && pert.record_fault.empty());
    EXPECT_NE(pert.record_fault.find("lines 2 and 4"), std::string::npos) << pert.record_fault;
}

// A row the readers refuse (its age missing, not a number or not whole, or
// its intake no number) decides nothing about how the numbers of the file
// are read: neither that a column groups thousands (a whole intake among
// intakes of three decimals) nor that the file writes a decimal comma. Every
// other row reads as in the file without it, in every reader. The weights
// are written with three decimals too, as a scale exports them.
TEST(DataFileShapes, ARefusedRowDecidesNoNumberStyleInAnyReader) {
    const struct {
        const char* what;
        std::string row;  // among A1-02's rows
        std::string notice;
    } cases[] = {
        {"a whole intake, the age missing", "A1-02;;319;NA;", "line 16: the age is missing"},
        {"a whole intake, the age no number", "A1-02;x;319;NA;", "line 16: the age 'x' is not a whole number of days"},
        {"a whole intake, the age not whole", "A1-02;71.5;319;NA;",
         "line 16: the age '71.5' is not a whole number of days"},
        {"a decimal comma in the intake, the age missing", "A1-02; ;2,5;NA;", "line 16: the age is missing"},
        {"a decimal comma in the intake, the age not whole", "A1-02;71.5;2,5;NA;",
         "line 16: the age '71.5' is not a whole number of days"},
        {"a decimal comma in the weight, the intake no number", "A1-02;75;NA;NA;2,5",
         "line 16: the feed intake 'NA' is not a number"},
    };
    const auto three_decimals = [](Row r) {
        if (!r.weight.empty()) r.weight += "00";
        return plain_line(r);
    };
    test::TempFolder dir;
    const auto plain_file = dir.path() / "plain.csv";
    write_file_atomic(plain_file, file_of(documented, [&](const Row& r, std::size_t) { return three_decimals(r); }));
    const Reading plain = read_through_every_reader(plain_file);
    ASSERT_EQ(plain.records[0].rfind("12 records from age 71 over 12 days, 3 weighed: 71/1.740000/1.740000/35.4", 0), 0u)
        << plain.records[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.path() / "refused.csv";
        write_file_atomic(file, file_of(documented, [&](const Row& r, std::size_t i) {
                              return (i == 14 ? c.row + "\r\n" : "") + three_decimals(r);
                          }));
        const Reading r = read_through_every_reader(file);
        EXPECT_EQ(r.list, plain.list);
        EXPECT_EQ(r.notices, Lines{c.notice});
        // A1-02 is left out of the fitting for its refused row; the others
        // keep their records.
        EXPECT_EQ(r.listed, (Lines{"A1-01", "Cochon \xC3\xA9", "Pen 3; \"left\""}));
        ASSERT_EQ(r.records.size(), 3u);
        for (std::size_t k : {0u, 1u, 2u}) {
            const std::size_t in_plain = k == 0 ? 0 : k + 1;
            EXPECT_EQ(r.records[k], plain.records[in_plain]);
            EXPECT_EQ(r.pig_records[k], plain.pig_records[in_plain]);
        }
        EXPECT_EQ(fitting::DataRows(read_data_set(file.string())).number_styles(), ColumnStyles{});
    }
}

// A line whose first field starts with "#" is a comment only where its AGE
// field, wherever the header puts it, is not a whole number: a pig "#12"
// is read as a pig in every column order, by every reader, and a comment
// whose second field is a number is a comment where AGE stands elsewhere.
TEST(DataFileShapes, IdentifiersStartingWithAHashAreRowsInEveryColumnOrder) {
    const auto hashed = [](Row r) {
        if (r.id == "A1-02") r.id = "#12";
        if (r.id == "Cochon \xC3\xA9") r.id = "# 7";
        return r;
    };
    const struct {
        const char* what;
        std::string header, comment;  // the comment: its AGE field no whole number
        std::function<std::string(const Row&)> line;
    } orders[] = {
        {"documented", documented, "# recount;x;2;", [](const Row& r) { return plain_line(r); }},
        {"intake before age", "ANIMAL_ID;FEED_INTAKE;AGE;WEIGHT", "# recount;2;x;",
         [](const Row& r) { return id_field(r.id) + ";" + r.intake + ";" + std::to_string(r.age) + ";" + r.weight; }},
        {"age last", "ANIMAL_ID;WEIGHT;FEED_INTAKE;AGE", "# recount;2;3;",
         [](const Row& r) { return id_field(r.id) + ";" + r.weight + ";" + r.intake + ";" + std::to_string(r.age); }},
        {"age first", "AGE;ANIMAL_ID;FEED_INTAKE;WEIGHT", "# recount;2;3;",
         [](const Row& r) { return std::to_string(r.age) + ";" + id_field(r.id) + ";" + r.intake + ";" + r.weight; }},
    };
    test::TempFolder dir;
    const auto write = [&](const std::string& name, const std::string& header, const std::string& comment,
                           const std::function<std::string(const Row&)>& line) {
        const auto file = dir.path() / name;
        write_file_atomic(file, file_of(header, [&](const Row& r, std::size_t i) {
                              return (i == 20 ? comment + "\r\n" : "") + line(hashed(r));
                          }));
        return file;
    };
    const Reading plain = read_through_every_reader(write("plain.csv", documented, "# recount;x;2;", plain_line));
    ASSERT_EQ(plain.listed, (Lines{"A1-01", "#12", "# 7", "Pen 3; \"left\""}));
    ASSERT_EQ(plain.notices, Lines{"line 22: the line starts with \"#\": it is read as a comment and skipped"});
    ASSERT_EQ(plain.pig_records[1].rfind("12 days, 0 missing: 70/1.61", 0), 0u) << plain.pig_records[1];
    for (const auto& o : orders) {
        SCOPED_TRACE(o.what);
        const Reading r = read_through_every_reader(write("order.csv", o.header, o.comment, o.line));
        EXPECT_EQ(r.list, plain.list);
        EXPECT_EQ(r.notices, plain.notices);
        EXPECT_EQ(r.listed, plain.listed);
        EXPECT_EQ(r.records, plain.records);
        EXPECT_EQ(r.pig_records, plain.pig_records);
    }
}

// Quotes that do not pair are read as written by every reader, so two such
// identifiers stay two animals; the scan names each line.
TEST(DataFileShapes, QuotesThatDoNotPairAreReadAsWrittenByEveryReader) {
    const std::vector<std::string> ids = {"\"A\"\"1\"x\"", "\"A\"\"2\"x\"", "\"B"};
    std::string text = documented + "\r\n";
    for (const std::string& id : ids)
        for (int a = 70; a < 73; ++a) text += id + ";" + std::to_string(a) + ";1.5;NA;\r\n";
    test::TempFolder dir;
    const auto file = dir.path() / "quotes.csv";
    write_file_atomic(file, text);
    const Reading r = read_through_every_reader(file);
    EXPECT_EQ(r.list, (Lines{ids[0] + ";70;72;0", ids[1] + ";70;72;0", ids[2] + ";70;72;0"}));
    EXPECT_EQ(r.listed, ids);
    ASSERT_EQ(r.notices.size(), 9u);
    EXPECT_EQ(r.notices[0], "line 2: the field '\"A\"\"1\"x\"' starts with a double quote that is not closed before "
                            "the next \";\" (or is followed by other text): it is read as written, quotes and all");
    for (std::size_t k = 0; k < ids.size(); ++k) {
        SCOPED_TRACE(ids[k]);
        EXPECT_EQ(r.records[k].rfind("3 records from age 70 over 3 days", 0), 0u) << r.records[k];
        EXPECT_EQ(r.pig_records[k].rfind("3 days, 0 missing: 70/1.5", 0), 0u) << r.pig_records[k];
    }
}

// The identifiers the program writes (quoted, a quote inside doubled) read
// back exactly, in our readers and as pandas cuts a line.
TEST(DataFileShapes, WrittenIdentifiersReadBackExactly) {
    for (const std::string id : {"Pen 3; left", "A\"1\"x", "\"", ";", " pen ", "Cochon \xC3\xA9"}) {
        SCOPED_TRACE(id);
        const std::string line = quoted_field(id) + ";71;1.5;NA;";
        std::string unquoted;
        EXPECT_EQ(cut_data_row(line, DataColumns{}, unquoted).id, trim_blanks(id));
        EXPECT_TRUE(cut_data_row(line, DataColumns{}, unquoted).unpaired_quotes.empty());
        EXPECT_EQ(test::table_fields(line)[0], id);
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
    EXPECT_EQ(r.list, (Lines{"A1-01;71;76;0", "A1-02;70;81;0", "A1-01;77;82;0", "Cochon \xC3\xA9;60;69;0",
                             "Pen 3; \"left\";80;85;0"}));
    EXPECT_EQ(r.listed, (Lines{"A1-02", "Cochon \xC3\xA9", "Pen 3; \"left\""}));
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
