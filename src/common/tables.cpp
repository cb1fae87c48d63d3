/*
 * Converts number text to a double independently of the locale.
 */
#include "common/tables.h"

#include <charconv>

double TableNumber(std::string_view text) {
  double value = 0;
  // Text that does not parse leaves value at 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}
