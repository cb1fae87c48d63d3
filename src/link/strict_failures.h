#pragma once
// The failures of the strict sender over one run: a connect of the device list (one device or every one),
// or a run over a group's members. While a report lives, the strict sender records a device whose command
// failed (and takes it off-line, so that its later commands cost nothing) instead of telling the user at
// once; when the report ends, the user is told once, naming every device that failed. A report made while
// another is alive joins the outer one, which does the telling.

#include <cstdint>
#include <string>
#include <vector>

struct App;

class StrictFailureReport {
 public:
  explicit StrictFailureReport(App& app);
  ~StrictFailureReport();
  StrictFailureReport(const StrictFailureReport&) = delete;
  StrictFailureReport& operator=(const StrictFailureReport&) = delete;

  // A failure the run found itself (a short read, a refused write), told with the others.
  void Add(std::int16_t dev);
  // A failure its caller tells in its own words: the report does not name it.
  void Withdraw(std::int16_t dev);
  bool Failed(int dev) const;
  const std::vector<std::int16_t>& Failures() const { return *failures_; }
  // Tells the user now (once) instead of at the end; the outer report of a nested one does it.
  void Tell();
  // More the run has to say to the user about the same operation (what else it did not do): told in the
  // report's one message, after the devices that failed, or alone, under `titleAlone`, when none failed. A
  // nested report tells its note alone when it ends.
  void AddNote(const std::string& text, const std::string& titleAlone);

 private:
  App& app_;
  std::vector<std::int16_t> own_;
  std::vector<std::int16_t>* failures_;
  std::vector<std::int16_t>* previous_;
  bool outer_;
  bool told_ = false;
  std::string note_, noteTitle_;
};
