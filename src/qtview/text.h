#pragma once
// Conversions between the system's 8-bit texts (Windows-1252) and Qt strings, and between file system
// paths and Qt strings.

#include <string>

#include <QString>

namespace qtview {

// Windows-1252 bytes to a Qt string.
QString FromAnsi(const std::string& text);
// A Qt string to Windows-1252 bytes; characters outside the code page become "?".
std::string ToAnsi(const QString& text);

// File system paths keep the bytes of the file system's own encoding.
QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

}  // namespace qtview
