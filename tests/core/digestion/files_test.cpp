// The time-series file, the project file and the sample projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "app/errors.h"
#include "app/text_file.h"
#include "core/app/encodings.h"
#include "core/app/table_reading.h"
#include "core/app/temp_folder.h"
#include "digestion/engine.h"
#include "digestion/input_rules.h"
#include "digestion/output_variables.h"
#include "digestion/samples.h"
#include "digestion/timeseries_file.h"

namespace kv::digestion {
namespace {

TEST(TimeSeriesFile, NumberFormat) {
    const std::pair<double, const char*> cases[] = {
        {0.000015, "1.5E-5"}, {2.5e20, "2.5E20"}, {0.00012, "0.00012"}, {1234.5, "1234.5"}, {1200, "1200"},
        {0.0, "0"},           {-0.0, "0"},        {-2.5, "-2.5"},       {1e15, "1E15"},     {123456789012345.0, "123456789012345"},
        {0.1 + 0.2, "0.3"},   {1.0 / 3, "0.333333333333333"},           {-1e-4, "-0.0001"}, {-1.5e-5, "-1.5E-5"},   {0.001, "0.001"}};
    for (auto [v, text] : cases) EXPECT_EQ(format_general(v, '.'), text) << v;
    EXPECT_EQ(format_general(0.5, ','), "0,5");
    EXPECT_EQ(format_general(1.5e-5, ','), "1,5E-5");
    EXPECT_EQ(format_general(no_value, '.'), "");  // an empty field: missing for R, pandas and spreadsheets
    EXPECT_EQ(format_general(-no_value, '.'), "");
    EXPECT_EQ(format_general(-1.0 / 0.0, '.'), "-INF");
}

TEST(TimeSeriesFile, ColumnsOfBothSpecies) {
    EXPECT_EQ(timeseries_columns(false).size(), 282u);
    EXPECT_EQ(timeseries_columns(true).size(), 310u);
    const auto& hen = timeseries_columns(true);
    EXPECT_EQ(hen[30 - 2], S::pHCRO);  // column 30 (the minute is column 1)
    EXPECT_EQ(hen[92 - 2], S::pHGIZ);
    EXPECT_EQ(std::count(hen.begin(), hen.end(), S::pHSTO), 0);
    // The pig file holds 234 output variables, the chicken file 261.
    for (bool chicken : {false, true}) {
        const auto& c = timeseries_columns(chicken);
        int held = 0;
        for (int k = 1; k <= output_variable_count; ++k)
            held += std::count(c.begin(), c.end(), output_variable(k).series) > 0;
        EXPECT_EQ(held, chicken ? 261 : 234);
    }
    const std::string h = timeseries_header(false);
    EXPECT_TRUE(h.starts_with("t;QDMINT;"));
    EXPECT_TRUE(h.ends_with("TTLIC;"));
    EXPECT_NE(h.find("FSSSTOSI1;FSTSTOSI1;FUFSTOSI1;FDFSTOSI1;FCAamnsSTOSI1;"), std::string::npos);
    EXPECT_NE(h.find("QSTSI1;QDFSI1;QUFSI1;QCAnsSI1;QCAsSI1;QPPnsSI1;"), std::string::npos);
    EXPECT_NE(h.find("QSTLIC;QDFLIC;QUFLIC;QCAnsLIC;QCAsLIC;QPPnsLIC;QPPsLIC;"), std::string::npos);
}

TEST(TimeSeriesFile, WritesEveryPointAndKeepsTheOldFileOnFailure) {
    test::TempFolder dir;
    DigestionEngine e;
    for (bool chicken : {false, true}) {
        e.model_main(chicken ? chicken_config : pig_config, 1, Marks{});
        const auto file = dir.path() / (chicken ? "hen.csv" : "pig.csv");
        write_timeseries(file, e.series(), e.run_values(), chicken, '.');
        const std::string text = read_file(file);
        const auto lines = split_lines(text);
        ASSERT_EQ(lines.size(), 14402u);
        EXPECT_TRUE(text.ends_with(";\r\n"));
        const auto columns = chicken ? 311 : 283;
        for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{7000}, std::size_t{14401}})
            EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ';'), columns) << i;
        EXPECT_TRUE(lines[1].starts_with("0;0;"));
        EXPECT_TRUE(lines[14401].starts_with("14400;"));
        // Point 1 of every flow has no value.
        const auto& cols = timeseries_columns(chicken);
        const auto pos = std::find(cols.begin(), cols.end(), S::FDMSTOSI1) - cols.begin();
        std::string_view rest = lines[1];
        for (long k = 0; k <= pos; ++k) rest.remove_prefix(rest.find(';') + 1);
        EXPECT_TRUE(rest.starts_with(";"));
    }
    // A target that cannot be replaced (a folder holding a file) or created:
    // the write fails, what was there stays and no temporary file is left.
    EXPECT_THROW(write_timeseries(dir.path() / "missing" / "x.csv", e.series(), e.run_values(), true, '.'), FileError);
    const auto occupied = dir.path() / "occupied.csv";
    std::filesystem::create_directory(occupied);
    write_file_atomic(occupied / "keep", "kept");
    EXPECT_THROW(write_timeseries(occupied, e.series(), e.run_values(), true, '.'), FileError);
    EXPECT_EQ(read_file(occupied / "keep"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// The file as R (read.csv2, read.table), pandas and a spreadsheet read it:
// a header of names without blanks at their ends and with as many fields as
// every line, and every value a number in the separator written, or an empty
// field where there is no value (the first minute has many).
TEST(TimeSeriesFile, ReadsAsNumbersWithMissingValuesEmpty) {
    test::TempFolder dir;
    DigestionEngine e;
    for (bool chicken : {false, true}) {
        e.model_main(chicken ? chicken_config : pig_config, 1, Marks{});
        for (char sep : {'.', ','}) {
            const auto file = dir.path() / "series.csv";
            write_timeseries(file, e.series(), e.run_values(), chicken, sep);
            const auto lines = split_lines(read_file(file));
            auto fields = [](std::string_view line) {
                std::vector<std::string> f;
                for (std::size_t at = 0; at <= line.size();) {
                    const auto end = std::min(line.find(';', at), line.size());
                    f.emplace_back(line.substr(at, end - at));
                    at = end + 1;
                }
                return f;
            };
            const auto header = fields(lines[0]);
            ASSERT_EQ(header.size(), chicken ? 312u : 284u);  // every field is followed by ";"
            for (std::size_t c = 0; c + 1 < header.size(); ++c) {
                EXPECT_FALSE(header[c].empty());
                EXPECT_EQ(header[c].find(' '), std::string::npos) << header[c];
            }
            int missing = 0;
            for (std::size_t i : {std::size_t{1}, std::size_t{2}, std::size_t{7201}, std::size_t{14401}}) {
                const auto row = fields(lines[i]);
                ASSERT_EQ(row.size(), header.size()) << i;
                EXPECT_TRUE(row.back().empty());
                for (std::size_t c = 0; c + 1 < row.size(); ++c) {
                    std::string f = row[c];
                    if (f.empty()) {
                        ++missing;
                        continue;
                    }
                    EXPECT_EQ(f.find(sep == ',' ? '.' : ','), std::string::npos) << f;
                    std::replace(f.begin(), f.end(), ',', '.');
                    double v = 0;
                    const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
                    EXPECT_TRUE(r.ec == std::errc() && r.ptr == f.data() + f.size()) << i << " " << header[c] << " " << f;
                }
            }
            EXPECT_GT(missing, 100) << chicken;  // the first minute's flows, digestibilities, ...
        }
    }
}

DigestionProject new_project() {
    const ModelParams PMA = model_param_resource();
    DigestionProject p;
    for (Panel panel : panel_file_order) fill_panel(PMA[1], panel, false, p.texts, '.');
    p.multipliers = {"0.75", "1.00", "1.25", "1.50"};
    return p;
}

// Read back the way pandas reads it (an empty field is missing): the
// results of the last day are empty before it, the transit times at every
// minute but the last, so that a plain mean of a column is its value; the
// model's own series keep a value at every minute they are computed.
TEST(TimeSeriesFile, ResultsHaveNoValueBeforeTheLastDay) {
    test::TempFolder dir;
    DigestionEngine e;
    struct Case {
        const char* column;
        int first, last;  // the minutes that hold a value
    };
    const Case cases[] = {{"TTTDT", 14400, 14400},        {"TTLIC", 14400, 14400},
                          {"APPILEDIGDM", 12961, 14400},  {"TRUFECDIGFIB", 12961, 14400},
                          {"PDIGPHOFEED", 12961, 14400},  {"AAATDT_cumul", 12961, 14400},
                          {"QUDMTDT_cumul", 12961, 14400}, {"AAATDT", 1, 14400},
                          {"QUDMTDT", 0, 14400}};
    for (bool chicken : {false, true}) {
        e.model_main(chicken ? chicken_config : pig_config, 1, Marks{});
        const auto file = dir.path() / "series.csv";
        write_timeseries(file, e.series(), e.run_values(), chicken, ',');
        const auto lines = split_lines(read_file(file));
        const auto names = test::table_fields(lines[0]);
        struct Seen {
            std::size_t col;
            int first = -1, last = -1, held = 0;
            double sum = 0;
        };
        std::vector<Seen> seen;
        for (const auto& c : cases) {
            seen.push_back({static_cast<std::size_t>(std::find(names.begin(), names.end(), c.column) - names.begin())});
            ASSERT_LT(seen.back().col, names.size()) << c.column;
        }
        std::vector<std::string_view> row;  // the fields of a line (nothing is quoted)
        for (std::size_t l = 1; l < lines.size(); ++l) {
            row.clear();
            for (std::string_view rest = lines[l];;) {
                const auto end = rest.find(';');
                row.push_back(rest.substr(0, end));
                if (end == std::string_view::npos) break;
                rest.remove_prefix(end + 1);
            }
            ASSERT_EQ(row.size(), names.size()) << l;
            for (Seen& c : seen) {
                std::string f(row[c.col]);
                if (f.empty()) continue;
                if (c.first < 0) c.first = static_cast<int>(l) - 1;
                c.last = static_cast<int>(l) - 1;
                ++c.held;
                std::replace(f.begin(), f.end(), ',', '.');
                double v = 0;
                const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
                ASSERT_TRUE(r.ec == std::errc() && r.ptr == f.data() + f.size()) << f;
                c.sum += v;
            }
        }
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Case& c = cases[i];
            EXPECT_EQ(seen[i].first, c.first) << c.column << chicken;
            EXPECT_EQ(seen[i].last, c.last) << c.column << chicken;
            EXPECT_EQ(seen[i].held, c.last - c.first + 1) << c.column << chicken;
        }
        // A plain mean of TTTDT is the transit time through the whole tract:
        // 578.80 min for the chicken.
        EXPECT_NEAR(seen[0].sum / seen[0].held, e.series().at(S::TTTDT, times_size), 1e-9);
        if (chicken) EXPECT_NEAR(seen[0].sum / seen[0].held, 578.80, 0.005);
    }
}

TEST(ProjectFile, NewProjectHas475LinesAndReadsBack) {
    test::TempFolder dir;
    DigestionProject p = new_project();
    const std::string text = project_text(p);
    const auto lines = split_lines(text + "x");  // the last, empty line counts
    ASSERT_EQ(lines.size(), 476u);
    EXPECT_EQ(lines[0], "Kornelvane Digestion ProjectFile V1.00");
    EXPECT_EQ(lines[3], "PanelMRT");
    EXPECT_EQ(lines[4], "Edit77");
    EXPECT_EQ(lines[5], "92");
    EXPECT_EQ(lines[7], "-16777211");
    EXPECT_EQ(lines[372], "PanelHydrolysis_END");
    EXPECT_EQ(lines[373], "0");
    EXPECT_EQ(lines[473], "0");
    EXPECT_EQ(lines[474], "");  // the empty description
    EXPECT_EQ(lines[475], "x");
    EXPECT_TRUE(text.ends_with("\r\n0\r\n\r\n"));

    p.marks[2] = true;
    p.colour(2) = colour_marked;
    p.species = 2;
    p.selector = 7;
    p.outVars = {1, 17, 200, 268};
    p.description = "First line\r\n\r\nThird line";
    p.descrLines = 3;
    saveProject(dir.path() / "a.prj", p);
    const DigestionProject q = loadProject(dir.path() / "a.prj");
    EXPECT_EQ(q.texts, p.texts);
    EXPECT_EQ(q.colours, p.colours);
    EXPECT_EQ(q.marks, p.marks);
    EXPECT_EQ(q.multipliers, p.multipliers);
    EXPECT_EQ(q.outVars, p.outVars);
    EXPECT_EQ(q.description, p.description);
    EXPECT_EQ(q.descrLines, 3);
    EXPECT_EQ(q.species, 2);
    EXPECT_EQ(q.selector, 7);
}

// A project in each encoding, its description in accents: read as typed;
// saved over its file unchanged, the same bytes; with a description the
// file's code page has no character for, UTF-8 whole, never "?".
class ProjectEncodings : public testing::TestWithParam<test::EncodingCase> {};

TEST_P(ProjectEncodings, ReadAndWrittenBack) {
    const auto e = GetParam();
    test::TempFolder dir;
    const auto file = dir.path() / "m\xC3\xBCsli.prj";
    DigestionProject p = new_project();
    p.description = "\xC3\x89tude: M\xC3\xBCsli \xE2\x82\xAC\r\nzweite Zeile";
    const std::string bytes = test::in_encoding(project_text(p), e.encoding);
    write_file_atomic(file, bytes);

    DigestionProject q = loadProject(file);
    EXPECT_EQ(q.description, p.description);
    EXPECT_EQ(q.descrLines, 2);
    saveProject(file, q);
    EXPECT_EQ(read_file(file), bytes);

    // "Őszi" has no place in the code page: UTF-8 whole. "MAß™ 2" has, and
    // though its bytes there (DF 99) are well-formed UTF-8 too, the
    // description's line in the code page keeps the file in the code page,
    // unless a UTF-8 byte-order mark makes every well-formed line UTF-8:
    // then it is UTF-8 whole too.
    for (const char* line : {"\xC5\x90szi", "MA\xC3\x9F\xE2\x84\xA2 2"}) {
        SCOPED_TRACE(line);
        write_file_atomic(file, bytes);
        q.description = p.description + "\r\n" + line;
        saveProject(file, q);
        const std::string saved = read_file(file);
        const bool utf8_whole = (test::is_code_page(e.encoding) && line[0] == '\xC5') ||
                                (e.encoding == FileEncoding::windows_1252_bom && line[0] == 'M');
        EXPECT_EQ(test::encoding_name(saved), utf8_whole ? "UTF8WithBom" : e.name);
        EXPECT_EQ(loadProject(file).description, q.description);
    }
    // A new file is UTF-8.
    saveProject(dir.path() / "new.prj", q);
    EXPECT_EQ(read_file(dir.path() / "new.prj"), project_text(q));
}

INSTANTIATE_TEST_SUITE_P(Encodings, ProjectEncodings, testing::ValuesIn(test::file_encodings()),
                         [](const auto& info) { return std::string(info.param.name); });

// A project whose description lines are in the encodings their programs
// wrote them in (encodings.h: one_encoding_files): read as typed (the case
// the bytes cannot decide as documented), and opening it names exactly the
// lines read otherwise; saved unchanged, a file of one encoding is the same
// bytes; saved with a line added, the description reads back as read, and
// the file is in one encoding (that of most of its lines where every text
// fits, else UTF-8 with a mark), the save saying so where it changed.
TEST(ProjectFile, EachLineIsReadInTheEncodingItsBytesShow) {
    for (const test::OneEncodingFile& e : test::one_encoding_files()) {
        SCOPED_TRACE(e.name);
        test::TempFolder dir;
        const auto file = dir.path() / "a.prj";
        DigestionProject p = new_project();
        p.description.clear();
        for (const std::string& name : e.typed()) p.description += (p.description.empty() ? "" : "\r\n") + name;
        p.descrLines = static_cast<int>(e.names.size());
        const std::string text = project_text(p);
        const std::string bytes = test::one_encoding_bytes(e, text);
        write_file_atomic(file, bytes);

        std::string notice;
        DigestionProject q = loadProject(file, '.', &notice);
        EXPECT_EQ(notice, test::expected_encoding_notice(e, text, "a.prj"));
        EXPECT_EQ(q.description, test::as_read(e, p.description));
        EXPECT_EQ(saveProject(file, q).empty(), e.one_encoding());
        if (e.one_encoding()) EXPECT_EQ(read_file(file), bytes);

        write_file_atomic(file, bytes);
        q.description += "\r\nplain";
        const std::string saved_notice = saveProject(file, q);
        EXPECT_EQ(test::encoding_name(read_file(file)), e.written);
        EXPECT_EQ(saved_notice.empty(), e.one_encoding() && test::encoding_name(bytes) == e.written) << saved_notice;
        EXPECT_EQ(loadProject(file, '.', &notice).description, q.description);
        EXPECT_EQ(notice, test::expected_notice_once_saved(e, project_text(q), "a.prj"));
        // Saved again without a change: the same bytes, twice.
        const std::string once = read_file(file);
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(saveProject(file, loadProject(file)), "");
            EXPECT_EQ(read_file(file), once);
        }
        // A line typed in any script reads back as typed.
        for (const std::string& name : test::names_typed_in_every_script()) {
            SCOPED_TRACE(name);
            write_file_atomic(file, bytes);
            DigestionProject typed = q;
            typed.description += "\r\n" + name;
            (void)saveProject(file, typed);
            const std::string saved = read_file(file);
            EXPECT_EQ(loadProject(file).description, typed.description);
            EXPECT_EQ(saveProject(file, loadProject(file)), "");
            EXPECT_EQ(read_file(file), saved);
        }
    }
}

