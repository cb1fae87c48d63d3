#pragma once
// The file dialogs' filter strings: "desc|pattern|desc|pattern", a pattern being one or more wildcards
// separated by ";" ("*.chF", "*.txt;*.csv"). Matching ignores case, so "*.chF" takes "PRESET.CHF".

#include <string>
#include <vector>

namespace ui {

struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};

// Splits a filter string into its pairs; a description without a pattern gets "*".
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// '*' matches any run, '?' one character; case-insensitive (ASCII).
bool WildcardMatch(const std::string& pattern, const std::string& name);
// True when the file name (no folder) matches any pattern of the filter.
bool MatchesFilter(const FileFilter& filter, const std::string& fileName);

}  // namespace ui
