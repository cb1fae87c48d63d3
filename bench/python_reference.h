#pragma once
// A reference written in Python (numpy, scipy) that a benchmark sets its own figure against: the script,
// run with its arguments, prints "median p10 p90" in microseconds over its rounds.

#include <unistd.h>

#include <cstdio>
#include <string>

namespace bench {

// The reference's median (us), or a negative value when python3 or its modules are not there.
inline double PythonReferenceMedian(const std::string& script, const std::string& arguments) {
  // The system python has the Debian packages; another one first in PATH may not.
  const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3 " : "python3 ";
  const std::string command =
      python + std::string(TALVEX_SOURCE_DIR) + "/bench/" + script + " " + arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double median = -1, low = 0, high = 0;
  if (std::fscanf(pipe, "%lf %lf %lf", &median, &low, &high) != 3) median = -1;
  return ::pclose(pipe) == 0 ? median : -1;
}

}  // namespace bench
