#pragma once
// The fields of one line of the feed library's ";"-separated files
// (feed.csv, feedsequenceplans.csv), as spreadsheets and scripts write them:
//
//   field_spans     a line -> the text of each field as it stands in the line
//   field_text      the text a field holds
//   paired_quotes   whether a field is one in double quotes
//
// A field in double quotes (blanks around the quotes aside) is one field
// whatever it holds, ";" included, two double quotes inside standing for
// one: "Wheat; ""soft""" holds Wheat; "soft". A field whose quotes do not
// pair (no closing quote, or text after it) is not a quoted field: it runs
// to the next ";" and holds its text as written, quotes included, so it
// never reads as a text the file does not hold. The spans of a line, joined
// with ";", are the line again.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

std::vector<std::string_view> field_spans(std::string_view line);

// Blanks here are blanks, tabs and other control characters, and the
// Unicode blanks (app/text_file.h: unicode_blank_at).
//
// Whether the field, blanks around it aside, is a text in paired double
// quotes.
bool paired_quotes(std::string_view span);

// A quoted field's text without its quotes (and without the blanks around
// them); any other field as written, or without the blanks at its ends when
// `trim` is set.
std::string field_text(std::string_view span, bool trim);

}  // namespace kv
