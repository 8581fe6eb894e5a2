#pragma once
// The only place that converts text between the system code page and UTF-8.
// Inside the library every text is UTF-8; the code page (setting
// TARVEX_CODEPAGE, default 936 = GBK) applies at the edges: export arguments
// and results, log files, config.ini, the database script file and the rules
// that count code-page bytes.
#include <string>
#include <string_view>

namespace tarvex::platform {

//! The code page in force (TARVEX_CODEPAGE, default 936).
int codepage();

//! The iconv name of a Windows code page number (936 -> "GBK", 65001 -> "UTF-8").
std::string codepage_charset(int cp);

//! Code-page bytes to UTF-8. Bytes that are not valid in the code page become
//! U+FFFD; never throws for bad input.
std::string to_utf8(std::string_view bytes);
//! The same from the bytes of another code page (a document that names its
//! own, such as an RTF text); bytes of a code page iconv does not know become
//! U+FFFD unless they are UTF-8.
std::string to_utf8(std::string_view bytes, int cp);

//! UTF-8 to code-page bytes. Characters the code page cannot hold become '?';
//! invalid UTF-8 sequences become '?' as well.
std::string from_utf8(std::string_view utf8);

//! UTF-8 to UTF-16 and back (wide text of the Windows API). Invalid UTF-8
//! becomes U+FFFD; unpaired surrogates become U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view wide);

//! Number of code-page bytes the UTF-8 text takes.
std::size_t codepage_length(std::string_view utf8);

//! The longest prefix of `utf8` whose code-page form holds at most `max_bytes`
//! bytes; a character is never split.
std::string codepage_prefix(std::string_view utf8, std::size_t max_bytes);

//! Code-page bytes [from, from+count) of `utf8` (0-based), returned as UTF-8;
//! a double-byte character cut by either bound is dropped.
std::string codepage_substr(std::string_view utf8, std::size_t from, std::size_t count);

}  // namespace tarvex::platform
