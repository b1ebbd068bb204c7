#pragma once
// Whole-file text input and output. Files are read as bytes and split into
// lines that end at CR, LF or CRLF, after a leading UTF-8 byte-order mark;
// files the user keeps are written to a temporary file in the same folder and
// renamed over the old one, so a failed save leaves the previous file whole.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The text without its leading UTF-8 byte-order marks (EF BB BF; a mark
// repeated by a careless converter goes too, so that reading what was
// written back reads the same lines).
std::string_view without_bom(std::string_view text);

// Whether the bytes are well-formed UTF-8 (plain ASCII is).
bool is_utf8(std::string_view text);

// How a text's bytes were read as UTF-8 (decode_text).
enum class TextEncoding {
    utf8,       // valid UTF-8 (plain ASCII is), kept as it is
    code_page,  // every line beyond ASCII read in the Windows code page
    mixed,      // some lines beyond ASCII read as UTF-8, the others in the Windows code page
    utf16le,    // UTF-16 with its byte-order mark, little-endian ("Unicode text")
    utf16be,    // UTF-16 with its byte-order mark, big-endian
};

struct DecodedText {
    std::string text;  // UTF-8
    TextEncoding encoding = TextEncoding::utf8;
    // The lines (1-based, as TextLines counts them) beyond ASCII read in
    // the code page and those read as UTF-8: only for TextEncoding::mixed.
    std::vector<std::size_t> code_page_lines;
    std::vector<std::size_t> utf8_lines;
    // Of a mixed text: whether most of its lines beyond ASCII are in the
    // code page, so that the UTF-8 lines are the ones that differ. As many
    // of each: the encoding of the first of them, since a file of two
    // encodings is mostly one program's file that another appended to.
    bool mostly_code_page() const {
        if (code_page_lines.size() != utf8_lines.size()) return code_page_lines.size() > utf8_lines.size();
        return !code_page_lines.empty() && (utf8_lines.empty() || code_page_lines.front() < utf8_lines.front());
    }
};

// The code point at `i` of well-formed UTF-8, `i` moved past it; false at
// a byte that does not start a well-formed character.
bool next_code_point(std::string_view s, std::size_t& i, char32_t& cp);

// Whether a line of well-formed UTF-8 reads as ordinary text: beyond
// ASCII, only letters of the Latin (every accent, as precomposed letters or
// combining marks), Greek and Cyrillic scripts, and common punctuation,
// symbols and blanks (Latin-1's signs, dashes, quotes, the currency,
// letterlike, number-form, arrow and mathematical signs, the Unicode
// blanks). The code-page bytes of a name seldom form such a text: "ß™"
// (DF 99) is the right-to-left letter U+07D9, while "Jürgen" as UTF-8
// (C3 BC) read in the code page is "JÃ¼rgen", which no one typed.
bool reads_as_ordinary_text(std::string_view utf8_line);

// The text as UTF-8, by one rule for every file the program reads:
// - UTF-16 that starts with its byte-order mark (FF FE or FE FF, as a
//   spreadsheet saves "Unicode text") is converted, without the mark; a
//   broken character (a lone surrogate half, an odd last byte) throws
//   kv::FileError naming its line, as no character could stand for it;
// - a text that is well-formed UTF-8 throughout is kept as it is (so a
//   file whose only text beyond ASCII is "MAß™ 2" in the code page,
//   4D 41 DF 99 20 32, whose bytes are also the UTF-8 of "MAߙ 2", reads as
//   UTF-8: the bytes cannot tell);
// - otherwise the file has lines in the Windows code page, and each line
//   beyond ASCII is read in the encoding its own bytes show: a line that is
//   not well-formed UTF-8 is in the code page; a well-formed line is UTF-8
//   where its UTF-8 reading is ordinary text (reads_as_ordinary_text: a
//   name appended by a UTF-8 program to a spreadsheet's file), and in the
//   code page where that reading is implausible ("MAß™ 2" beside
//   "Müller °C" in the code page). How often a text repeats decides
//   nothing. A text with lines of both is TextEncoding::mixed, and
//   mixed_encoding_notice names the lines that differ from most of it.
// The Windows code page is Windows-1252, as spreadsheets on Windows save:
// each byte to its character (the five bytes the code page leaves
// undefined to the control characters of the same number). Line ends and
// ASCII bytes stay where they were. A UTF-8 byte-order mark at the start
// (EF BB BF, which some programs put before text in the code page too) is
// set apart before the lines are read and kept as it is: it decides
// nothing.
DecodedText decode_text(std::string bytes);

// decode_text's text.
std::string as_utf8(std::string text);

