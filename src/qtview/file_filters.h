#pragma once
// Turns the system's "description|pattern|description|pattern" filters into Qt name filters.

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

namespace qtview {

struct NameFilter {
  QString label;             // what the dialog lists, "file preset (*.chF)"
  QStringList patterns;      // "*.chF"
  QString defaultSuffix;     // "chF" when the first pattern is "*.ext", else empty
};

// Pairs without a pattern are dropped; an empty or unusable filter gives "All files (*)".
std::vector<NameFilter> ParseFileFilter(const std::string& filter);

// The labels of the parsed filters, in order, for QFileDialog::setNameFilters.
QStringList NameFilterLabels(const std::vector<NameFilter>& filters);

}  // namespace qtview
