#pragma once
// Reads a written ";" table the way R (read.csv2), pandas
// (read_csv(sep=";", decimal=...)) and spreadsheets take it, and lists what
// they would misread:
// - a header with another count of fields than a row (the columns shift, or
//   the first one becomes the index);
// - a column name that is empty, has blanks at its ends or is repeated (the
//   readers rename it);
// - a value that is neither empty nor a number in the decimal separator
//   written: one such field ("nan", "-inf", "1.5" under a comma) turns its
//   whole column into text.
// Fields are cut at ";" as pandas cuts them (table_fields): a field that
// starts with a double quote runs to the closing quote, "" inside standing
// for one quote, and whatever follows the closing quote up to the next ";"
// is added as it stands; a quote inside a field that does not start with one
// is an ordinary character. The first `text_columns` columns (the
// identifier) may hold any text; every line ends with ";", so each line has
// one empty field more at its end.
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_file.h"

namespace kv::test {

inline std::vector<std::string> table_fields(std::string_view line) {
    std::vector<std::string> f(1);
    enum { start, plain, quoted } state = start;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (state == quoted) {
            if (c != '"') f.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"') f.back() += line[++i];
            else state = plain;  // what follows the closing quote is kept as it stands
        } else if (c == ';') {
            f.emplace_back();
            state = start;
        } else if (state == start && c == '"') {
            state = quoted;
        } else {
            f.back() += c;
            state = plain;
        }
    }
    return f;
}

// Blanks, an optional minus, digits, optionally the separator and digits.
inline bool is_fixed_number(std::string_view s, char decimal_separator) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && s[i] == '-') ++i;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        return i > start;
    };
    if (!digits()) return false;
    if (i < s.size() && s[i] == decimal_separator) {
        ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

inline std::vector<std::string> table_reading_problems(std::string_view text, char decimal_separator,
                                                       std::size_t text_columns = 1) {
    std::vector<std::string> problems;
    const std::vector<std::string> lines = split_lines(text);
    if (lines.empty()) return {"no header line"};
    const std::vector<std::string> names = table_fields(lines[0]);
    if (names.back() != "") problems.push_back("the header does not end with ';'");
    std::set<std::string> seen;
    for (std::size_t c = 0; c + 1 < names.size(); ++c) {
        const std::string& n = names[c];
        if (n.empty() || n.front() == ' ' || n.back() == ' ') problems.push_back("column name '" + n + "'");
        if (!seen.insert(n).second) problems.push_back("column name '" + n + "' repeated");
    }
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> row = table_fields(lines[l]);
        const std::string where = "line " + std::to_string(l + 1);
        if (row.size() != names.size()) {
            problems.push_back(where + ": " + std::to_string(row.size()) + " fields under " +
                               std::to_string(names.size()) + " names");
            continue;
        }
        if (row.back() != "") problems.push_back(where + " does not end with ';'");
        for (std::size_t c = text_columns; c + 1 < row.size(); ++c)
            if (!row[c].empty() && !is_fixed_number(row[c], decimal_separator))
                problems.push_back(where + ", " + names[c] + ": '" + row[c] + "' reads as text");
    }
    return problems;
}

}  // namespace kv::test
