/*
 * Turns the text of a plans file into rows of a PlanTable and back into text. Reading decodes the
 * text, cuts it into lines and each line into fields, and moves them into a PlanRow that also
 * keeps the line itself. Writing splits that kept line again and compares it with the row: an
 * unchanged plan goes out as its line, a changed one is rebuilt with every field quoted. The table
 * is filled from index 1, and the caller's sequence_size tells how many entries hold plans.
 */
#include "feeds/plan_file.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "app/errors.h"
#include "app/file_encoding.h"
#include "app/text_file.h"
#include "feeds/csv_fields.h"

namespace kv {

std::vector<std::string> split_plan_fields(std::string_view line) {
    std::vector<std::string> fields;
    // An empty line passes this test too, since all_of over no characters is true. Such a line
    // gives 0 fields, which read_plans refuses with its line number.
    const bool blank = std::all_of(line.begin(), line.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 1 && u <= ' ';
    });
    if (blank) return fields;  // a line of blanks holds no field
    for (std::string_view span : field_spans(line)) fields.push_back(field_text(span, true));
    return fields;
}

namespace {

// The plan that `fields` (the fields of one line) hold, or false for a
// number of fields that no plan has.
bool plan_of_fields(std::vector<std::string>&& f, bool accept_ten, PlanRow& row) {
    const bool ten = accept_ten && f.size() == 10;
    if (f.size() < 16 && !ten) return false;
    // Rows count from 1 and fields from 0, so row[1] takes f[0]. With 10 fields, entries 11 to 14
    // are left untouched, so row must come in freshly made, as both callers pass it.
    for (int k = 1; k <= (ten ? 10 : 16); ++k) row[k] = std::move(f[static_cast<std::size_t>(k - 1)]);
    if (ten) {  // the older form: no third diet
        row[15].assign(1, '0');
        row[16].assign(1, '0');
    } else {
        // A line of 18 fields leaves f[16] and f[17] here; one of exactly 16 leaves nothing.
        row.further_fields.assign(std::make_move_iterator(f.begin() + 16), std::make_move_iterator(f.end()));
    }
    return true;
}

}  // namespace

void read_plans(std::string_view file_text, PlanTable& plans, int& sequence_size, bool accept_ten) {
    sequence_size = 0;
    // Every file is read by the one rule: UTF-8, or else the Windows code page.
    const auto lines = split_lines(as_utf8(std::string(file_text)));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_no = static_cast<int>(i) + 1;
        if (sequence_size == max_plan_count)
            throw RangeError("The plans file holds more than " + std::to_string(max_plan_count) +
                             " plans (line " + std::to_string(line_no) + ")");
        std::vector<std::string> f = split_plan_fields(lines[i]);
        // Taken before f is moved from, because the error message still needs the count.
        const std::size_t count = f.size();
        PlanRow row;
        if (!plan_of_fields(std::move(f), accept_ten, row))
            throw RangeError("Line " + std::to_string(line_no) + " of the plans file has " + std::to_string(count) +
                             " fields; a plan has 16" + (accept_ten ? " (or 10 in the older form)" : ""));
        row.line_read = lines[i];
        plans[sequence_size + 1] = std::move(row);
        ++sequence_size;
    }
}

void read_plans_file(const std::filesystem::path& file, PlanTable& plans, int& sequence_size,
                     bool accept_ten) {
    sequence_size = 0;
    std::error_code ec;
    // With an error_code, exists gives false instead of throwing, so a path that cannot be
    // examined also yields 0 plans.
    if (!std::filesystem::exists(file, ec)) return;
    read_plans(read_file(file), plans, sequence_size, accept_ten);
}

namespace {

void append_field(std::string& s, const std::string& field) {
    s += '"';
    for (char ch : field) {
        // A field a"b is written as "a""b"; a CR LF pair inside a field becomes two spaces.
        if (ch == '"')
            s += "\"\"";
        else if (ch == '\r' || ch == '\n')
            s += ' ';
        else
            s += ch;
    }
    s += '"';
}

// Whether the plan still holds what its line holds, every field alike. A
// line of the older 10-field form does not: it is written with all 16
// fields, which every window reads.
bool holds_its_line(const PlanRow& plan) {
    // A plan with no kept line did not come from a file line, so there is nothing to reuse and it
    // is built from its fields.
    if (plan.line_read.empty()) return false;
    PlanRow read;
    if (!plan_of_fields(split_plan_fields(plan.line_read), false, read)) return false;
    for (int k = 1; k <= 16; ++k)
        if (read[k] != plan[k]) return false;
    return read.further_fields == plan.further_fields;
}

}  // namespace

std::string plan_line_text(const PlanRow& plan) {
    if (holds_its_line(plan)) return plan.line_read;
    std::string s;
    for (int k = 1; k <= 16; ++k) {
        if (k > 1) s += ';';
        append_field(s, plan[k]);
    }
    for (const std::string& f : plan.further_fields) {
        s += ';';
        append_field(s, f);
    }
    return s;
}

std::string plans_text(const PlanTable& plans, int sequence_size) {
    std::string s;
    for (int i = 1; i <= sequence_size; ++i) {
        s += plan_line_text(plans[i]);
        s += "\r\n";
    }
    return s;
}

std::string save_plans(const std::filesystem::path& file, const PlanTable& plans, int sequence_size) {
    return write_text_file(file, plans_text(plans, sequence_size));
}

std::string save_plans(const std::filesystem::path& file, const PlanTable& plans, int sequence_size,
                       FileAsRead& as_read) {
    return write_text_file(file, plans_text(plans, sequence_size), as_read);
}

void read_plans_file(const std::filesystem::path& file, PlanTable& plans, int& sequence_size, bool accept_ten,
                     FileAsRead& as_read) {
    sequence_size = 0;
    as_read = read_file_as_read(file);
    if (as_read.bytes) read_plans(*as_read.bytes, plans, sequence_size, accept_ten);
}

}  // namespace kv
