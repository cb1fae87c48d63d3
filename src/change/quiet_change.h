#pragma once
// The one way a device's settings change in more than one frame (the load of the PC's copy, the whole-device
// copy, the preset load, the channel copy, the FIR upload, a group's Synchronize and the group read's "Apply
// Group settings"): QuietChange::Run owns the whole sequence.
//
//   1. The PC's records of the device are copied whole (DeviceRecordsCopy).
//   2. The device's own header is read: by the operation when it needs it whole, else its master mute,
//      standby and noise generator bytes in one read, whose reply must be a sane answer to it (else it
//      counts as none). Nothing is written yet.
//   3. The operation puts its values into the PC's records. The device's master mute, standby and noise
//      generator at the end are then settled, each byte off its list taken as its quiet value
//      (BringQuietBytesIntoRange, common/device_records.h: the one reading, which every picture and click
//      of these bytes shares), and the PC's header takes them: those Steps::finalFromPc chooses from the PC,
//      and for the others the device's own bytes as read in step 2, so an operation that changes no header
//      value leaves the device as muted, asleep or generating as it found it, whatever the PC held, and
//      never switches a generator on or unmutes it for a byte it cannot trust.
//   4. The device is muted, unless its own master mute byte is 1 already (a byte off its list, which reads as
//      muted, is written 1 too, so the device holds a byte on its list while the change reaches it).
//   5. The operation's writes and apply. An operation that writes the header image quietens it
//      (QuietenHeaderImage): master mute on, the device's own standby, the noise generator off, so the
//      device neither wakes, nor plays, nor starts its generator while the rest reaches it.
//   6. The final commands: the noise generator, then standby, then master mute last, each only when the
//      device does not hold its value already (after the mute it holds master mute 1; after a header image
//      what QuietenHeaderImage put there), so a device that wakes wakes muted.
//
// Every frame goes through the strict sender, and the first that goes unanswered ends the operation: the
// device is off-line, every PC record is put back as it was before step 1 (or at Steps::restoreTo), and Run
// returns which frame failed (ChangeRun::failedAt): a read (the device untouched), the mute of step 4 (it
// may be muted), a frame of the change (muted, maybe holding part of it) or the final master mute (it took
// the whole change and may be muted). The caller runs the operation inside its StrictFailureReport and
// describes the failure there under its own name (StrictFailureReport::Describe), so the user is told once
// what the operation left (link/strict_failures.h).
//
// A device off-line from the start (or with sending suspended) gets the same outcome from every
// operation: ChangeOutcome::Offline. Its PC records take the operation's values (step 3), nothing is sent
// and nothing is told; the device takes them when it is next connected with "Load current settings to
// Device". Every caller counts it as done in the PC, not as a failure (TakenInRecords); the load, whose
// values are the PC's records already, changes nothing then and has not loaded the device.
//
// Whatever the outcome, an editor open on the device shows its records afterwards, once (the editor's
// ShowRecordsInEditor, engine/engine_refresh.h, reached through Views::ShowRecordsInEditor; with no editor
// window only the device list's standby lamp is shown): the caller does not refresh it again. After a
// failure the FIR curves stay as the records were put back.
//
// The rule stands beneath every operation that uses it (the programs, the FIR upload, the group senders,
// the copy dialog): it needs the records, the link and the windows' hooks only.

#include <cstdint>
#include <functional>

#include "common/device_records.h"
#include "link/commands.h"
#include "link/strict_failures.h"

struct App;
struct DeviceRecordsCopy;

enum class ChangeOutcome { Done, Offline, Failed };

// The operation's values are in the PC's records: it went through, or the device was off-line from the
// start and takes them with its next load.
constexpr bool TakenInRecords(ChangeOutcome outcome) { return outcome != ChangeOutcome::Failed; }

