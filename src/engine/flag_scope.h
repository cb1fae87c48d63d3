#pragma once
// Sets a 16-bit Boolean for the length of a scope and puts the old value back (RefreshInProgress around
// the code writes that must not run a handler's work).

#include "common/types.h"

class FlagScope {
 public:
  FlagScope(Bool16& flag, Bool16 value) : flag_(flag), old_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  Bool16& flag_;
  Bool16 old_;
};
