#pragma once
// Whole-file text input and output. Files are read as bytes and split into
// lines that end at CR, LF or CRLF, after a leading UTF-8 byte-order mark;
// every file the program writes is written to a temporary file in the same
// folder and renamed over the old one, so a failed save leaves the previous
// file whole.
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
    utf8,       // UTF-8 throughout (plain ASCII is), kept as it is
    code_page,  // every line beyond ASCII read in the Windows code page
    mixed,      // some lines beyond ASCII read as UTF-8 (or partly so), the others in the Windows code page
    utf16le,    // UTF-16 with its byte-order mark, little-endian ("Unicode text")
    utf16be,    // UTF-16 with its byte-order mark, big-endian
};

// A line that reads one way though its bytes read the other way too: the
// line (1-based), and the field of it that differs as it was read and as
// the other reading has it ("MAߙ 2" and "MAß™ 2").
struct TwoReadings {
    std::size_t line = 0;
    std::string as_read, other;
};

struct DecodedText {
    std::string text;  // UTF-8
    TextEncoding encoding = TextEncoding::utf8;
    // The lines (1-based, as TextLines counts them) beyond ASCII read in
    // the code page and those read as UTF-8: only for TextEncoding::mixed.
    std::vector<std::size_t> code_page_lines;
    std::vector<std::size_t> utf8_lines;
    // The lines read partly each way (of a mixed text): not well-formed
    // UTF-8, and yet no code-page text, as they hold a byte the code page
    // leaves undefined (81, 8D, 8F, 90, 9D); their well-formed UTF-8
    // characters are read as UTF-8, their other bytes in the code page.
    std::vector<std::size_t> partly_each_lines;
    // The lines read in the code page though their bytes are well-formed
    // UTF-8 too (first_chance_character): of a code-page or mixed text.
    std::vector<std::size_t> two_reading_lines;
    // The character by which the first of those lines would read otherwise
    // as UTF-8 (first_chance_character), for the notice.
    char32_t chance_character = 0;
    // The lines read as UTF-8 though their bytes read plausibly in the code
    // page too (a chance character): of a text that is UTF-8 throughout,
    // or a line of a text after a UTF-8 byte-order mark. Also among
    // utf8_lines where those are kept. The first of them, for the notice.
    std::vector<std::size_t> utf8_two_reading_lines;
    TwoReadings utf8_two_readings;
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

// Where the bytes of a text stop reading as what somebody typed in UTF-8:
// the first byte that is not well-formed UTF-8, or the first character
// that code-page text forms by chance where it stands; npos where there is
// none. Text in the Windows code page forms well-formed UTF-8 almost only
// as two-byte sequences, an accented capital or "ß" (C2..DF) before a sign
// (80..BF): so
// - every three- and four-byte character (Chinese, Japanese, Korean,
//   emoji, Thai, Indic scripts, signs such as "€" or "№") is UTF-8;
// - Latin letters with any accent, the letters of the phonetic block that
//   African and Caucasian alphabets use (ə, ɛ, ɔ, ɓ, ɗ, ɲ), combining
//   accents, Greek and Cyrillic are UTF-8 (their code-page bytes, "Ã¼" for
//   "ü", are what UTF-8 read in the wrong encoding looks like, not what
//   anybody types);
// - a letter of another script with two-byte forms (Armenian, Hebrew,
//   Arabic, Syriac, Thaana, N'Ko) is UTF-8 where its line holds a word of
//   that script ("לול א1", "حظيرة ب2") or it stands beside one of its own
//   letters, and a chance character where it stands alone beside a Latin
//   letter or a digit: "MAß™ 2" in the code page, 4D 41 DF 99 20 32,
//   would be "MA" and the N'Ko letter U+07D9;
// - a C1 control (U+0080..U+009F, "Â" before a sign) is a chance
//   character, unless its second byte is one the code page leaves
//   undefined (81, 8D, 8F, 90, 9D).
std::size_t first_chance_character(std::string_view text);

// The text as UTF-8, by one rule for every file the program reads, which
// starts from what the whole file's bytes prove:
// - UTF-16 that starts with its byte-order mark (FF FE or FE FF, as a
//   spreadsheet saves "Unicode text") is converted, without the mark,
//   wherever its code units all decode. Where they do not, lines appended
//   in another encoding (text without a NUL byte, with line ends of its
//   own, after the last UTF-16 character of plain text) throw
//   kv::FileError naming the line from which the text is not UTF-16, and
//   a broken character (a lone surrogate half, an odd last byte) naming
//   its line;
// - a text that is well-formed UTF-8 throughout is UTF-8, every line (as
//   spreadsheets, R and pandas read it); its lines whose bytes read
//   plausibly in the code page too (first_chance_character) are
//   DecodedText::utf8_two_reading_lines;
// - only a text that holds a line that is not well-formed UTF-8, so that
//   the Windows code page is surely in it, is read line by line: such a
//   line is in the code page, unless it holds a byte the code page leaves
//   undefined (81, 8D, 8F, 90, 9D), which no code-page text holds: then
//   its well-formed UTF-8 characters are UTF-8 and its other bytes in the
//   code page (DecodedText::partly_each_lines). A well-formed line is
//   UTF-8 unless it holds a chance character and no undefined byte: then
//   it is in the code page (DecodedText::two_reading_lines); after a UTF-8
//   byte-order mark every well-formed line is UTF-8.
// How often a text repeats decides nothing. encoding_notice names every
// line read otherwise than most of the file, read partly each way, or
// with two readings.
// The Windows code page is Windows-1252, as spreadsheets on Windows save:
// each byte to its character (the five bytes the code page leaves
// undefined to the control characters of the same number). Line ends and
// ASCII bytes stay where they were. A UTF-8 byte-order mark at the start
// (EF BB BF, which some programs put before text in the code page too) is
// set apart before the lines are read and kept as it is.
DecodedText decode_text(std::string bytes);

// decode_text's text.
std::string as_utf8(std::string text);

// Of a line's bytes that are well-formed UTF-8 and hold a chance character
// (first_chance_character): the field around that character (up to the
// separators ";", ",", tab, "=" and quotes, at most about 40 characters on
// either side), as read (as UTF-8, or in the code page) and as the other
// reading has it, each C1 control shown as "[U+0085]"; for the notices.
TwoReadings two_readings_of(std::size_t line, std::string_view bytes, bool read_as_utf8);

// Line numbers (ascending) as the notices name them: "line 7", "lines 2
// and 3", "lines 5, 164–244 and 300": runs of three lines or more as a
// range, at most ten lines or ranges, then how many more lines.
std::string named_lines(const std::vector<std::size_t>& lines);

// Whether the bytes start with a UTF-16 byte-order mark (FF FE or FE FF),
// by which decode_text reads them as UTF-16.
bool starts_with_utf16_mark(std::string_view bytes);

// What a reader says once about how a text's lines were read, naming
// `source` and the lines, runs of three lines or more as a range, at most 10
// lines or ranges named:
// - of a text in two encodings, the lines that differ from most of it and
//   how they were read ("f.csv: lines 164–244 are UTF-8, unlike the rest of
//   the file, which is in the Windows code page (Windows-1252): they are
//   read as UTF-8; check the characters of those lines", or "f.csv: line 7
//   is not UTF-8 like the rest of the file: it is read in the Windows code
//   page (Windows-1252); check the characters of that line");
// - the lines read in the code page though their bytes are UTF-8 too, in
//   any text ("line 2 also reads as UTF-8, but that reading holds "ߙ"
//   (U+07D9), which text in the Windows code page (Windows-1252) forms by
//   chance: it is read in the code page; check the characters of that
//   line").
// Empty for a text read in one encoding, every line in one way.
std::string encoding_notice(const DecodedText& decoded, std::string_view source);

// encoding_notice of the file at `path`, naming it by its file name; ""
// when it reads in one encoding, every line in one way, or cannot be read
// or decoded (its reader says so).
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

// A clause as a sentence starts: its first letter, where it is a lower-case
// ASCII letter, as a capital ("the fits ..." -> "The fits ...").
std::string sentence_start(std::string clause);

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
// left as it was. The save keeps what the named file is:
// - a name that is a symbolic link (or a chain of them; a relative one
//   leads from the link's own folder) is followed, and the file it points
//   to is replaced, the link left as it is; a link to a missing file
//   creates that file where its folder exists;
// - a file written over keeps its permission bits, and its owner and group
//   where the system lets this user give them;
// - a write-protected file (write_protection_message), a folder, a device
//   or a pipe is refused before anything is written.
// A message names the path given and, for a link, the file it leads to
// ("Cannot save out.csv, a link to /data/target.csv: ...").
void write_file_atomic(const std::filesystem::path& path, std::string_view content);

// Why a save of `path` would be refused because the file (where its links
// lead) exists and is write-protected: "Cannot save <path>: the file is
// write-protected (read-only). To replace it, remove its write protection
// first."; "" when it is not. A file is write-protected when its mode gives
// nobody write permission (0444), which holds also for the administrator,
// whom the system lets write anything, or when this user has none.
std::string write_protection_message(const std::filesystem::path& path);

// The streaming form of write_file_atomic, for files too large to build in
// memory first: write() appends to a temporary file beside the file written,
// commit() renames it over that file. A writer destroyed without commit()
// (an error, an exception on the way) removes its temporary file and leaves
// the old file whole. The constructor, write() and commit() throw
// kv::FileError as write_file_atomic does.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view text);
    void commit();

private:
    // The path given, the file written (where its links lead) and the
    // temporary file beside that.
    std::filesystem::path path_, file_written_, tmp_;
    std::FILE* file_ = nullptr;
};

}  // namespace kv