// A project with the line ends of each style (empty description lines
// among them): saved unchanged, the same bytes; a multiplier changed, only
// its line changes, keeping its line end; a description line added, the
// line count changes in its place and the new line ends with the file's
// most common line end.
TEST(ProjectFile, WrittenBackWithItsLineEnds) {
    for (const test::LineEndStyle& style : test::line_end_styles()) {
        SCOPED_TRACE(style.name);
        test::TempFolder dir;
        const auto file = dir.path() / "a.prj";
        DigestionProject p = new_project();
        p.description = "Erste\r\n\r\nDritte";
        p.descrLines = 3;
        const std::string bytes = test::with_line_ends(split_lines(project_text(p)), style);
        write_file_atomic(file, bytes);
        DigestionProject q = loadProject(file);
        EXPECT_EQ(q.description, p.description);
        EXPECT_EQ(saveProject(file, q), "");
        EXPECT_EQ(read_file(file), bytes);

        q.multipliers[1] = "1.10";
        q.description += "\r\nVierte";
        EXPECT_EQ(saveProject(file, q), "");
        const auto was = test::line_pieces(bytes), now = test::line_pieces(read_file(file));
        ASSERT_EQ(now.size(), was.size() + 1);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < was.size(); ++i) {
            changed += now[i] != was[i];
            EXPECT_EQ(test::line_end_of(now[i]), test::line_end_of(was[i])) << "line " << i + 1;
        }
        EXPECT_EQ(changed, 2u);  // the multiplier and the count of description lines
        EXPECT_EQ(now.back(), "Vierte" + style.most_common);
        EXPECT_EQ(loadProject(file).description, q.description);
    }
}

