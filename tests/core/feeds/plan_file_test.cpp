/*
 * Checks the plans file format from both ends: text with ";" between the fields goes through
 * read_plans into a PlanTable and a count, and comes back through plans_text or save_plans. The
 * split rule is tested by itself first, since the later tests use split_plan_fields to work out
 * what a saved line should hold. The tables count plans and fields from 1, while the lists of
 * expected fields count from 0. Most counts start at a value the reader must overwrite, so a count
 * left unset fails the test.
 */
#include "feeds/plan_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/errors.h"
#include "app/resources.h"
#include "app/text_file.h"

namespace kv {
namespace {

using Fields = std::vector<std::string>;

// Leaves out further_fields, so two rows that compare equal here may still differ after the 16th
// field; tests that care about those look at them separately.
Fields row_fields(const PlanRow& r) {
    Fields f;
    for (int k = 1; k <= 16; ++k) f.push_back(r[k]);
    return f;
}

// Field k comes from entry k - 1. The list must hold at least 16 entries, as the index is not
// checked.
PlanRow make_row(const Fields& f) {
    PlanRow r;
    for (int k = 1; k <= 16; ++k) r[k] = f[static_cast<std::size_t>(k - 1)];
    return r;
}

// A line with n separating ";" gives n + 1 fields, so ";" alone gives two empty ones; a line that
// is empty or blank gives none rather than one.
TEST(PlanFile, SplitRule) {
    struct Case {
        const char* line;
        Fields fields;
    };
    const Case cases[] = {
        {"a;b;c", {"a", "b", "c"}},
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a", ""}},
        {"a; ", {"a", ""}},                   // a ";" and blanks end the line with an empty field
        {";", {"", ""}},
        {"", {}},
        {"   ", {}},
        {"a b;c", {"a b", "c"}},              // an unquoted field runs to the ";"
        {"\"a b\";c", {"a b", "c"}},
        {"  a ;\t b  ", {"a", "b"}},          // blanks around fields skipped
        {"  \"a\" ;b", {"a", "b"}},           // ... also around quotes
        {"a; ;b", {"a", "", "b"}},            // a lone blank is an empty field
        {"\" \";b", {" ", "b"}},              // ... unless quoted
        {"\"x;y\";z", {"x;y", "z"}},          // a quoted ";"
        {"\"Pen 3; left\";\"\";x", {"Pen 3; left", "", "x"}},
        {"\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},  // doubled quotes
        {"x;\"a\"\"\"", {"x", "a\""}},
        {"\"\";\"\"", {"", ""}},
        // Quotes that do not pair: the field as written, up to the ";".
        {"\"open;end", {"\"open", "end"}},
        {"\"ab\"cd;e", {"\"ab\"cd", "e"}},
        {"\"A\"\"1\"x\";\"A\"\"1\";y", {"\"A\"\"1\"x\"", "A\"1", "y"}},
        {"\"a\"\";b", {"\"a\"\"", "b"}},
        {"ab\"c;d\"", {"ab\"c", "d\""}},       // a quote inside a field is a character
    };
    for (const auto& c : cases) EXPECT_EQ(split_plan_fields(c.line), c.fields) << c.line;
}

TEST(PlanFile, BuiltInPlans) {
    PlanTable t;
    int n = -1;
    // The name is in mixed case here and in lower case further down; both spellings must find the
    // same resource.
    read_plans(resources::get("FeedSequencePlans"), t, n);
    ASSERT_EQ(n, 6);
    // The third diet is not stored in the order of the second: its name, condition, value and unit
    // fill fields 11 to 14, and its feed number and condition code come last, in 15 and 16.
    EXPECT_EQ(row_fields(t[6]), (Fields{"6", "Broiler three-phase", "15", "16", "1", "11", "day", "Broiler starter",
                                        "Broiler grower", "age", "Broiler finisher", "age", "23", "day", "17", "1"}));
    EXPECT_EQ(row_fields(t[1]), (Fields{"1", "Biphase (low CP) (pig)", "4", "1", "2", "65", "kg", "Standard grower diet",
                                        "Finisher diet (low CP)", "body weight", "", "", "", "", "0", "0"}));
    // Field 10 is a lone unquoted blank in the file and so reads as empty. The "kg" stays although
    // the plan has no switch.
    EXPECT_EQ(row_fields(t[3]), (Fields{"3", "Single standard (pig)", "4", "0", "0", "", "kg", "Standard grower diet",
                                        "", "", "", "", "", "", "0", "0"}));
    EXPECT_EQ(t[4][2], "Single High CP (pig)");
    EXPECT_EQ(t[4][3], "7");
    EXPECT_EQ(t[5][4], "13");
    EXPECT_EQ(t[5][6], "69");
    EXPECT_EQ(t[5][9], "Ostra SFO");
    EXPECT_EQ(t[2][6], "67");

    // The resource as stored: CRLF lines, a 17th field repeating the condition
    // name, lone spaces in plans 3 and 4.
    const auto lines = split_lines(resources::get("feedsequenceplans"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(std::string(resources::get("feedsequenceplans")).find("\r\n"), lines[0].size());
    EXPECT_EQ(lines[2], "3;\"Single standard (pig)\";4;0;0;;kg;\"Standard grower diet\";; ;;;;;0;0; ");
    EXPECT_EQ(lines[5], "6;\"Broiler three-phase\";15;16;1;11;day;\"Broiler starter\";\"Broiler grower\";age;"
                        "\"Broiler finisher\";age;23;day;17;1;age");
}

TEST(PlanFile, TenFieldLines) {
    PlanTable t;
    int n = -1;
    // The row is chosen by the line's place in the text, not by its first field: this plan calls
    // itself 7 and lands in t[1].
    read_plans("7;\"Old plan\";4;1;2;60;kg;\"Standard grower diet\";\"Finisher diet (low CP)\";\"body weight\"\r\n", t,
               n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(row_fields(t[1]), (Fields{"7", "Old plan", "4", "1", "2", "60", "kg", "Standard grower diet",
                                        "Finisher diet (low CP)", "body weight", "", "", "", "", "0", "0"}));
    // The last argument turns off the older form, so the same ten fields are now an error. It is
    // the first line, so the count falls from 1 to 0.
    EXPECT_THROW(read_plans("1;a;4;0;0;;kg;b;c;d", t, n, false), RangeError);
    EXPECT_EQ(n, 0);
}

TEST(PlanFile, WrongFieldCountsStopAtTheLine) {
    const std::string good = "1;a;4;0;0;;kg;b;;c;;;;;0;0\r\n";
    // These lines have 0, 9, 11 and 15 fields, all short of 16 and on either side of the accepted
    // 10.
    for (const char* bad : {"", "1;a;4;0;0;;kg;b;c", "1;a;4;0;0;;kg;b;c;d;e", "1;a;4;0;0;;kg;b;c;d;e;f;g;h;i"}) {
        SCOPED_TRACE(bad);
        PlanTable t;
        int n = -1;
        EXPECT_THROW(read_plans(good + good + bad + "\r\n" + good, t, n), RangeError);
        // The count is kept up to date while reading: after the error it tells how many plans came
        // before the bad line, and the good line behind it is not reached.
        EXPECT_EQ(n, 2);
    }
}

TEST(PlanFile, AThousandPlansAtMost) {
    std::string text;
    for (int i = 1; i <= 1000; ++i) text += std::to_string(i) + ";a;4;0;0;;kg;b;;c;;;;;0;0\n";
    PlanTable t;
    int n = -1;
    read_plans(text, t, n);
    EXPECT_EQ(n, 1000);
    // The 1001st line raises the error, with the count at the limit and the last place, t[1000],
    // filled.
    EXPECT_THROW(read_plans(text + text, t, n), RangeError);
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(t[1000][1], "1000");
}

TEST(PlanFile, WrittenForm) {
    PlanTable t;
    // This row was never read from a file, so there is no earlier spelling to keep: every field is
    // quoted, numbers too, and the line ends in CRLF.
    t[1] = make_row({"6", "Broiler three-phase", "15", "16", "1", "11", "day", "Broiler starter", "Broiler grower",
                     "age", "Broiler finisher", "age", "23", "day", "17", "1"});
    EXPECT_EQ(plans_text(t, 1),
              "\"6\";\"Broiler three-phase\";\"15\";\"16\";\"1\";\"11\";\"day\";\"Broiler starter\";"
              "\"Broiler grower\";\"age\";\"Broiler finisher\";\"age\";\"23\";\"day\";\"17\";\"1\"\r\n");
    EXPECT_EQ(plans_text(t, 0), "");
}

TEST(PlanFile, RoundTrip) {
    PlanTable t;
    int n = 0;
    read_plans(resources::get("feedsequenceplans"), t, n);
    t[7] = make_row({"7", "Say \"three\"; phases", "1", "2", "1", "100", "day", " lead", "tail ", " ", "",
                     "body weight", "", "kg", "0", "0"});
    // A line break inside a field would cut the plan in two, so CR and LF are each written as a
    // blank, which gives the two blanks expected below. Because of that, the field by field
    // comparison stops at plan 7.
    t[8] = make_row({"8", "Line\r\nbreak", "", "", "", "", "", "", "", "", "", "", "", "", "", "\"\""});
    n = 8;
    PlanTable back;
    int m = -1;
    read_plans(plans_text(t, n), back, m);
    ASSERT_EQ(m, 8);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(row_fields(back[i]), row_fields(t[i])) << "plan " << i;
    EXPECT_EQ(back[8][2], "Line  break");
    EXPECT_EQ(back[8][16], "\"\"");
}

// Saving writes back every plan not changed byte for byte as it was read;
// a changed plan field by field, the fields after the 16th included; a line
// of the older 10-field form gains the fields 11..16 it stands for. Files:
// the built-in plans and one with odd fields (notes after the 16th field,
// quoted ";" and quotes, blanks).
TEST(PlanFile, SavingWritesBackEveryFieldAsRead) {
    const std::string odd =
        "1;\"A; \"\"quoted\"\" name\";4;0;0;;kg;\"Standard grower diet\";;\" \";;;;;0;0;\"note, kept\";;x\r\n"
        "  2 ; \"Two\" ;4;3;2;67;kg;\"a\";\"b\";\"body weight\";;;;;0;0\n"
        "3;\"Old\";4;1;2;60;kg;\"a\";\"b\";\"body weight\"\r\n";
    for (const std::string& file : {std::string(resources::get("feedsequenceplans")), odd}) {
        PlanTable t;
        int n = 0;
        read_plans(file, t, n);
        const auto read_lines = split_lines(file);
        const auto saved = split_lines(plans_text(t, n));
        ASSERT_EQ(saved.size(), read_lines.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            Fields want = split_plan_fields(read_lines[i]);
            // Only a line of ten fields may differ from what was read, as it gains six; it is
            // compared by its fields instead of its bytes.
            if (want.size() != 10) {
                EXPECT_EQ(saved[i], read_lines[i]);
                continue;
            }
            want.insert(want.end(), {"", "", "", "", "0", "0"});
            EXPECT_EQ(split_plan_fields(saved[i]), want) << "line " << i + 1;
        }
        // Field 6 is set directly in the rows, without any call that marks them as changed; saving
        // must still write the new value and not the line as read. In the expected list it is
        // entry 5.
        for (int i = 1; i <= n; ++i) t[i][6] = "70";
        const auto changed = split_lines(plans_text(t, n));
        for (std::size_t i = 0; i < changed.size(); ++i) {
            Fields want = split_plan_fields(read_lines[i]);
            want[5] = "70";
            if (want.size() == 10) want.insert(want.end(), {"", "", "", "", "0", "0"});
            EXPECT_EQ(split_plan_fields(changed[i]), want) << "line " << i + 1;
        }
    }
    // The built-in plans keep their 17th field, the repeated condition name.
    PlanTable t;
    int n = 0;
    read_plans(resources::get("feedsequenceplans"), t, n);
    EXPECT_EQ(t[1].further_fields, Fields{"body weight"});
    EXPECT_EQ(t[6].further_fields, Fields{"age"});
}

TEST(PlanFile, AnyFieldTextReadsBackAsWritten) {
    // Fields made of the characters that matter to the split rule.
    const std::string alphabet = "a \";\t,x";
    // A fixed start value gives the same fields in every run, so a failure can be repeated.
    // Unsigned arithmetic wraps by definition, and the upper bits are used because the low bits of
    // such a generator repeat after few steps.
    unsigned state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    };
    PlanTable t;
    for (int i = 1; i <= 200; ++i)
        for (int k = 1; k <= 16; ++k) {
            // Lengths run from 0 to 5, so empty fields occur too. The alphabet has no line breaks,
            // since those do not read back as written. Field 1 is random as well, so reading may
            // not depend on a number there.
            std::string f;
            for (unsigned len = next() % 6; len > 0; --len) f += alphabet[next() % alphabet.size()];
            t[i][k] = f;
        }
    PlanTable back;
    int n = -1;
    read_plans(plans_text(t, 200), back, n);
    ASSERT_EQ(n, 200);
    for (int i = 1; i <= 200; ++i) ASSERT_EQ(row_fields(back[i]), row_fields(t[i])) << "plan " << i;
}

TEST(PlanFile, Files) {
    const auto dir = std::filesystem::temp_directory_path() / ("kv_plan_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / feedsequenceplans_csv_name;
    PlanTable t;
    int n = 5;
    // The file does not exist yet: that counts as no plans, not as an error, and the 5 must become
    // 0.
    read_plans_file(file, t, n);
    EXPECT_EQ(n, 0);

    read_plans(resources::get("feedsequenceplans"), t, n);
    save_plans(file, t, n);
    // Saving again with 2 plans must replace the six saved before, leaving none of the later lines
    // behind.
    save_plans(file, t, 2);
    PlanTable back;
    int m = -1;
    read_plans_file(file, back, m);
    ASSERT_EQ(m, 2);
    EXPECT_EQ(row_fields(back[2]), row_fields(t[2]));
    // Saving does not create a missing folder; it reports the failure.
    EXPECT_THROW(save_plans(dir / "no folder" / "x.csv", t, 1), FileError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kv
