#include "qtview/text.h"

#include <QFile>

#include "ui/text.h"

namespace qtview {

QString FromAnsi(const std::string& text) {
  // A window's text ends at its first NUL: a name of six NULs read from a device shows as no name, not as
  // six boxes.
  const std::size_t end = text.find('\0');
  return QString::fromStdString(ui::Cp1252ToUtf8(end == std::string::npos ? text : text.substr(0, end)));
}

std::string ToAnsi(const QString& text, std::vector<int>* codes) {
  return ui::Utf8ToCp1252(text.toStdString(), codes);
}

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace qtview
