#pragma once
// The feed table file `feed.csv`: one header line, then one feed per line,
// 98 ";"-separated columns of which 58 are read (the fields of feed_type),
// no quoting, CRLF line ends.
//
//   parse_feed_line        one feed line -> feed_type (throws ConversionError)
//   read_feed_table        whole file text -> feedT[1..n], returns n
//   feed_line_text         feed_type -> one line (without line end)
//   feed_table_text        header + feeds 1..feed_size, CRLF after each line
//   save_feed_table        feed_table_text written to a file atomically
//   feed_csv_header        the 98 column names
//   feed_csv_name          "feed.csv"
//
// Reading: the file is read as as_utf8 reads text (UTF-8, or else the
// Windows code page). Columns are separated by ";"; a column in double
// quotes is one column whatever it holds, "" inside standing for one quote
// (as spreadsheets write text, or every field); a column whose quotes do
// not pair is read as written, quotes included (feeds/csv_fields.h). All 98
// column texts are kept with the feed as the line held them. The name is
// kept unchanged (unquoted, its blanks kept); every number goes through
// strtofloatSajat ("." or ","), without the blanks, tabs and Unicode blanks
// at its ends (a no-break space after a number reads like a blank). A line of another number of columns, an
// empty line, a bad number or a feed whose derived values (organic matter,
// nutrient fractions, energy values) are not finite is no feed
// (parse_feed_line throws ConversionError naming the column); the table
// readers keep its place as an unread feed (feed_type::unread_line and
// unread_reason), so that every other feed keeps its number and is read,
// and unread_feeds_message names the lines; a plan that needs an unread
// feed is refused by the models with unread_feed_refusal. More than 100
// feed lines throw RangeError (read_feed_table).
//
// Writing: a feed read from a file (feed_type::line_read) gets back every
// column the program does not use, its name while unchanged, and every
// value that still reads as the file's text, exactly as the file held it
// (Comment, Type, energy values, minerals, fibres, the digits of 16.875 or
// 8.402923545, quotes), so an unchanged feed's line is written back byte
// for byte. A changed value, and every value of a feed not read from a
// file, takes its column's format: contents and digestibilities "%5.1f";
// Ca, P, fatty acids, amino acids and amino-acid digestibilities "%5.2f";
// OM as DM - Ash. An unread feed's line is written back as it stands.
// Unused columns of a feed not read from a file get
// constants ("12", "11", "0"). A changed name is written in double quotes
// when it holds ";" or a double quote (doubled inside); a line break in it
// as a space. A column that every feed read from the file holds in double
// quotes (a spreadsheet may quote every field) is written quoted in new
// and changed values too, and the file's header is written back as it
// stands while it names the same columns. The file keeps its encoding,
// byte-order mark and line ends (app/file_encoding.h: bytes_for_file).
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "app/feed_type.h"
#include "app/file_as_read.h"
#include "app/one_based.h"
#include "app/store.h"

namespace kv {

using FeedTable = OneBased<feed_type, max_feed_size>;

inline constexpr int feed_csv_columns = 98;
inline constexpr std::string_view feed_csv_name = "feed.csv";
extern const std::string_view feed_csv_header;

// Which columns a reader converts. The fitting windows skip the fatty-acid
// columns (44..63): those are split off and dropped without conversion and
// the fields keep 0.
enum class FeedColumns { all, without_fatty_acids };

feed_type parse_feed_line(std::string_view line, FeedColumns columns = FeedColumns::all);

// Reads the text of a feed table file (header line ignored) into feedT,
// feed i from line i + 1, a line that does not read as an unread feed.
// Returns the number of feed lines. When `feeds_read` is given it is
// updated after every line, so after a throw (RangeError: more than 100
// feed lines) it still counts exactly the feeds stored (which stay in feedT).
int read_feed_table(std::string_view file_text, FeedTable& feedT, int* feeds_read = nullptr);

// The feed table of a tool window (the fitting, model, stochastic and
// fatty-acid windows each read their own copy of feed.csv when they open):
// `feedT` is cleared first, then filled from `file` line by line with at most
// 100 feeds; lines after the 100th are not read. Returns the number of feeds
// read, without their line texts (a tool window never writes them); a line
// that does not read is an unread feed, as in read_feed_table. Throws
// FileError when the file cannot be read; `*feeds_read` (when given) counts
// the feeds stored.
int read_tool_feed_table(const std::filesystem::path& file, FeedColumns columns, FeedTable& feedT,
                         int* feeds_read = nullptr);

// What every window says of the unread feeds among feeds 1..feed_count, in
// one message naming feed.csv and each line (at most 10) with its column
// and why ("A line of feed.csv cannot be read:\r\nline 9 (feed 8,
// "Barley"): Column 8 (CP) holds 'abc', which is not a number. ..."); ""
// when every feed was read.
std::string unread_feeds_message(const FeedTable& feedT, int feed_count);
// The same of feeds (feed n is feeds[n - 1]).
std::string unread_feeds_message(std::span<const feed_type> feeds);
// The lines of unread_feeds_message that name the unread feeds among feeds
// (feed n is feeds[n - 1]), one per feed and separated by "\r\n", at most 10
// and then "... and 3 more."; "" when every feed was read. A name is quoted
// in double quotes, or in single quotes where it holds a double quote (as
// a line whose quotes do not pair has it), so its quotes show as in the file.
std::string unread_feed_lines(std::span<const feed_type> feeds);

// Why the plan's feed `feed_no`, an unread feed, cannot be used: "Feed 8
// ("Barley") of the feed sequence plan cannot be used: line 9 of feed.csv
// cannot be read (...). ..." The models and diet panels refuse such a feed
// with it when a plan that needs it is chosen.
std::string unread_feed_refusal(int feed_no, const feed_type& feed);

// Why no plan can be used while feed.csv holds no feed (emptied by another
// program), and what to do about it.
inline constexpr const char* no_feed_refusal =
    "feed.csv holds no feed (another program may have emptied it), so the feeds of the feed sequence plan cannot be "
    "read. Put the feeds back into feed.csv (or delete the file and start the program again, which then writes its "
    "built-in feeds into it), then open the window again.";

std::string feed_line_text(const feed_type& feed, char decimal_separator = '.');
// The header line, then feeds 1..feed_size, CRLF after each line.
std::string feed_table_text(const FeedTable& feedT, int feed_size, char decimal_separator = '.');
std::string feed_table_text(const FeedTable& feedT, int feed_size, char decimal_separator, std::string_view header);

// Writes the table to `file` through a temporary file in the same folder,
// renamed over the old file: a failed save leaves the old file whole.
// The file keeps its encoding and line ends (write_text_file); returns what
// the save says when a file of two encodings is written in one
// (write_text_file's notice), "" otherwise. Throws FileError.
std::string save_feed_table(const std::filesystem::path& file, const FeedTable& feedT, int feed_size,
                     char decimal_separator = '.');
// The same over the file only as it was read (app/file_as_read.h): where it
// changed on disk since, FileChangedOnDisk is thrown and nothing is
// written; `as_read` then holds what was written.
std::string save_feed_table(const std::filesystem::path& file, const FeedTable& feedT, int feed_size,
                            char decimal_separator, FileAsRead& as_read);

}  // namespace kv
