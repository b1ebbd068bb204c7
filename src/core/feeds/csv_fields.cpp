#include "feeds/csv_fields.h"

#include <algorithm>

#include "app/text_file.h"

namespace kv {

namespace {

// Blanks, control characters and Unicode blanks (a no-break space pasted
// from a web page, ...) around a field are not part of it.
bool is_blank(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 1 && c <= ' ';
}

std::size_t skip_blanks(std::string_view s, std::size_t p) {
    for (;;) {
        if (p < s.size() && is_blank(s[p]))
            ++p;
        else if (const std::size_t n = unicode_blank_at(s, p); n > 0)
            p += n;
        else
            return p;
    }
}

std::string_view without_blanks(std::string_view s) {
    std::size_t b = skip_blanks(s, 0), e = s.size();
    for (;;) {
        if (e > b && is_blank(s[e - 1]))
            --e;
        else if (const std::size_t n = unicode_blank_before(s, e); n > 0 && e - n >= b)
            e -= n;
        else
            break;
    }
    return s.substr(b, e - b);
}

// The quote that closes the one at `open` (two quotes in a row stand for
// one inside), or npos when none does.
std::size_t closing_quote(std::string_view s, std::size_t open) {
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] != '"') continue;
        if (i + 1 < s.size() && s[i + 1] == '"') {
            ++i;
            continue;
        }
        return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<std::string_view> field_spans(std::string_view line) {
    std::vector<std::string_view> spans;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = std::string_view::npos;
        const std::size_t q = skip_blanks(line, start);
        if (q < line.size() && line[q] == '"') {
            const std::size_t close = closing_quote(line, q);
            if (close != std::string_view::npos) {
                const std::size_t after = skip_blanks(line, close + 1);
                if (after == line.size() || line[after] == ';') end = after;
            }
        }
        if (end == std::string_view::npos) end = std::min(line.find(';', start), line.size());
        spans.push_back(line.substr(start, end - start));
        if (end == line.size()) return spans;
        start = end + 1;
    }
}

bool paired_quotes(std::string_view span) {
    const std::string_view t = without_blanks(span);
    return t.size() >= 2 && t.front() == '"' && closing_quote(t, 0) == t.size() - 1;
}

std::string field_text(std::string_view span, bool trim) {
    if (!paired_quotes(span)) return std::string(trim ? without_blanks(span) : span);
    const std::string_view t = without_blanks(span);
    std::string text;
    text.reserve(t.size() - 2);
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        text += t[i];
        if (t[i] == '"') ++i;  // the second of a doubled quote
    }
    return text;
}

}  // namespace kv
