#pragma once
// Text for display. Texts from devices and files stay Windows-1252 bytes in the system and are converted
// only where they are shown; captions are plain text, never rich text.

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined map to the C1 controls.
std::string Cp1252ToUtf8(const std::string& bytes);
// UTF-8 to Windows-1252 bytes; characters the code page lacks, and malformed sequences, become '?'.
// `codes`, when given, receives one entry per byte of the result: 0 for a character the code page holds,
// and for a '?' that stands for one it lacks, that character's key code (UnheldCharCode).
std::string Utf8ToCp1252(const std::string& utf8, std::vector<int>* codes = nullptr);
// The key code of a character the code page cannot hold, as KeyPress receives it and TextBox::CharCode
// gives it back: minus its Unicode code point, so always below 0 (the toolkit's double-byte character).
inline int UnheldCharCode(char32_t cp) { return -static_cast<int>(cp); }

// What a label shows for its caption: "&&" becomes "&", a single "&" before a character marks it as the
// access key and is not shown (a trailing "&" is shown). `accessKeyPos`, when given, receives the
// position of the access key in the result, or -1.
std::string LabelDisplayText(const std::string& caption, int* accessKeyPos = nullptr);

// `text` without the leading and trailing characters that are in `blanks` (by default only the space).
std::string Trim(const std::string& text, std::string_view blanks = " ");
// `text` without its trailing characters that are in `blanks` (the pad of a fixed-length name).
std::string TrimTrailing(const std::string& text, std::string_view blanks = " ");

}  // namespace ui