// True when all five of those bytes are on their lists (master mute, standby and generator on 0 or 1, type
// 0 or 1, level 0..kNoiseLevelMax).
bool QuietBytesListed(const DeviceHeader& header);
// The device's own quiet bytes as a read took them, made safe to end with: a byte off its list casts doubt
// on the whole reply, so then the master mute is taken as on and the generator as off (its standby stays as
// read). The device never ends a change less muted, or with more noise, than it was.
void TakeQuietBytesInDoubt(DeviceHeader& own);

// What one run left: its outcome, and for a failure the frame that went unanswered (FailedFrame::None when
// the operation stopped with every frame answered, or never reached the device).
struct ChangeRun {
  ChangeOutcome outcome = ChangeOutcome::Failed;
  FailedFrame failedAt = FailedFrame::None;
};

class QuietChange {
 public:
  // Which of the device's final master mute, standby and noise generator bytes come from the PC's header as
  // prepare leaves it; the rest end as the device's own, as read at the start.
  enum class FinalFromPc { Nothing, MuteAndStandby, All };

  // One operation. Run calls its functions in this order, each only when the one before succeeded: readOwn
  // (or, unset, its own read of the quiet bytes), prepare, then the mute, write, and the final commands
  // with finalAnswered after each. The other members only shape the outcome: `finalFromPc` which final
  // values come from the PC, and `restoreTo` where a failure puts the records back.
  struct Steps {
    // The operation's reads before its first write, giving the device's own header. Optional: without it
    // the entry reads the device's master mute, standby and noise generator bytes itself (one frame) and
    // takes the rest of `own` from the PC's header.
    std::function<bool(DeviceHeader& own)> readOwn;
    // The operation's values into the PC's records (`own` is null when the device is off-line). False
    // stops the operation before any write, as a failure.
    std::function<bool(const DeviceHeader* own)> prepare;
    // The writes and the apply, every frame through Send; false when one failed.
    std::function<bool(QuietChange& quiet)> write;
    // Told after each of the three final commands, whether the device needed it or not (a progress bar's
    // steps).
    std::function<void()> finalAnswered;
    FinalFromPc finalFromPc = FinalFromPc::Nothing;
    // The point a failure puts the PC's records back to, when it lies before the run (a read that the
    // operation follows); unset, the records as they were when Run began.
    const DeviceRecordsCopy* restoreTo = nullptr;
  };

  // The operation on device dev. Its frames' failures go to `report`, the caller's, which describes what
  // the run left (ChangeRun::failedAt) under the operation's name.
  [[nodiscard]] static ChangeRun Run(App& app, int dev, const Steps& steps, StrictFailureReport& report);

  // One frame to the device through the strict sender: true only when it answered. Once one frame has
  // failed nothing more is sent, and every later call is false.
  bool Send(DeviceCommand cmd, const CommandArgs& a = {});
  // `count` bytes of TxData, first written there by the caller, to the live memory at `address`.
  bool WriteMemory(std::uint32_t address, int count);
  // The header in ImageBuffer 0..95, packed from the values meant for the device, made quiet: master mute
  // 1, standby the device's own (0 or 1), noise generator off. The noise type and level stay as packed.
  void QuietenHeaderImage();
  int Device() const { return dev_; }

 private:
  QuietChange(App& app, int dev) : app_(app), dev_(dev) {}
  bool Connected() const;
  bool ReadQuietBytes();
  // The final master mute, standby and noise generator, taken quietly (BringQuietBytesIntoRange), into the
  // PC's header.
  void SettleFinal(FinalFromPc fromPc);
  bool MuteFirst();
  bool SetFinal(const std::function<void()>& answered);

  App& app_;
  int dev_;
  DeviceHeader own_{};    // the device's own header (or its quiet bytes on the PC's) as read at the start
  DeviceHeader holds_{};  // its quiet bytes as the frames sent so far have left them
  bool failed_ = false;
  FailedFrame stage_ = FailedFrame::BeforeChange;  // what a frame that fails now leaves
};
