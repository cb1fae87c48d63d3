// Windows-1252 conversion and label text.

#include "ui/text.h"

#include <cstdint>

namespace ui {

namespace {
// Code points of the bytes 0x80..0x9F.
const char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes: 0x20AC becomes E2 82 AC. There is no four-byte form, which suffices
// because the largest code point Cp1252ToUtf8 passes is 0x2122.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The unsigned type matters: a signed char would turn bytes from 0x80 up negative and miss the
  // table range. Bytes outside 0x80 to 0x9F are their own code points.
  for (unsigned char b : bytes) {
    char32_t cp = b;
    if (b >= 0x80 && b <= 0x9F) cp = kHigh[b - 0x80];
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToCp1252(const std::string& utf8, std::vector<int>* codes) {
  std::string out;
  if (codes) codes->clear();
  // All output goes through here, so `codes` keeps exactly one entry per result byte.
  auto put = [&](char c, int code) {
    out += c;
    if (codes) codes->push_back(code);
  };
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    std::size_t len = 0;
    // The lead byte gives the length and the top bits of the code point. A stray continuation
    // byte, or one from 0xF8 up, matches no case and leaves len at 0, which counts as malformed.
    if (b < 0x80) cp = b, len = 1;
    else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, len = 2;
    else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, len = 3;
    else if ((b & 0xF8) == 0xF0) cp = b & 0x07, len = 4;
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // is never read past it.
    bool ok = len > 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms (a second spelling of a plain character such as '<'), surrogates and code points
    // beyond Unicode are malformed too.
    static const char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 BC, for example, decodes to 0x3C, below the two-byte minimum of 0x80, and is refused.
    if (ok && (cp < kMinForLength[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
    if (!ok) {
      put('?', UnheldCharCode(0xFFFD));
      // Only one byte is skipped, so decoding resumes at the very next one. The malformed pair C0
      // BC thus yields two '?', each with the code of U+FFFD.
      ++i;
      continue;
    }
    i += len;
    // Code points 0x80 to 0x9F are left to the table search: 0x81 is found there, while 0x80 is
    // not and becomes '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      put(static_cast<char>(cp), 0);
      continue;
    }
    int held = -1;
    for (int k = 0; k < 32; ++k) {
      if (kHigh[k] == cp) held = k;
    }
    if (held >= 0) {
      put(static_cast<char>(0x80 + held), 0);
    } else {
      put('?', UnheldCharCode(cp));
    }
  }
  return out;
}

// Positions count bytes of the result, not of the caption. "Gain && Level" gives "Gain & Level"
// and -1; "&File" gives "File" and 0.
std::string LabelDisplayText(const std::string& caption, int* accessKeyPos) {
  std::string out;
  int key = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      // The doubled form is tested first and both characters are consumed, so its second "&"
      // cannot be taken for a marker.
      if (caption[i + 1] == '&') {
        out += '&';
        ++i;
        continue;
      }
      // The first marker wins; later single ones are still removed from the text but do not move
      // the key.
      if (key < 0) key = static_cast<int>(out.size());
      continue;
    }
    out += caption[i];
  }
  if (accessKeyPos) *accessKeyPos = key;
  return out;
}

std::string Trim(const std::string& text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  // A non-blank character exists by now, so the second search cannot fail. For "  ab " the ends
  // are 2 and 3, giving a length of 2.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string TrimTrailing(const std::string& text, std::string_view blanks) {
  const std::size_t last = text.find_last_not_of(blanks);
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

}  // namespace ui
