#include "qtview/text.h"

#include <QFile>

#include "ui/text.h"

namespace qtview {

QString FromAnsi(const std::string& text) { return QString::fromStdString(ui::Cp1252ToUtf8(text)); }

std::string ToAnsi(const QString& text, std::vector<int>* codes) {
  return ui::Utf8ToCp1252(text.toStdString(), codes);
}

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace qtview
