#pragma once
// The failures of the strict sender over one run: a connect of the device list (one device or every one),
// a run over a group's members, or one operation of the quiet rule. While a report lives, the strict sender
// records a device whose command failed (and takes it off-line, so that its later commands cost nothing)
// instead of telling the user at once; when the report ends, the user is told once, naming every device
// that failed. A report made while another is alive joins the outer one, which does the telling.
//
// The one message starts with the sender's own text and the devices' addresses. A device whose failure
// came in an operation of several frames is then named with what the operation left (Describe): which frame
// went unanswered tells whether the device is untouched, may be muted, may hold part of the change or holds
// it whole; then the PC's settings as they were before it, and how to go on. An operation with a message of
// its own ("FIR not updated") has that text and title in place of the sender's. The run of the operation
// says which frame failed; its caller describes it.

#include <cstdint>
#include <string>
#include <vector>

struct App;

// Which frame of an operation of several frames went unanswered, as far as it tells what the device holds.
enum class FailedFrame {
  None,          // none: the operation went through, or stopped with every frame answered
  BeforeChange,  // a read, before any frame that changes the device: it is untouched
  FirstMute,     // the mute that comes first: the device may be muted, and is untouched otherwise
  Change,        // a frame of the change itself: the device may hold part of it
  LastCommand,   // the master mute that ends it: every other frame of the change reached the device, which
                 // may be muted
};

// What a failed operation left on one device, for the one message.
struct FailedOperation {
  std::string name;  // "The preset load", at the start of a sentence
  FailedFrame at = FailedFrame::None;
  // What a device left at FailedFrame::Change may hold, and what one left at LastCommand holds, after "is
  // off-line and" (the same words for one device and for several).
  std::string partWay = "muted, and may hold part of the change";
  std::string whole = "may be muted, having taken the whole change";
  bool repeatable = true;  // false for a connect: connecting again is how the user goes on
  std::string ownText{};   // the operation's own message, when it has one, in place of the sender's
  std::string ownTitle{};
};

class StrictFailureReport {
 public:
  explicit StrictFailureReport(App& app);
  ~StrictFailureReport();
  StrictFailureReport(const StrictFailureReport&) = delete;
  StrictFailureReport& operator=(const StrictFailureReport&) = delete;

  // A failure the run found itself (a short read, a refused write), told with the others.
  void Add(std::int16_t dev);
  // The device failed in `operation` at `operation.at`: told with what the operation left on it. Nothing
  // when no frame of it failed (FailedFrame::None).
  void Describe(std::int16_t dev, const FailedOperation& operation);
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
  // The one message's text for the failures held now (empty when there are none).
  std::string Text() const;

 private:
  struct Described {
    std::int16_t dev;
    FailedOperation operation;
  };
  StrictFailureReport& Outer() { return outer_ ? *this : *outerReport_; }
  const StrictFailureReport& Outer() const { return outer_ ? *this : *outerReport_; }

  App& app_;
  std::vector<std::int16_t> own_;
  std::vector<Described> described_;  // the outer report's
  std::vector<std::int16_t>* failures_;
  std::vector<std::int16_t>* previous_;
  StrictFailureReport* outerReport_;
  bool outer_;
  bool told_ = false;
  std::string note_, noteTitle_;
};
