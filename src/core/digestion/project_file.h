#pragma once
// The digestion project file (".prj"): one value per line, CRLF line ends.
//
//   1        "Kornelvane Digestion ProjectFile V1.00" (not compared on reading)
//   2        species (1 chicken, 2 pig; any other number reads as 1)
//   3        the panel selector's item (-1..7)
//   4..373   nine panel blocks: the panel's name, per edit (in the panel's
//            file order) its name, Tag, text and colour, then name + "_END"
//   374..465 the 92 marks, "1" or "0" (a nonzero number marks)
//   466..469 the four multiplier texts
//   470..473 the four chart variables (1..268)
//   474      the count of the description's lines that follow
//   475..    the description, then a line break
//
// The file is read as as_utf8 reads text (UTF-8, or else the Windows code
// page), so the description is held as UTF-8; a project saved over a file
// keeps that file's encoding where every character fits, else it is UTF-8
// (app/file_encoding.h), as is a new file.
//
// Reading is by position (names and Tags are not read) and checks the whole
// file before anything is returned: every integer line, every edit text as
// its panel would take it (edit_text_refusal), the residual feed fraction,
// the retention shares and the meal proportions as the panels' Apply buttons
// require them, the marks against what the window lets one mark, the
// multipliers, the chart variables and the selector. An error names the line
// and changes nothing. The derived texts (69, 79, 80) are recomputed from the
// others, as typing does.
//
// A panel shows its values rounded to the digits of its format, while the
// parameters keep every digit (the defaults, a fresh window's values). So
// that a project reopens with the values it was saved with, an edit whose
// text does not give its value back holds the value's exact text instead
// (project_texts); on reading, such a text, with more digits than the panel
// shows and one can type, is put into effect as it stands and shown as a
// fill shows it (shown_texts, apply_project_values).
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/file_as_read.h"
#include "digestion/control_params.h"
#include "digestion/input_rules.h"

namespace kv::digestion {

inline constexpr std::string_view project_header = "Kornelvane Digestion ProjectFile V1.00";
inline constexpr int colour_window = -16777211;    // an unmarked edit
inline constexpr int colour_marked = 12639424;     // a marked edit (money green)

struct DigestionProject {
    int species = 1;
    int selector = 0;
    EditTexts texts;                         // 1..92 (81..84 unused)
    std::array<int, control_count> colours;  // index n - 1
    Marks marks;
    std::array<std::string, 4> multipliers;
    std::array<int, 4> outVars = {138, 185, 238, 254};
    std::string description;  // lines separated by CRLF
    int descrLines = 0;       // as the description dialog counts them

    DigestionProject() { colours.fill(colour_window); }
    int& colour(int n) { return colours.at(static_cast<std::size_t>(n - 1)); }
    int colour(int n) const { return colours.at(static_cast<std::size_t>(n - 1)); }
};

// The number of lines of a description as the description dialog counts
// them: separated by CRLF (or LF), a last empty line after a final break not
// counted, 0 for an empty text.
int description_line_count(std::string_view description);
// The lines a project file holds for the description: every line break
// (CRLF, LF or CR) starts one more, a final one too; 0 for an empty text.
int description_lines_written(std::string_view description);

// The texts a project holds for panels that show `shown` while
// configuration p holds the values: each text as shown when it gives the
// value back (typed and applied); when it is the value as a fill shows it,
// the value's exact text (exact_text); otherwise (typed, not applied) as
// shown.
EditTexts project_texts(const param_species& p, const EditTexts& shown, char decimal_separator);
// What the panels show for the texts of a project: a text with more digits
// after the separator than its panel shows and its key filter lets one type
// (an exact text) as a fill shows its value; every other text as it stands.
EditTexts shown_texts(const EditTexts& held, char decimal_separator);
// Puts the values of a project's texts into configuration p, every edit as
// its panel's Apply stores it (the residual and the derived shares as the
// project holds them). The texts must have been read by parse_project.
void apply_project_values(param_species& p, const EditTexts& held);

std::string project_text(const DigestionProject& p);
// Written through a temporary file renamed over the target, keeping the
// file's encoding and line ends; returns write_text_file's notice (a file
// of two encodings written in one), "" otherwise. Throws FileError.
std::string saveProject(const std::filesystem::path& file, const DigestionProject& p);
// The same over the file only as it was read (app/file_as_read.h): where
// `file` is the file the project was read from or last saved to and it
// changed on disk since, FileChangedOnDisk is thrown and nothing is written;
// `as_read` then holds what was written.
std::string saveProject(const std::filesystem::path& file, const DigestionProject& p, FileAsRead& as_read);

// Throws FileError naming the first offending line; nothing is returned
// from a file that does not check out. The derived texts are written with
// decimal_separator.
DigestionProject parse_project(std::string_view text, char decimal_separator = '.');
// `notice`, when given, receives what is said of a file whose lines were
// read in two encodings or with two readings (encoding_notice), ""
// otherwise.
// `as_read`, when given, receives the file's bytes as read, for saveProject
// to compare the file with.
DigestionProject loadProject(const std::filesystem::path& file, char decimal_separator = '.',
                             std::string* notice = nullptr, FileAsRead* as_read = nullptr);

// The description as the description dialog's memo holds it, from the
// memo's raw text (`raw`, UTF-8: its paragraphs separated by U+2029, a line
// break typed inside one, Shift+Enter, as U+2028), with every character as
// it stands: a no-break space stays one (a plain-text view of the memo
// would make it a blank). The paragraphs are the lines, separated by CRLF;
// a U+2028 breaks a line too, except in a line that the description held
// before (`before`, lines separated by CRLF or LF), which is kept as it was.
std::string description_from_memo(std::string_view raw, std::string_view before);

}  // namespace kv::digestion
