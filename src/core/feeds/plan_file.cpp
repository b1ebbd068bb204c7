#include "feeds/plan_file.h"

#include <system_error>

#include "app/errors.h"
#include "app/text_file.h"

namespace kv {

namespace {

bool is_blank(char ch) { return ch >= 1 && ch <= ' '; }

}  // namespace

std::vector<std::string> split_plan_fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t p = 0;
    const std::size_t n = line.size();
    auto skip_blanks = [&] {
        while (p < n && is_blank(line[p])) ++p;
    };
    skip_blanks();
    while (p < n) {
        std::string field;
        if (line[p] == '"') {
            ++p;
            while (p < n) {
                if (line[p] == '"') {
                    if (p + 1 < n && line[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;  // closing quote
                    break;
                }
                field += line[p++];
            }
        } else {
            const std::size_t start = p;
            while (p < n && !is_blank(line[p]) && line[p] != ';') ++p;
            field.assign(line.substr(start, p - start));
        }
        fields.push_back(std::move(field));
        skip_blanks();
        if (p < n && line[p] == ';') {
            ++p;
            if (p == n) fields.emplace_back();
            skip_blanks();
        }
    }
    return fields;
}

void read_plans(std::string_view file_text, PlanTable& plans, int& sequence_size, bool accept_ten) {
    sequence_size = 0;
    const auto lines = split_lines(file_text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_no = static_cast<int>(i) + 1;
        if (sequence_size == max_plan_count)
            throw RangeError("The plans file holds more than " + std::to_string(max_plan_count) +
                             " plans (line " + std::to_string(line_no) + ")");
        const auto f = split_plan_fields(lines[i]);
        const bool ten = accept_ten && f.size() == 10;
        if (f.size() < 16 && !ten)
            throw RangeError("Line " + std::to_string(line_no) + " of the plans file has " +
                             std::to_string(f.size()) + " fields; a plan has 16" +
                             (accept_ten ? " (or 10 in the older form)" : ""));
        PlanRow row;
        for (int k = 1; k <= (ten ? 10 : 16); ++k) row[k] = f[static_cast<std::size_t>(k - 1)];
        if (!ten) row.further_fields.assign(f.begin() + 16, f.end());
        if (ten) {  // the older form: no third diet
            row[15].assign(1, '0');
            row[16].assign(1, '0');
        }
        plans[sequence_size + 1] = std::move(row);
        ++sequence_size;
    }
}

void read_plans_file(const std::filesystem::path& file, PlanTable& plans, int& sequence_size,
                     bool accept_ten) {
    sequence_size = 0;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    read_plans(read_file(file), plans, sequence_size, accept_ten);
}

namespace {

void append_field(std::string& s, const std::string& field) {
    s += '"';
    for (char ch : field) {
        if (ch == '"')
            s += "\"\"";
        else if (ch == '\r' || ch == '\n')
            s += ' ';
        else
            s += ch;
    }
    s += '"';
}

}  // namespace

std::string plan_line_text(const PlanRow& plan) {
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

void save_plans(const std::filesystem::path& file, const PlanTable& plans, int sequence_size) {
    write_file_atomic(file, plans_text(plans, sequence_size));
}

}  // namespace kv
