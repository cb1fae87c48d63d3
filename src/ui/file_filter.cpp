// File dialog filters.

#include "ui/file_filter.h"

#include <cctype>

#include "ui/text.h"

namespace ui {

namespace {
// Turns a "|"-separated filter string into descriptions with pattern lists, and tests file names
// against those lists. ParseFileFilter uses Split twice, first on "|" for the pairs and then on
// ";" for the patterns; MatchesFilter tries WildcardMatch on each stored pattern until one
// accepts. Split keeps empty pieces, so "a||b" gives three parts and later pairs stay aligned.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}
}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<FileFilter> out;
  if (filter.empty()) return out;
  const std::vector<std::string> parts = Split(filter, '|');
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    // A closing "|" ends the list; it does not start an empty "all files" pair.
    if (i + 1 == parts.size() && Trim(parts[i]).empty()) break;
    FileFilter f;
    f.description = parts[i];
    const std::string pats = i + 1 < parts.size() ? parts[i + 1] : "*";
    for (const std::string& p : Split(pats, ';')) {
      const std::string t = Trim(p);
      if (!t.empty()) f.patterns.push_back(t);
    }
    // A pattern part such as " ; " trims away to nothing; with an empty list the filter would
    // match no name.
    if (f.patterns.empty()) f.patterns.push_back("*");
    out.push_back(f);
  }
  return out;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the latest '*' takes one more character and matching resumes behind it.
      // "*ab" against "aab": 'b' fails at index 1, mark goes from 0 to 1, and "ab" then matches
      // from there.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "*.*" also takes names without a dot, as the dialogs do.
  if (p < pattern.size() && pattern.substr(p) == ".*") return true;
  return p == pattern.size();
}

bool MatchesFilter(const FileFilter& filter, const std::string& fileName) {
  for (const std::string& p : filter.patterns) {
    if (WildcardMatch(p, fileName)) return true;
  }
  return false;
}

}  // namespace ui
