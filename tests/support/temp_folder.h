#pragma once
// A fresh temporary folder per test, removed with everything in it on destruction (so also when an
// ASSERT ends the test early). A process that ends through exit() removes what it still holds from an exit
// handler, and the folders of a test process that was killed go when the next one makes its first folder
// (told by a lock the owner holds, so a process in another PID namespace keeps its folders).

#include <string>

namespace testsupport {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& str() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Whole-file helpers for fixtures and checks on what landed on disk.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // "" when missing
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
  int lock_ = -1;  // holds the folder's owner lock for the folder's life
};

}  // namespace testsupport