TEST(ProjectFile, ReadByPositionWithLeadingEmptyDescriptionLinesKept) {
    DigestionProject p = new_project();
    p.description = "\r\nSecond";
    p.descrLines = 2;
    std::string text = project_text(p);
    text.replace(0, text.find("\r\n"), "Some other header");
    text.replace(text.find("Edit77"), 6, "Renamed");
    p.species = 5;  // read as the chicken
    const DigestionProject q = parse_project(text);
    EXPECT_EQ(q.description, "\r\nSecond");
    EXPECT_EQ(q.descrLines, 2);
    EXPECT_EQ(q.texts, p.texts);
    std::string other = project_text(p);
    EXPECT_EQ(parse_project(other).species, 1);
}

// A line count larger than the lines the file holds: the description ends
// with the file instead of growing by an empty line per count (a count near
// the integer limit would take gigabytes).
TEST(ProjectFile, DescriptionEndsWithTheFile) {
    DigestionProject p = new_project();
    p.description = "First\r\nSecond";
    p.descrLines = 2;
    std::string text = project_text(p);
    text.replace(text.rfind("\r\n2\r\nFirst"), 3, "\r\n2000000000");
    const DigestionProject q = parse_project(text);
    EXPECT_EQ(q.description, "First\r\nSecond");
    EXPECT_EQ(q.descrLines, 2);
}

