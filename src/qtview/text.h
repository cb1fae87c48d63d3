#pragma once
// Conversions between the system's 8-bit texts (Windows-1252) and Qt strings, and between file system
// paths and Qt strings.

#include <string>
#include <vector>

#include <QString>

namespace qtview {

// Windows-1252 bytes to a Qt string, without the NUL bytes (which a window does not show).
QString FromAnsi(const std::string& text);
// A Qt string to Windows-1252 bytes; characters outside the code page become "?". `codes`, when given,
// receives one entry per byte: 0, or for such a "?" the key code of the character it stands for
// (ui::UnheldCharCode, below 0).
std::string ToAnsi(const QString& text, std::vector<int>* codes = nullptr);

// File system paths keep the bytes of the file system's own encoding.
QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

}  // namespace qtview