// Whether the bytes start with a UTF-16 byte-order mark (FF FE or FE FF),
// by which decode_text reads them as UTF-16.
bool starts_with_utf16_mark(std::string_view bytes);

// What a reader says once about a text whose lines were read in two
// encodings, naming `source` and the lines that differ from most of the
// file and how they were read ("f.csv: line 7 is not UTF-8 like the rest of
// the file: it is read in the Windows code page (Windows-1252); ...", or
// "f.csv: lines 164–244 are UTF-8, unlike the rest of the file, which is in
// the Windows code page (Windows-1252): they are read as UTF-8; ..."; runs
// of three lines or more as a range, at most 10 lines or ranges named);
// empty for any other text.
std::string mixed_encoding_notice(const DecodedText& decoded, std::string_view source);

// mixed_encoding_notice of the file at `path`, naming it by its file name;
// "" when it reads in one encoding, or cannot be read or decoded (its
// reader says so).
std::string file_encoding_notice(const std::filesystem::path& path);

// Whether bytes without a byte-order mark look like UTF-16 (a NUL byte in
// most pairs), for the message that refuses them.
bool looks_like_utf16(std::string_view bytes);

// The Unicode blanks, as a cell pasted from a web page, a word processor or
// another file brings them: the space separators other than the plain blank
// (U+00A0 no-break space, U+1680, U+2000..U+200A, U+202F narrow no-break
// space, U+205F, U+3000 ideographic space) and the invisible U+180E, U+200B
// zero-width space, U+2060 word joiner and U+FEFF byte-order mark (which a
// file joined to another leaves inside a line). Their length in bytes in
// UTF-8 at s[i], or ending at s[end - 1]; 0 where none is. Plain blanks and
// tabs are not counted here.
std::size_t unicode_blank_at(std::string_view s, std::size_t i);
std::size_t unicode_blank_before(std::string_view s, std::size_t end);
// The code point of a Unicode blank of unicode_blank_at, for the notices
// that name it ("a no-break space (U+00A0)").
std::string unicode_blank_name(std::string_view blank);

// The text without the blanks, tabs and Unicode blanks at its ends.
std::string_view trim_blanks(std::string_view s);

// Walks the lines of a text without copying them: "\r\n", "\n" and a lone
// "\r" each end a line; a leading byte-order mark is skipped. A text that
// ends with a line end has no empty line after it; the empty text has no
// lines.
//   TextLines lines(text);
//   for (std::string_view line; lines.next(line);) ...
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(without_bom(text)) {}
    // The next line into `line`; false after the last.
    bool next(std::string_view& line);

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    // Where the next line feed at or after pos_ stands (the text's size when
    // none does); npos until it is looked for.
    std::size_t lf_ = std::string_view::npos;
};

// All lines of a text (TextLines), copied.
std::vector<std::string> split_lines(std::string_view text);

// All lines of a text (TextLines), each with the line end after it ("\r\n",
// "\n", "\r", or "" for a last line without one), appended to the two.
void split_lines_with_ends(std::string_view text, std::vector<std::string>& lines, std::vector<std::string>& ends);

// Every line followed by "\r\n", as the program writes its text files.
std::string join_lines_crlf(const std::vector<std::string>& lines);

// Why the operating system refused to read a file, in words ("the file does
// not exist", "there is no permission to read it", ...).
std::string read_failure_reason(int error_number);

// The bytes of the file. Throws kv::FileError when it cannot be read:
// "Cannot open <path>: the file does not exist.", "Cannot read <path>: it is
// a folder.", ...
// `inspect`, when given, sees each chunk as it is read and may throw to stop
// the reading (the file is closed).
std::string read_file(const std::filesystem::path& path,
                      const std::function<void(std::string_view)>& inspect = {});

// Why the operating system refused to save `path`, in words, from its error
// number: "the folder <dir> does not exist", "there is no permission to
// write in the folder <dir>", "the disk is full", ...; any other cause in
// the system's own words.
std::string save_failure_reason(const std::filesystem::path& path, int error_number);
// "Cannot save <path>: <save_failure_reason>." (the text of the FileError
// that a failed save throws).
std::string save_failure_message(const std::filesystem::path& path, int error_number);

// Replaces the file's content with content, atomically: on any failure
// (throws kv::FileError with save_failure_message) the old file, if any, is
// left as it was.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);

// The streaming form of write_file_atomic, for files too large to build in
// memory first: write() appends to a temporary file in the same folder,
// commit() renames it over the target. A writer destroyed without commit()
// (an error, an exception on the way) removes its temporary file and leaves
// the old file whole. write() and commit() throw kv::FileError with
// save_failure_message.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view text);
    void commit();

private:
    std::filesystem::path path_, tmp_;
    std::FILE* file_ = nullptr;
};

}  // namespace kv
