/*
 * Gives each pair that ui::ParseFileFilter splits off the label, patterns and default suffix a
 * QFileDialog needs. The label also serves as the key by which a chosen filter is found again.
 */
#include "qtview/file_filters.h"

#include <QRegularExpression>

#include "qtview/text.h"
#include "ui/file_filter.h"

namespace qtview {
namespace {

// Qt reads the patterns of a filter from its last parenthesised group, so a description that carries its
// own "(*.Ext)" loses it; the dialog shows the pattern that really applies.
QString StripTrailingPatterns(QString description) {
  // Anchored at the end, so only the last group goes: "Presets (*.chF)" becomes "Presets", while
  // parentheses earlier in the text stay.
  static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  description.remove(trailing);
  return description.trimmed();
}

QString SuffixOf(const QString& pattern) {
  // "*.chF" gives "chF"; "*", "*.*" and "*.tar.gz" give no suffix, as none is a single plain
  // extension.
  static const QRegularExpression plainExtension(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
  const auto match = plainExtension.match(pattern);
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

std::vector<NameFilter> ParseFileFilter(const std::string& filter) {
  std::vector<NameFilter> result;
  for (const ui::FileFilter& pair : ui::ParseFileFilter(filter)) {
    QStringList patterns;
    for (const std::string& p : pair.patterns) {
      const QString trimmed = FromAnsi(p).trimmed();
      if (!trimmed.isEmpty()) patterns << trimmed;
    }
    if (patterns.isEmpty()) continue;
    QString description = StripTrailingPatterns(FromAnsi(pair.description));
    if (description.isEmpty()) description = QStringLiteral("Files");
    NameFilter entry;
    // "Presets" with two patterns reads "Presets (*.a *.b)", the form from which Qt takes the
    // patterns.
    entry.label = description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    entry.patterns = patterns;
    entry.defaultSuffix = SuffixOf(patterns.front());
    result.push_back(entry);
  }
  // Callers may index the first element without checking, so the result must not be empty.
  if (result.empty()) {
    result.push_back({QStringLiteral("All files (*)"), {QStringLiteral("*")}, QString()});
  }
  return result;
}

QStringList NameFilterLabels(const std::vector<NameFilter>& filters) {
  QStringList labels;
  for (const auto& f : filters) labels << f.label;
  return labels;
}

}  // namespace qtview
