#pragma once
// The encoding and line ends of a text file that the program reads and
// writes back (the feed table, the plans file, digestion projects,
// vdemo.ini). Such a file is read through decode_text, the one rule by
// which the program reads text, so the program holds its text as UTF-8.
// Written back, it keeps the encoding, the byte-order mark and the line
// ends it had, so that the lines nobody changed are the same bytes as
// before; a file read in two encodings is written in one.
//
//   FileEncoding          the encodings a file is written back in
//   encode_text           UTF-8 text -> the bytes of an encoding
//   encoding_of           the encoding in which a text read gives its bytes
//   bytes_for_file        the bytes to write over a file for a text
//   write_text_file       bytes_for_file written atomically
//   most_common_line_end, keep_line_ends_apart   the line ends of added lines
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class FileEncoding {
    utf8,          // no byte-order mark
    utf8_bom,      // EF BB BF first
    windows_1252,  // the Windows code page as_utf8 reads non-UTF-8 text in
    windows_1252_bom,  // EF BB BF first, then the Windows code page (as some programs save)
    utf16le_bom,   // FF FE first
    utf16be_bom,   // FE FF first
};

// `text` (UTF-8; leading byte-order marks are not part of it) in `encoding`,
// its byte-order mark first where the encoding has one. Nothing when a
// character has no place in the encoding (in the code page) or the text is
// not UTF-8; nothing in the code page also when its bytes would not read
// back (decode_text) to the same text: a line whose code-page bytes are
// the UTF-8 of what somebody might type ("Ã¼" as C3 BC, "ü") would read
// as UTF-8, and a text whose code-page bytes start like a UTF-16 mark
// ("ÿþ" as FF FE) as UTF-16. Answers for every text: it never throws.
std::optional<std::string> encode_text(std::string_view text, FileEncoding encoding);

// The encoding in which `text`, what as_utf8 made of `bytes`, gives back
// exactly `bytes` (UTF-8 first, so a plain ASCII file is UTF-8). Nothing
// when none does: a file whose parts were in different encodings. Never
// throws.
std::optional<FileEncoding> encoding_of(std::string_view bytes, std::string_view text);

// What writing a text over a file gives: the bytes, their encoding, and
// what the save says to the user ("" when the file keeps its encoding).
struct TextFileBytes {
    std::string bytes;
    FileEncoding encoding = FileEncoding::utf8;
    std::string notice;
};

// The bytes to write to `path` for `text` (UTF-8), written back as the file
// there was read:
// - its encoding: UTF-8 stays UTF-8 (its byte-order mark kept when it had
//   one), UTF-16 stays UTF-16, the code page stays the code page (with a
//   UTF-8 mark before it when it had one) where every character fits and
//   the bytes read back as the text (encode_text). A file of both UTF-8 and
//   code-page lines is written in the encoding most of its lines beyond
//   ASCII were in (DecodedText::mostly_code_page). Where the code page
//   cannot hold the text, the file is written in UTF-8 with a byte-order
//   mark, so that spreadsheets still read it right. The notice says when a
//   file changes its encoding so ("feed.csv held lines in UTF-8 and in the
//   Windows code page (Windows-1252): it is written in the Windows code
//   page throughout now.").
// - its line ends: each line of `text` that stands for a line of the file
//   (the same text, or a line changed in its place) keeps that line's end
//   (LF, CRLF or a lone CR); an added line takes the file's most common
//   line end; a file whose last line had no line end still ends without
//   one; a lone CR never stands before an empty line that ends in LF (the
//   two would read back as one CRLF and the empty line would be lost): it
//   is written as CRLF there.
// The line ends of `text` itself are used only for a new file, or one that
// cannot be read or decoded: that is written in UTF-8 as `text` stands.
TextFileBytes bytes_for_file(const std::filesystem::path& path, std::string_view text);

// Writes `text` to `path` as bytes_for_file gives it, through a temporary
// file renamed over the old one (write_file_atomic). Returns the notice of
// bytes_for_file. Throws FileError.
std::string write_text_file(const std::filesystem::path& path, std::string_view text);

// The line end that the lines of a text added to `ends` (each line's end:
// "\r\n", "\n", "\r" or "" for a last line without one) take: the most
// common one (a tie: CRLF before LF before CR), CRLF where there is none.
std::string most_common_line_end(const std::vector<std::string>& ends);

// Where a line ending in a lone CR stands before an empty line that ends in
// LF, the CR becomes CRLF, so that the two line ends cannot read back as
// one (the empty line lost).
void keep_line_ends_apart(const std::vector<std::string>& lines, std::vector<std::string>& ends);

}  // namespace kv