TEST(ProjectFile, DamagedFilesNameTheirLine) {
    const std::string good = project_text(new_project());
    auto damaged = [&](int line, const std::string& value) {
        auto lines = split_lines(good);
        lines[static_cast<std::size_t>(line - 1)] = value;
        return join_lines_crlf(lines);
    };
    struct Case {
        int line;
        const char* value;
    };
    const Case cases[] = {{2, "x"},      {3, "8"},   {7, "abc"},  {8, "green"}, {400, "yes"},
                          {470, "0"},    {473, "269"}, {474, "-1"}};
    for (const auto& c : cases) {
        try {
            parse_project(damaged(c.line, c.value));
            ADD_FAILURE() << "line " << c.line << " accepted";
        } catch (const FileError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("Line " + std::to_string(c.line) + " ")) << e.what();
        }
    }
    EXPECT_THROW(parse_project(good.substr(0, good.size() / 2)), FileError);  // ends early
}

// The line of edit n's text in a project file.
int text_line(int n) {
    int line = 3;
    for (Panel panel : panel_file_order) {
        ++line;  // the panel's name
        for (int e : panel_file_edits(panel)) {
            if (e == n) return line + 3;
            line += 4;
        }
        ++line;  // its end line
    }
    return 0;
}

// Hand-edited or damaged projects that the reader once let through to a
// panel's Apply (which threw there, half-way through the loading) or into
// the runs: each is refused whole, naming its line.
TEST(ProjectFile, HostileTextsAndMarksAreRefusedNamingTheirLine) {
    const std::string good = project_text(new_project());
    struct Edit {
        int line;
        const char* value;
    };
    struct Case {
        std::vector<Edit> edits;
        int named;  // the line the refusal names
    };
    const int mark = 373, multiplier = 465;
    const Case cases[] = {
        {{{text_line(68), "-0.2952"}}, text_line(68)},  // a sign the feed panel's "0" + text cannot read
        {{{text_line(56), "+0"}}, text_line(56)},
        {{{text_line(57), "-0"}}, text_line(57)},
        {{{text_line(58), "1e308"}, {text_line(59), "1e308"}}, text_line(59)},  // a residual of -inf (59 comes first)
        {{{text_line(60), "500"}}, text_line(60)},     // beyond the filter's 99.9999
        {{{text_line(59), "99.0000"}}, text_line(69)},  // a negative residual
        {{{text_line(1), "0x10"}}, text_line(1)},
        {{{text_line(2), "1 5"}}, text_line(2)},
        {{{text_line(3), "inf"}}, text_line(3)},
        {{{text_line(75), "0.5"}}, text_line(75)},     // below the retention time's 1
        {{{text_line(76), "60"}, {text_line(77), "60"}}, text_line(80)},  // shares over 100 %
        {{{text_line(90), "60"}, {text_line(91), "50"}}, text_line(90)},  // meal proportions over 100 %
        {{{text_line(85), ""}}, text_line(85)},        // only the meal interval may be empty ...
        {{{text_line(86), "  "}}, text_line(86)},      // ... and not blank, which its panel takes as invalid
        {{{mark + 69, "1"}}, mark + 69},                // marks no panel lets one set
        {{{mark + 74, "1"}}, mark + 74},
        {{{mark + 81, "1"}}, mark + 81},
        {{{mark + 84, "-1"}}, mark + 84},
        {{{mark + 76, "1"}, {mark + 77, "1"}}, mark + 77},  // marks the window keeps apart
        {{{mark + 78, "1"}, {mark + 79, "1"}}, mark + 79},
        {{{mark + 57, "1"}, {mark + 66, "1"}}, mark + 66},
        {{{multiplier + 3, "1e1"}}, multiplier + 3},
        {{{multiplier + 4, "11"}}, multiplier + 4},
    };
    for (const Case& c : cases) {
        auto lines = split_lines(good);
        for (const Edit& e : c.edits) lines[static_cast<std::size_t>(e.line - 1)] = e.value;
        SCOPED_TRACE(std::string(c.edits[0].value) + " on line " + std::to_string(c.edits[0].line));
        try {
            parse_project(join_lines_crlf(lines));
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("Line " + std::to_string(c.named) + " ")) << e.what();
        }
    }
    // The bounds a refusal names are written with the window's separator.
    for (const char sep : {'.', ','}) {
        auto lines = split_lines(good);
        lines[static_cast<std::size_t>(text_line(60) - 1)] = "500";
        try {
            parse_project(join_lines_crlf(lines), sep);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_TRUE(std::string(e.what()).ends_with(": outside 0 to 99" + std::string(1, sep) + "9999")) << e.what();
        }
    }
    // What the panels and the keyboard do leave stands: blanks around a
    // number, both separators, the bounds, an empty meal interval and multiplier.
    auto lines = split_lines(good);
    lines[static_cast<std::size_t>(text_line(85) - 1)] = "   480";
    lines[static_cast<std::size_t>(text_line(86) - 1)] = "";
    lines[static_cast<std::size_t>(text_line(1) - 1)] = "100,00000";
    lines[static_cast<std::size_t>(text_line(75) - 1)] = "1";
    lines[static_cast<std::size_t>(multiplier + 4 - 1)] = "";
    lines[static_cast<std::size_t>(mark + 80 - 1)] = "1";
    lines[static_cast<std::size_t>(mark + 78 - 1)] = "1";
    const DigestionProject p = parse_project(join_lines_crlf(lines));
    EXPECT_EQ(p.texts[1], "100,00000");
    EXPECT_TRUE(p.marks[78] && p.marks[80]);
}

