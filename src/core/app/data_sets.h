#pragma once
// Animal data sets: the seven built-in sets and user files in the animal
// data format (header line, then "ANIMAL_ID;AGE;FEED_INTAKE;WEIGHT_NA;WEIGHT"
// rows), and their scan into the animal lists of the store.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/store.h"
#include "app/text_file.h"

namespace kv {

enum class Species { pig, broiler };

struct BuiltInDataSet {
    std::string_view caption;  // File menu caption
    std::string_view name;     // resource name, stored as the data-set name
    Species species;
    int sex;                   // broilers: 1 male, 0 female; pigs: unused (-1)
};

inline constexpr BuiltInDataSet builtin_data_sets[] = {
    {"Pig Sample data set #1", "sample_data_set_1", Species::pig, -1},
    {"Pig Sample data set #2", "sample_data_set_2", Species::pig, -1},
    {"Pig Qel data Halvorn Morvelle RepA #1", "Qel_dataHalvorn_Morvelle_RepA1", Species::pig, -1},
    {"Pig Qel data Halvorn Morvelle RepA #2", "Qel_dataHalvorn_Morvelle_RepA2", Species::pig, -1},
    {"Pig Qel data Halvorn Morvelle RepA #3", "Qel_dataHalvorn_Morvelle_RepA3", Species::pig, -1},
    {"Broiler male data set", "BroilerMale", Species::broiler, 1},
    {"Broiler female data set", "BroilerFemale", Species::broiler, 0},
};

// Whether name is exactly (same case) one of the seven built-in names; any
// other data-set name is the path of a user file.
bool is_builtin_data_set(std::string_view name);

// Notices about rows that do not read, in words: the data source (file path
// or built-in name), the line number in the file (the header is line 1) and
// the reason, e.g. "pigs.csv line 214: the age 'x7' is not a whole number of
// days". The field is quoted as written (long texts cut, control bytes
// shown as "?").
std::string bad_age_reason(std::string_view age_field);        // "the age '12.5' is not a whole number of days"
std::string bad_intake_reason(std::string_view intake_field);  // "the feed intake 'NA' is not a number"
std::string data_line_notice(std::string_view source, std::size_t line, std::string_view reason);
// How a notice names a data set: a user's file by its name alone, as the
// user knows it ("pigs.csv", not the folders above it), a built-in set by
// its name.
std::string notice_file_name(std::string_view data_set);

// How a data file writes its numbers, known from the rows the readers keep
// (number_style_of): rows whose AGE is a whole number and whose FEED_INTAKE
// is a number. A row that is refused (an age missing, "x" or 71.5) decides
// nothing, neither for the file nor for a column, so that one stray row
// never changes how the numbers of the other rows are read.
// - plain: no number of the file has a "," (a file with "." decimals, or
//   whole numbers): every number is read as parse_decimal reads it;
// - comma_decimal: some numbers have a decimal ",", and no number has a
//   "." that only a decimal point explains: a "." between groups of three
//   digits groups thousands, as a spreadsheet's "#.##0" writes them, so
//   "1.039" and "1.039,0" are 1039;
// - mixed: both a decimal "," and a decimal "." (such as "1,5" and "2.75"):
//   "1.039,0" is 1039 (a "," after the group can only be the decimal), but
//   "1.039" is read as 1.039 and "1,039" as 1.039, and the scan names each
//   such value, which could be either;
// - grouped, the style of a column (column_styles_of), never of a whole
//   file: a file with no decimal comma whose column holds whole numbers and
//   numbers whose "." groups thousands, as a spreadsheet's "#.##0" writes
//   whole grams: "985", then "1.039" for 1039.
enum class NumberStyle { plain, comma_decimal, mixed, grouped };

// The style in which each number column of a file is read. A file with a
// decimal comma reads every column in its style (number_style_of). In a
// file without one, a column is read as grouped only where the file leaves
// no doubt:
// - every number of the column is a whole number of at most three digits
//   ("985") or a number whose "." groups thousands ("1.039", "12.345.678":
//   one to three digits, then groups of a "." and three digits), some of
//   each; a decimal such as "2.5" or "95.50", or a whole number of four
//   digits or more ("1039", which "#.##0" never writes), leaves a doubt;
// - some animal passes in that column from a whole number to a grouped one
//   (or back), the values of one animal taken in the order of its rows, and
//   at every such passage, read as grouped thousands, the two values lie
//   within a factor of ten of each other (985 and 1.039), which is to say
//   that read with a decimal point the grouped value would be less than a
//   hundredth of its whole neighbour. Where they do not (a pig's 26 next to
//   25.123), the column keeps its decimal point.
// Any other column is read in the file's style.
struct ColumnStyles {
    NumberStyle intake = NumberStyle::plain, weight_na = NumberStyle::plain, weight = NumberStyle::plain;
    bool operator==(const ColumnStyles&) const = default;
};

// Whether the field is a number whose "." groups thousands: blanks aside, an
// optional sign, one to three digits not starting with 0, one or more "."
// each followed by three digits, and optionally "," and decimals.
bool has_thousands_dots(std::string_view field);

// A number field of a data row read in the file's style; false when it
// does not read (value is then left as it was).
bool parse_data_number(std::string_view field, NumberStyle style, double& value);

// The body weight of a data row. WEIGHT (the fifth field) holds it on the
// days the animal was weighed; where WEIGHT is empty, WEIGHT_NA (the fourth
// field) is read instead. An empty field or "NA" means "not weighed". A
// WEIGHT that does not read as a number, or a WEIGHT_NA that is neither a
// number nor "NA", is unreadable: the day counts as not weighed and the
// readers say so. A WEIGHT_NA of 0 or below is taken as "not weighed".
struct RowWeight {
    enum class Kind { none, read, unreadable };
    Kind kind = Kind::none;
    double value = 0;         // when read
    std::string_view text;    // the field read, or the one that did not read
    bool from_weight_na = false;
};

// The fields of a row after FEED_INTAKE: WEIGHT_NA and WEIGHT, and what
// follows them (the extra fields, which no reader uses). has_extra: the row
// has a field after the ones read, be it empty (a ";" at the end of the line).
struct WeightFields {
    std::string_view weight_na, weight, extra;
    bool has_extra = false;
};
RowWeight row_weight(const WeightFields& fields, NumberStyle style = NumberStyle::plain);
// The same, each weight field read in the style of its column.
RowWeight row_weight(const WeightFields& fields, const ColumnStyles& styles);

// The reasons the readers give about weights and extra fields, e.g. "the
// body weight 'abc' is not a number".
std::string bad_weight_reason(const RowWeight& weight);
std::string extra_fields_reason(const WeightFields& fields, bool columns_by_name);

// ---- Columns and fields of a data row
//
// The header line says which field of a row holds which column. Its names
// are compared without case, without the blanks at their ends and without
// double quotes around them; a documented name followed by a unit or a note
// in brackets or parentheses ("WEIGHT [kg]", "FEED_INTAKE (kg/d)") is that
// name.
// - The documented header, a header whose documented names (ANIMAL_ID, AGE,
//   FEED_INTAKE, WEIGHT_NA, WEIGHT) each stand once at their own place, and
//   a header of other names: the columns are taken by position, as files
//   have always been read.
// - A header that names ANIMAL_ID, AGE and FEED_INTAKE once each, and
//   WEIGHT_NA and WEIGHT at most once, in another order: the columns are
//   found by their names (a missing weight column reads as empty); the
//   header's other columns are not read.
// - Any other header that names documented columns (a name twice, or names
//   out of their places without ANIMAL_ID, AGE and FEED_INTAKE) cannot be
//   placed: it is refused, saying why.
// A first line whose second field is a whole number is a row of data, not a
// header: it is read as the first row, the columns by position.
struct DataColumns {
    // The 0-based field of each column in a row; -1: the file has no such column.
    int id = 0, age = 1, intake = 2, weight_na = 3, weight = 4;
    // Fields from this one on are extra: after WEIGHT, or beyond the columns
    // of a header read by its names.
    int extra_from = 5;
    bool by_name = false;
};
struct DataLayout {
    DataColumns columns;
    bool header = true;   // line 1 is the header, not a row
    std::string refusal;  // not empty: the header cannot be placed, and why
    std::string notice;   // said once for the file: line 1 read as a row, or header columns not read
};
// The layout of a file whose first line, after any comment lines, is
// first_line.
DataLayout data_layout(std::string_view first_line);

// Lines that start with "#" (blanks before it aside), such as "# exported
// from ..." at the top or "# pen 4" among the rows, are comments: they are
// skipped wherever they stand, and the header is the first line after the
// comments at the top. A comment among an animal's rows neither ends the
// animal nor counts as a row. A line starting with "#" whose AGE field is a
// whole number is a row of data (an identifier "#12"), not a comment: the
// AGE field where `columns` places it, which after the header is where the
// header says (DataLayout::columns); before the header, the second field.
bool is_comment_line(std::string_view line, const DataColumns& columns = DataColumns{});
// The first line of `lines` that is no comment line into `line`, counting
// the comment lines passed over; false when there is none.
bool next_line_after_comments(TextLines& lines, std::string_view& line, std::size_t& comment_lines);

// The columns of one row, views into the row or into `unquoted`.
struct DataFields {
    std::string_view id, age, intake;
    WeightFields weights;
    // The first field of the row, as written, that starts with a double
    // quote whose closing quote is missing or followed by other text: that
    // field is read as written. Empty when the quotes of every field pair.
    std::string_view unpaired_quotes;
};
// Cuts a row into its columns. Fields are separated by ";"; a field written
// in double quotes, blanks (trim_blanks) around them aside, is the text inside, whatever it
// holds (";" too), two double quotes inside it standing for one. A field
// that starts with a double quote which does not pair (no closing quote, or
// text after it) is read as written, up to the next ";". The
// identifier is taken without the blanks, tabs and Unicode blanks at its
// ends (trim_blanks: a no-break space pasted after it is no part of it);
// the other fields are left to their readers as they stand, except that a
// field with a Unicode blank at an end is taken without its blanks, so that
// such a blank around a number is read like a plain blank. `unquoted` is
// cleared and receives the text of fields that held doubled quotes.
DataFields cut_data_row(std::string_view row, const DataColumns& columns, std::string& unquoted);
// The identifier of a row as cut_data_row cuts it, without cutting the rest.
std::string_view data_row_id(std::string_view row, const DataColumns& columns, std::string& unquoted);

// The scan keeps this many notices and then one line that counts the rest,
// so a file of another format cannot flood the notice memo: at most
// max_scan_diagnostics + 1 lines. What it says once for the file (numbers
// read as grouped thousands, comment lines) is among them, kept before the
// notices of single rows.
inline constexpr std::size_t max_scan_diagnostics = 300;
std::string more_diagnostics_line(std::string_view source, std::size_t more);

// What each row of a data file must hold, for the messages that refuse a
// file.
extern const std::string_view data_row_format;

// The fields of an animal list line (AnimalScan::lines): the identifier,
// which may hold ";" itself, is all before the last three fields.
struct AnimalListLine {
    std::string_view id, first_age, last_age, missing_days;
};
AnimalListLine split_animal_list_line(std::string_view line);

// How grids, status lines and notices name an animal. Two identifiers that
// differ only by invisible characters inside them (tabs and Unicode blanks:
// "Pen 3" written with a blank on some rows and with a no-break space on
// others) are two animals that look alike on the screen. Where a data set
// holds such identifiers, each of them is named with those characters shown
// ("Pen<U+00A0>3", "A<tab>1"), as the scan's notice about them shows them,
// so that every window tells the two apart in the same way; every other
// identifier is named as it stands. Names are for the eye only: files and
// look-ups keep the identifier itself.
class AnimalNames {
public:
    AnimalNames() = default;
    // From the identifiers of a data set, in any order, repeats allowed.
    explicit AnimalNames(const std::vector<std::string_view>& ids);
    std::string operator()(std::string_view id) const;
    bool operator==(const AnimalNames&) const = default;

private:
    std::vector<std::string> shown_;  // sorted: the identifiers named with their invisible characters
};
// The names of the animals of an animal list of the store (AnimalScan::lines).
AnimalNames animal_names(const StringList& list);

struct AnimalScan {
    // One line per animal: identifier, first age, last age and number of
    // missing days joined by ";", in data-set order.
    std::vector<std::string> lines;
    // Lines for the main window's notice memo, one per failing field of an
    // invalid row (data_line_notice), and the numbers that cannot be what
    // their animal's other values say, the identifiers that differ only by
    // invisible characters and what is said once for the file: at most
    // max_scan_diagnostics lines, then more_diagnostics_line for the rest.
    std::vector<std::string> diagnostics;
    // The file's numbers (number_style_of), and the style of each column
    // (column_styles_of).
    NumberStyle style = NumberStyle::plain;
    ColumnStyles columns;
    // The body weights above 0 and the feed intakes above 0 of the valid
    // rows, with how many of them lie beyond the scales of the species
    // (species_scale_notice): of the whole file, and of each animal (one
    // per line of `lines`, with its identifier and the file line of its
    // first row).
    struct Scale {
        long long weights = 0, weights_above_400 = 0, weights_below_20 = 0;
        long long intakes = 0, intakes_above_20 = 0, intakes_below_5 = 0;
    } scale;
    struct AnimalScale {
        std::string id;
        std::size_t first_line = 0;
        Scale scale;
    };
    std::vector<AnimalScale> animal_scales;
};

// The number style of a data set's text (NumberStyle), from the feed
// intakes and body weights of the rows the readers keep, and the style of
// each column (ColumnStyles), from the same rows.
NumberStyle number_style_of(std::string_view text);
ColumnStyles column_styles_of(std::string_view text);

// A notice when the scan's numbers lie far outside the scale of the chosen
// species, so that the file is likely of the other species or in other
// units: pigs are weighed in kg (no pig weighs 400 kg or eats 20 kg a day),
// broilers in g (no chick weighs less than 20 g or eats less than 5 g a
// day). It speaks when more than half of the body weights, or more than half
// of the intakes, lie beyond these bounds; empty otherwise.
std::string species_scale_notice(const AnimalScan& scan, Species species, std::string_view source);
// When the file as a whole is of the chosen species' scale, one notice for
// each animal whose body weights or intakes, more than half of them, lie
// beyond it (broiler pens in a pig file), naming the animal and its first
// line; at most 10, then one line counting the others. Empty when
// species_scale_notice speaks for the file, or every animal is in scale.
std::vector<std::string> animal_scale_notices(const AnimalScan& scan, Species species, std::string_view source);

// Scans the text of a data set. Line 1 is the header (data_layout), which
// says where ANIMAL_ID, AGE and FEED_INTAKE stand in a row (cut_data_row); a
// header that cannot be placed gives its reason as the one notice and no
// animal. A row is valid when its AGE is a whole number and its FEED_INTAKE
// a number; invalid rows are noted (naming `source` and the line) and
// ignored. Comment lines are skipped (is_comment_line) and said once. An
// animal is a run of consecutive valid rows with the same identifier. The
// scan also names, with its line:
// - a body weight less than a hundredth of the animal's weight before it,
//   and an intake written as grouped thousands that is less than a
//   hundredth of the animal's intake before it: no animal shrinks so; with
//   a "." that could group thousands ("1.039" after 985) the notice says
//   how to write the number;
// - a number that could group thousands ("1.039") in a column of whole
//   numbers that is not read as grouped (column_styles_of), when it is less
//   than a hundredth of a whole neighbour of its animal;
// - an identifier that differs from another only by invisible characters
//   (Unicode blanks and tabs inside it), which makes two animals of what
//   looks like one.
// Lines end at CR, LF or CRLF; a leading byte-order mark is skipped. The
// lines are not copied. A notice that gives the value a number is read as
// writes its decimals with `separator`, the one the windows show numbers
// with; a notice that says how to write a number in the file writes it as
// the file does.
AnimalScan scan_animal_data(std::string_view text, std::string_view source = {}, char separator = '.');

// A user data file that was not opened: the message names the file and the
// reason (it cannot be read, it is not a data file, or no animal could be
// read from it and why, with the expected row format); `notices` are the
// scan's lines about the rows that did not read, or one line with the
// reason (naming the file without its folders) when that reason holds for
// every row (another separator) or for the file (it cannot be read, is no
// data file, or its header cannot be placed).
struct DataFileRefused : FileError {
    DataFileRefused(const std::string& message, std::vector<std::string> scan_notices)
        : FileError(message), notices(std::move(scan_notices)) {}
    std::vector<std::string> notices;
};

// A data file must be text with line ends: a file holding a NUL byte, or a
// line longer than this, is no data file (the scan never reads it whole).
inline constexpr std::size_t max_data_line_length = 1 << 20;

// The text of a user data file, as UTF-8 (decode_text: UTF-16 with its
// mark is converted, lines in the Windows code page too). Throws
// kv::FileError naming the file when it cannot be read (with the system's
// reason), is no data file (binary content, UTF-16 without its mark, with
// a broken character or with lines appended in another encoding, no line
// end within max_data_line_length bytes; such a
// file is refused as soon as that is seen, without reading the rest) or has
// a header that cannot be placed (data_layout); the message then gives
// data_row_format. What is thrown is a DataFileRefused, whose one notice
// gives the reason under the file's name.
std::string read_data_file(const std::filesystem::path& path);
// The lines (1-based, as the file counts them) of a data file that holds
// lines in the Windows code page and lines in UTF-8 (DecodedText): those read
// in each. Empty for a file read in one encoding.
struct LineEncodings {
    std::vector<std::size_t> code_page_lines, utf8_lines;
    bool empty() const { return code_page_lines.empty() || utf8_lines.empty(); }
};

// Why rows of one identifier that do not follow one another as one animal's
// would may be two animals: `id` is not plain ASCII, and its rows (`lines`,
// the file lines of its rows, in file order) lie on lines read in both
// encodings, where the same letters have other bytes: "its rows are on
// lines read in two encodings: lines 2–41 in the Windows code page
// (Windows-1252) and lines 60–99 as UTF-8, so they may be two animals whose
// identifiers only read alike: check the identifier on those lines; sorting
// the rows would merge them". Empty otherwise.
std::string two_encodings_reason(std::string_view id, const std::vector<std::size_t>& lines,
                                 const LineEncodings& encodings);

// read_data_file, with what the reader says about the text: the lines read
// otherwise than most of the file, or with two readings (encoding_notice),
// and the lines read in each encoding.
struct DataFileText {
    std::string text;
    std::vector<std::string> notices;
    LineEncodings encodings;
};
DataFileText read_data_file_text(const std::filesystem::path& path);

// Ages beyond this many days either way are refused like a text that is no
// number: far beyond any animal's life, and far enough from the integer
// limits that differences of ages and an age plus the days of a run never
// overflow.
inline constexpr int max_age_days = 1000000;

// AGE of a data row: optional spaces, optional sign, digits, optional spaces;
// a whole number from -max_age_days to max_age_days. Returns false for
// anything else.
bool parse_whole_number(std::string_view s, int& value);

// The text of a data set: the built-in resource when name is a built-in
// name, else the file at that path (relative paths against base_folder,
// read with read_data_file). Throws kv::FileError when it cannot be read.
std::string read_data_set(std::string_view name, const std::filesystem::path& base_folder = {});
// The same with the lines read in each encoding of a file (a built-in data
// set is in one).
DataFileText read_data_set_text(std::string_view name, const std::filesystem::path& base_folder = {});

// Choosing a data set. Every choice first sets store.separator_dot from the
// locale (the decimal separator that writers use), then reads and scans the
// whole source into a temporary list; only a complete scan is committed:
// data-set name, animal list and fitted flag (and for broilers the sex)
// change together. The returned lines go to the notice memo.
//
// Built-in sets: on failure (throws FileError) the store is left unchanged.
std::vector<std::string> choose_builtin_data_set(Store& store, const BuiltInDataSet& set);
// Looks the set up by its resource name; throws FileError for an unknown name.
std::vector<std::string> choose_builtin_data_set(Store& store, std::string_view name);

// Why the text of a data file yields no animal: it is empty (nothing but
// blanks and line ends), holds a header line and no row, its rows are
// separated by tabs or "," (or by nothing at all) instead of ";", or its
// rows hold ";" but none of them reads.
enum class NoAnimalReason { empty, header_only, tab_separated, comma_separated, no_separator, no_row_reads };
NoAnimalReason no_animal_reason(std::string_view text);

// User files (the path is stored as the data-set name). The file is read
// and scanned first; only a file that yields at least one animal is
// committed: name, list, fitted flag 0 and, for broilers, BroilerSex 0
// (female) until the caller has asked the user. Returns the scan's notices.
// Any other file throws DataFileRefused and leaves the store exactly as it
// was (the data set, its fits and flags).
std::vector<std::string> open_user_data_file(Store& store, Species species,
                                             const std::filesystem::path& path);

}  // namespace kv
