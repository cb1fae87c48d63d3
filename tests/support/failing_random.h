#pragma once
// Puts a random source that always fails in place of the system's for a scope, so a test can see what
// the password stores do when they cannot draw a salt.

#include "common/password_hash.h"

namespace testsupport {

class FailingRandomSource {
 public:
  FailingRandomSource() : previous_(password_hash::SetRandomSource(Fail)) {}
  ~FailingRandomSource() { password_hash::SetRandomSource(previous_); }
  FailingRandomSource(const FailingRandomSource&) = delete;
  FailingRandomSource& operator=(const FailingRandomSource&) = delete;

 private:
  static bool Fail(unsigned char*, std::size_t) { return false; }
  password_hash::RandomSource previous_;
};

}  // namespace testsupport