// The derived texts are what typing derives: a hand-edited large-intestine
// share does not reach the runs, and the residual follows the fractions.
TEST(ProjectFile, DerivedTextsAreRecomputed) {
    const ModelParams PMA = model_param_resource();
    auto lines = split_lines(project_text(sample_project(3, PMA[1], '.')));
    lines[static_cast<std::size_t>(text_line(80) - 1)] = "10.00";
    lines[static_cast<std::size_t>(text_line(79) - 1)] = "x";
    lines[static_cast<std::size_t>(text_line(69) - 1)] = "-7";
    lines[static_cast<std::size_t>(text_line(56) - 1)] = "1.5930";
    const DigestionProject p = parse_project(join_lines_crlf(lines), ',');
    EXPECT_EQ(p.texts[80], "25,00");
    EXPECT_EQ(p.texts[79], "91,00");
    EXPECT_EQ(p.texts[69], "4,7416");
}

// The count written is the count of the lines written: trailing and leading
// empty lines of a description survive any number of saves.
TEST(ProjectFile, EveryDescriptionRoundTripsExactly) {
    const char* descriptions[] = {"", "a", "a\r\n", "a\r\n\r\n", "\r\n", "\r\n\r\nb\r\n\r\n", "one\r\ntwo"};
    for (const char* d : descriptions) {
        DigestionProject p = new_project();
        p.description = d;
        p.descrLines = description_line_count(d);
        DigestionProject q = p;
        for (int save = 0; save < 3; ++save) q = parse_project(project_text(q));
        EXPECT_EQ(q.description, d);
        EXPECT_EQ(q.descrLines, p.descrLines);
    }
    // The file of the report: three lines announced, read and kept.
    DigestionProject p = new_project();
    std::string text = project_text(p);
    text.replace(text.rfind("\r\n0\r\n\r\n"), std::string::npos, "\r\n3\r\na\r\n\r\n\r\nx\r\n");
    p = parse_project(text);
    EXPECT_EQ(p.description, "a\r\n\r\n");
    EXPECT_EQ(parse_project(project_text(p)).description, "a\r\n\r\n");
    EXPECT_TRUE(project_text(p).ends_with("\r\n3\r\na\r\n\r\n\r\n"));
}

