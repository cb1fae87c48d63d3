#include "qtview/text.h"

#include <QFile>

#include "ui/text.h"

namespace qtview {

QString FromAnsi(const std::string& text) {
  // A NUL is not shown: a name of six NULs read from a device shows as no name, not as six boxes, and a
  // message that quotes it still shows the rest of its text.
  if (text.find('\0') == std::string::npos) return QString::fromStdString(ui::Cp1252ToUtf8(text));
  std::string shown = text;
  std::erase(shown, '\0');
  return QString::fromStdString(ui::Cp1252ToUtf8(shown));
}

std::string ToAnsi(const QString& text, std::vector<int>* codes) {
  return ui::Utf8ToCp1252(text.toStdString(), codes);
}

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace qtview
