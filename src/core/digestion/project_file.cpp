#include "digestion/project_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/errors.h"
#include "app/file_encoding.h"
#include "app/format.h"
#include "app/text_file.h"
#include "digestion/output_variables.h"

namespace kv::digestion {
namespace {

// Lines of the file by number from 1; past the end every line is empty,
// as a reader that meets the end of the file sees it.
class Lines {
public:
    explicit Lines(std::string_view text) : lines_(split_lines(text)) {}
    const std::string& next() {
        ++number_;
        static const std::string empty;
        return number_ <= static_cast<int>(lines_.size()) ? lines_[static_cast<std::size_t>(number_ - 1)] : empty;
    }
    int number() const { return number_; }
    bool at_end() const { return number_ >= static_cast<int>(lines_.size()); }

    [[noreturn]] void fail(const std::string& why) const {
        throw FileError("Line " + std::to_string(number_) + " of the project file: " + why);
    }
    int next_int(const char* what) {
        const std::string& s = next();
        std::string_view v = s;
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        if (!v.empty() && v.front() == '+') v.remove_prefix(1);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
        if (v.empty() || ec != std::errc() || ptr != v.data() + v.size())
            fail(std::string("'") + s + "' is not a valid integer value (" + what + ")");
        return value;
    }

private:
    std::vector<std::string> lines_;
    int number_ = 0;
};

}  // namespace

EditTexts project_texts(const param_species& p, const EditTexts& shown, char sep) {
    EditTexts held = shown;
    for (int n = 1; n <= control_count; ++n) {
        if (!control_param(n).shown) continue;
        const std::string& t = shown[n];
        const double v = control_value(p, n);
        double read = 0;
        try {
            read = held_value(n, t);
        } catch (const ConversionError&) {
            continue;  // not a number: kept as it stands
        }
        if (same_bits(read, v) || t != display_text(n, v, sep)) continue;
        const std::string exact = exact_text(n, v, sep);
        if (!exact.empty()) held[n] = exact;
    }
    return held;
}

namespace {

std::string shown_text(int n, const std::string& held, char sep) {
    if (!control_param(n).shown || held.empty()) return held;
    if (decimals_of(held) <= typed_decimals(n)) return held;
    double v = 0;
    try {
        v = held_value(n, held);
    } catch (const ConversionError&) {
        return held;
    }
    return display_text(n, v, sep);
}

}  // namespace

EditTexts shown_texts(const EditTexts& held, char sep) {
    EditTexts shown;
    for (int n = 1; n <= control_count; ++n) shown[n] = shown_text(n, held[n], sep);
    return shown;
}

void apply_project_values(param_species& p, const EditTexts& held) {
    for (int n = 1; n <= control_count; ++n)
        if (control_param(n).shown) control_value(p, n) = held_value(n, held[n]);
}

namespace {

// A derived edit's text from the file when it is an exact text of the value
// behind `shown`, the text the panel derives; otherwise the derived text
// itself.
std::string derived_text(int n, const std::string& held, const std::string& shown, char sep) {
    try {
        if (decimals_of(held) > typed_decimals(n) && display_text(n, held_value(n, held), sep) == shown) return held;
    } catch (const ConversionError&) {
    }
    return shown;
}

}  // namespace

int description_line_count(std::string_view d) { return static_cast<int>(split_lines(d).size()); }

int description_lines_written(std::string_view d) {
    if (d.empty()) return 0;
    int lines = 1;
    for (std::size_t i = 0; i < d.size(); ++i)
        if (d[i] == '\n' || (d[i] == '\r' && (i + 1 == d.size() || d[i + 1] != '\n'))) ++lines;
    return lines;
}

std::string project_text(const DigestionProject& p) {
    std::string out;
    auto line = [&out](std::string_view s) {
        out += s;
        out += "\r\n";
    };
    line(project_header);
    line(std::to_string(p.species));
    line(std::to_string(p.selector));
    for (Panel panel : panel_file_order) {
        line(panel_name(panel));
        for (int n : panel_file_edits(panel)) {
            line(control_param(n).edit);
            line(std::to_string(n));
            line(p.texts[n]);
            line(std::to_string(p.colour(n)));
        }
        line(std::string(panel_name(panel)) + "_END");
    }
    for (int n = 1; n <= control_count; ++n) line(p.marks[n] ? "1" : "0");
    for (const auto& m : p.multipliers) line(m);
    for (int v : p.outVars) line(std::to_string(v));
    // The count of the lines that follow, so that trailing empty lines of
    // the description read back too.
    line(std::to_string(description_lines_written(p.description)));
    line(p.description);
    return out;
}

std::string saveProject(const std::filesystem::path& file, const DigestionProject& p) {
    return write_text_file(file, project_text(p));
}

std::string saveProject(const std::filesystem::path& file, const DigestionProject& p, FileAsRead& as_read) {
    return write_text_file(file, project_text(p), as_read);
}

std::string description_from_memo(std::string_view raw, std::string_view before) {
    static constexpr std::string_view paragraph = "\u2029", line_break = "\u2028";
    const std::vector<std::string> held = split_lines(before);
    std::string out;
    for (std::size_t from = 0;;) {
        const std::size_t end = std::min(raw.find(paragraph, from), raw.size());
        std::string_view line = raw.substr(from, end - from);
        if (from > 0) out += "\r\n";
        if (std::find(held.begin(), held.end(), line) != held.end()) {
            out += line;
        } else {
            for (std::size_t at; (at = line.find(line_break)) != std::string_view::npos;) {
                out.append(line.substr(0, at)).append("\r\n");
                line.remove_prefix(at + line_break.size());
            }
            out += line;
        }
        if (end == raw.size()) break;
        from = end + paragraph.size();
    }
    return out;
}

namespace {

// A parameter before n whose mark cannot stand beside n's: the window clears
// the others of a group when one of it is marked (one feed fraction, one of
// the two small-intestine sections, one of the three tract shares). 0 when
// there is none.
int marked_beside(const Marks& marks, int n) {
    for (int m : marks_excluded_by(n))
        if (m < n && marks[m]) return m;
    return 0;
}

}  // namespace

DigestionProject parse_project(std::string_view bytes, char decimal_separator) {
    // Every file is read by the one rule: UTF-8, or else the Windows code
    // page; the description is held as UTF-8.
    Lines in(as_utf8(std::string(bytes)));
    DigestionProject p;
    in.next();  // the header is not compared
    p.species = in.next_int("species") == 2 ? 2 : 1;
    p.selector = in.next_int("panel selector");
    if (p.selector < -1 || p.selector > 7) in.fail("panel selector " + std::to_string(p.selector) + " outside -1..7");
    std::array<int, control_count + 1> text_line{};  // where each edit's text stands
    for (Panel panel : panel_file_order) {
        in.next();  // the panel's name
        for (int n : panel_file_edits(panel)) {
            in.next();  // the edit's name and Tag are not read: edits go by position
            in.next();
            const std::string& t = in.next();
            text_line[static_cast<std::size_t>(n)] = in.number();
            // Judged as the panel's edit would take it: what no key filter
            // lets through never reaches an Apply.
            const std::string why = edit_text_refusal(n, t, decimal_separator);
            if (!why.empty())
                in.fail("'" + t + "' is not a valid value of \"" + std::string(control_param(n).label) + "\": " + why);
            p.texts[n] = t;
            p.colour(n) = in.next_int("colour");
        }
        in.next();  // the end line
    }
    const auto fail_at = [&](int n, const std::string& why) -> void {
        throw FileError("Line " + std::to_string(text_line[static_cast<std::size_t>(n)]) + " of the project file: " + why);
    };
    // The derived edits as the panels derive them while one types from what
    // they show: the residual feed fraction and the two dependent retention
    // shares. A panel whose Apply button they would disable is refused. The
    // file's own text stands where it holds the exact value of what the
    // panel derives.
    const EditTexts shown = shown_texts(p.texts, decimal_separator);
    const FeedResidual residual = FeedResBeirColor(shown, decimal_separator);
    if (!residual.apply_enabled)
        fail_at(69, "the feed fractions add up to more than 100 % (residual " + residual.text + ")");
    p.texts[69] = derived_text(69, p.texts[69], residual.text, decimal_separator);
    const DerivedShares shares = MRTLICBeirColor(shown, decimal_separator);
    if (!shares.apply_enabled)
        fail_at(80, for_species("the stomach and small-intestine shares add up to more than 100 % (large intestine ",
                                p.species == 1) +
                        format_float("%3.2f", shares.lic, decimal_separator) + ")");
    p.texts[79] = derived_text(79, p.texts[79], shares.si2_text, decimal_separator);
    p.texts[80] = derived_text(80, p.texts[80], shares.lic_text, decimal_separator);
    if (!pattern_panel_valid(p.texts)) fail_at(90, "the morning and evening meal proportions add up to more than 100 %");

    for (int n = 1; n <= control_count; ++n) {
        p.marks[n] = in.next_int("mark") != 0;
        if (!p.marks[n]) continue;
        if (!control_param(n).markable)
            in.fail("parameter " + std::to_string(n) + " cannot be marked for the sensitivity analysis");
        if (const int other = marked_beside(p.marks, n))
            in.fail("parameters " + std::to_string(other) + " and " + std::to_string(n) +
                    " cannot both be marked for the sensitivity analysis");
    }
    for (auto& m : p.multipliers) {
        m = in.next();
        const std::string why = multiplier_text_refusal(m, decimal_separator);
        if (!why.empty()) in.fail("'" + m + "' is not a valid multiplier: " + why);
    }
    for (int& v : p.outVars) {
        v = in.next_int("chart variable");
        if (v < 1 || v > output_variable_count) in.fail("chart variable " + std::to_string(v) + " outside 1..268");
    }
    const int count = in.next_int("description line count");
    if (count < 0) in.fail("negative description line count");
    // The description as written, leading empty lines included. It ends with
    // the file: a count larger than the lines left (a damaged or hand-edited
    // file) must not pad the text with millions of empty lines.
    for (int i = 0; i < count && !in.at_end(); ++i) {
        if (i > 0) p.description += "\r\n";
        p.description += in.next();
    }
    p.descrLines = description_line_count(p.description);
    return p;
}

DigestionProject loadProject(const std::filesystem::path& file, char decimal_separator, std::string* notice,
                             FileAsRead* as_read) {
    std::string bytes = read_file(file);
    DigestionProject p = parse_project(bytes, decimal_separator);
    if (as_read) *as_read = {file, bytes};
    if (notice) *notice = encoding_notice(decode_text(std::move(bytes)), file.filename().string());
    return p;
}

}  // namespace kv::digestion