// The description from the memo's raw text: paragraphs are lines, every
// character stays (a no-break space is no blank), and a line break typed
// inside a paragraph breaks the line, except in a line the description held.
TEST(ProjectFile, TheDescriptionFromTheMemoKeepsEveryCharacter) {
    const std::string nbsp = "\xC2\xA0", para = "\xE2\x80\xA9", br = "\xE2\x80\xA8";
    const std::string stall = "Stall 21" + nbsp + "\xC2\xB0" "C";
    const struct {
        std::string raw, before, description;
    } cases[] = {
        {stall + para + "second", stall + "\r\nfirst", stall + "\r\nsecond"},
        {"x\ty\xE2\x80\x8B " + nbsp + para, "", "x\ty\xE2\x80\x8B " + nbsp + "\r\n"},
        {"a" + br + "b", "", "a\r\nb"},
        {"a" + br + "b" + para + "c", "a" + br + "b\r\nx", "a" + br + "b\r\nc"},
        {para + para, "", "\r\n\r\n"},
        {"", "old", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(description_from_memo(c.raw, c.before), c.description) << c.raw;
        DigestionProject p = new_project();
        p.description = c.description;
        EXPECT_EQ(parse_project(project_text(p)).description, c.description) << c.raw;
    }
}

// Every text the program itself shows, for both species, is one the reader
// takes back.
TEST(ProjectFile, TheProgramsOwnTextsReadBack) {
    const ModelParams PMA = model_param_resource();
    for (int config : {chicken_config, pig_config})
        for (char sep : {'.', ','})
            for (bool defaults : {false, true}) {
                DigestionProject p;
                for (Panel panel : panel_file_order) fill_panel(PMA[config], panel, defaults, p.texts, sep);
                p.multipliers = {"0.75", "1.00", "1.25", "1.50"};
                const DigestionProject q = parse_project(project_text(p), sep);
                EXPECT_EQ(q.texts, p.texts) << config << sep;
            }
    for (int k = 1; k <= sample_count; ++k) {
        const DigestionProject s = sample_project(k, PMA[k == 2 ? pig_config : chicken_config], '.');
        EXPECT_EQ(project_text(parse_project(project_text(s))), project_text(s)) << k;
    }
}

// Every value a panel can hold has a text that an Apply stores as that very
// value: the defaults of both species (feed fractions shown x100 among them),
// and the typed values that such a text reads back as.
TEST(ProjectFile, ExactTextsGiveTheValueBack) {
    const ModelParams PMA = model_param_resource();
    for (int config : {chicken_config, pig_config})
        for (int n = 1; n <= control_count; ++n) {
            if (!control_param(n).shown) continue;
            const double v = control_value(PMA[config], n);
            for (char sep : {'.', ','}) {
                const std::string t = exact_text(n, v, sep);
                ASSERT_FALSE(t.empty() && !(n == 86 && v == -1)) << config << " " << n;
                EXPECT_TRUE(edit_text_refusal(n, t, '.').empty()) << n << " " << t;
                const double back = held_value(n, t);
                EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << config << " " << n << " " << t;
            }
        }
    EXPECT_EQ(exact_text(63, 0.000596326, '.'), "0.0596326");
    EXPECT_EQ(exact_text(56, 0.005929648, ','), "0,5929648");  // 0.5929648 / 100 is not 0.005929648
    EXPECT_EQ(exact_text(72, 0.0000003, ','), "0,0003");
    EXPECT_EQ(exact_text(75, 4.48, '.'), "4.48");
    EXPECT_EQ(exact_text(90, 0.5, '.'), "50");
}

// A project reopens with the values that the saving panels had in effect,
// bit for bit, whether they are the exact defaults behind rounded texts (a
// fresh window) or values typed and applied; the panels then show the texts
// they showed. Files written before (rounded texts) read as they always did.
TEST(ProjectFile, ValuesReopenBitForBit) {
    const ModelParams defaults = model_param_resource();
    for (int config : {chicken_config, pig_config})
        for (char sep : {'.', ','})
            for (bool edited : {false, true}) {
                param_species values = defaults[config];
                EditTexts shown;
                for (Panel panel : panel_file_order) fill_panel(values, panel, false, shown, sep);
                if (edited) {  // typed and applied: retention time, a share, the delay, the meals
                    shown[75] = "5";
                    shown[76] = sep == ',' ? "30,5" : "30.5";
                    shown[92] = "40";
                    shown[80] = MRTLICBeirColor(shown, sep).lic_text;
                    apply_panel(values, Panel::MRT, shown, sep);
                    shown[89] = "120";
                    shown[91] = "45";
                    ASSERT_TRUE(pattern_changed(values, shown));
                }
                DigestionProject p;
                p.texts = project_texts(values, shown, sep);
                p.multipliers = {"0.75", "1.00", "1.25", "1.50"};
                const DigestionProject q = parse_project(project_text(p), sep);
                param_species reopened = defaults[config];
                apply_project_values(reopened, q.texts);
                EXPECT_TRUE(reopened.same_bits(values)) << config << sep << edited;
                EXPECT_EQ(shown_texts(q.texts, sep), shown) << config << sep << edited;
                // Saved again unchanged, the same file.
                DigestionProject again = q;
                again.texts = project_texts(reopened, shown_texts(q.texts, sep), sep);
                EXPECT_EQ(project_text(again), project_text(p));
            }
    // The texts of a fresh chicken: the feed fractions and three starch
    // rates carry more digits than their panels show.
    EditTexts shown;
    for (Panel panel : panel_file_order) fill_panel(defaults[1], panel, false, shown, '.');
    const EditTexts held = project_texts(defaults[1], shown, '.');
    EXPECT_EQ(shown[63], "0.0596");
    EXPECT_EQ(held[63], "0.0596326");
    EXPECT_EQ(held[69], "5.7416335");
    EXPECT_EQ(held[75], "4.48");

    // A project of rounded texts, as the program wrote them before, and every
    // sample project: the values are the texts as the panels' Apply stores
    // them, as ever.
    for (int k = 0; k <= sample_count; ++k) {
        const int config = k == 2 ? pig_config : chicken_config;
        const DigestionProject s = k == 0 ? new_project() : sample_project(k, defaults[config], '.');
        const DigestionProject q = parse_project(project_text(s));
        EditTexts typed = s.texts;
        param_species applied = defaults[config], read = defaults[config];
        for (Panel panel : panel_file_order) apply_panel(applied, panel, typed, '.');
        apply_project_values(read, q.texts);
        EXPECT_TRUE(read.same_bits(applied)) << k;
        EXPECT_EQ(shown_texts(q.texts, '.'), s.texts) << k;
    }
}

TEST(SampleProjects, ChickenHydrolysisExample) {
    const ModelParams PMA = model_param_resource();
    const DigestionProject p = sample_project(1, PMA[1], '.');
    EXPECT_EQ(p.texts[2], "0.02720");  // five decimals, as every edit of the panel
    EXPECT_EQ(p.texts[3], "0.02190");
    EXPECT_EQ(p.texts[4], "0.00120");
    EXPECT_EQ(p.colour(2), colour_marked);
    EXPECT_EQ(p.colour(1), colour_window);
    EXPECT_TRUE(p.marks[2] && p.marks[3] && p.marks[4] && !p.marks[1]);
    EXPECT_EQ(p.multipliers, (std::array<std::string, 4>{"0.75", "1.00", "1.25", "1.50"}));
    EXPECT_EQ(p.outVars, (std::array<int, 4>{138, 185, 235, 254}));
    EXPECT_EQ(p.descrLines, 4);
    EXPECT_EQ(p.selector, 1);
    EXPECT_EQ(sample_info(2).menu, "Hydrolysis rate (pig) example");

    const DigestionProject mrt = sample_project(3, PMA[1], '.');
    EXPECT_EQ(mrt.texts[75], "4.00");
    EXPECT_EQ(mrt.texts[92], "35.00");
    EXPECT_FALSE(mrt.marks[92]);
    EXPECT_EQ(mrt.colour(92), colour_window);
    EXPECT_EQ(mrt.multipliers[3], "2.00");
    EXPECT_EQ(mrt.descrLines, 6);
    EXPECT_TRUE(mrt.description.find("3 h, 4 h, 6 h and 8 h\r\n") != std::string::npos);
    // A sample written and read back keeps its description with all its lines.
    const DigestionProject back = parse_project(project_text(mrt));
    EXPECT_EQ(back.description, mrt.description);
    EXPECT_EQ(back.descrLines, 6);
}

// A sample shows the values it sets with the digits of their panel, like
// the edits beside them, and stores exactly the values of the study.
TEST(SampleProjects, EditsShowTheDigitsOfTheirPanel) {
    const ModelParams PMA = model_param_resource();
    const std::tuple<int, int, double, const char*> set[] = {
        {1, 2, 0.0272, "0.02720"}, {1, 4, 0.0012, "0.00120"}, {2, 2, 0.03, "0.03000"}, {2, 3, 0.02, "0.02000"},
        {3, 75, 4, "4.00"},        {3, 92, 35, "35.00"},       {4, 92, 35, "35.00"}};
    for (auto [k, n, value, text] : set) {
        const DigestionProject p = sample_project(k, PMA[k == 2 ? pig_config : chicken_config], '.');
        EXPECT_EQ(p.texts[n], text) << k << " " << n;
        EXPECT_EQ(stored_value(n, p.texts[n]), value) << k << " " << n;
        for (int m : panel_file_edits(control_param(n).panel))  // the same decimals beside it
            if (!control_param(m).read_only)
                EXPECT_EQ(decimals_of(p.texts[m]), decimals_of(p.texts[n])) << k << " " << m;
    }
}

}  // namespace
}  // namespace kv::digestion
