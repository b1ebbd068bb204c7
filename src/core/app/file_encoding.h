#pragma once
// The encoding of a text file that the program reads and writes back (the
// feed table, the plans file, digestion projects). Such a file is read
// through as_utf8, the one rule by which the program reads text, so the
// program holds its text as UTF-8. Written back, it keeps the encoding it
// was in where every character of the new text fits and reads back as
// written, so that the lines nobody changed are the same bytes as before
// and the file stays in one encoding; otherwise, and for a new file, it is
// written in UTF-8.
//
//   FileEncoding          the encodings a file is written back in
//   encode_text           UTF-8 text -> the bytes of an encoding
//   encoding_of           the encoding in which a text read gives its bytes
//   bytes_for_file        the bytes to write over a file for a text
//   write_text_file       bytes_for_file written atomically
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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
// back (as_utf8, which decides by the whole file) to the same text: a text
// in which the lines whose code-page bytes happen to be well-formed UTF-8
// ("ß™" as DF 99) outnumber its other lines beyond ASCII would read as
// UTF-8, and one whose code-page bytes start like a UTF-16 mark ("ÿþ" as
// FF FE) as UTF-16. Answers for every text: it never throws.
std::optional<std::string> encode_text(std::string_view text, FileEncoding encoding);

// The encoding in which `text`, what as_utf8 made of `bytes`, gives back
// exactly `bytes` (UTF-8 first, so a plain ASCII file is UTF-8). Nothing
// when none does: a file whose parts were in different encodings. Never
// throws.
std::optional<FileEncoding> encoding_of(std::string_view bytes, std::string_view text);

// The bytes to write to `path` for `text` (UTF-8): in the encoding of the
// file there now where every character fits and the bytes read back as the
// text (so a file read in the code page, a name whose code-page bytes are
// well-formed UTF-8 included, is written back in the code page); in UTF-8
// when there is no file (or it cannot be read), when its parts were in
// different encodings, or when `text` cannot be written in its code page
// (a character without a place there, or bytes that would read back as
// other text: encode_text).
std::string bytes_for_file(const std::filesystem::path& path, std::string_view text);

// Writes `text` to `path` as bytes_for_file gives it, through a temporary
// file renamed over the old one (write_file_atomic). Throws FileError.
void write_text_file(const std::filesystem::path& path, std::string_view text);

}  // namespace kv
