#pragma once
// The one way a device's settings change in more than one frame (the load of the PC's copy, the whole-device
// copy, the preset load, the channel copy, the FIR upload, a group's Synchronize and the group read's "Apply
// Group settings"): QuietUpload::Run owns the whole sequence.
//
//   1. The PC's records of the device are copied whole (DeviceRecordsCopy).
//   2. The device's own header is read: by the operation when it needs it whole, else its master mute,
//      standby and noise generator bytes in one read. Nothing is written yet.
//   3. The operation puts its values into the PC's records; the header there then holds the noise
//      generator, standby and master mute meant for the device.
//   4. The device is muted, unless its own master mute byte already says so.
//   5. The operation's writes and apply. An operation that writes the header image quietens it
//      (QuietenHeaderImage): master mute on, the device's own standby, the noise generator off, so the
//      device neither wakes, nor plays, nor starts its generator while the rest reaches it.
//   6. The final commands: the noise generator, then standby, then master mute last, with the values meant,
//      so a device that wakes wakes muted.
//
// Every frame goes through the strict sender, and the first that goes unanswered ends the operation: the
// device is off-line and muted (or as it was, when nothing had been written), every PC record is put back as
// it was before step 1, and the user is told once. A device off-line from the start takes the operation's
// values into its records only (step 3), with nothing sent. Whatever the outcome, an editor open on the
// device shows its records afterwards (ShowRecordsInEditor).

#include <cstdint>
#include <functional>

#include "common/device_records.h"
#include "link/commands.h"

struct App;

enum class QuietOutcome { Done, Offline, Failed };

class QuietUpload {
 public:
  struct Steps {
    // The operation's reads before its first write, giving the device's own header. Optional: without it
    // the entry reads the device's master mute, standby and noise generator bytes itself (one frame) and
    // takes the rest of `own` from the PC's header.
    std::function<bool(DeviceHeader& own)> readOwn;
    // The operation's values into the PC's records (`own` is null when the device is off-line). False
    // stops the operation before any write, as a failure.
    std::function<bool(const DeviceHeader* own)> prepare;
    // The writes and the apply, every frame through Send; false when one failed.
    std::function<bool(QuietUpload& quiet)> write;
    // Told after each final command the device answered (a progress bar's steps).
    std::function<void()> finalAnswered;
    // The operation tells a failure in its own words: the sender's message is not shown for this device.
    bool callerTellsFailure = false;
  };

  static QuietOutcome Run(App& app, int dev, const Steps& steps);

  // One frame to the device through the strict sender: true only when it answered. Once one frame has
  // failed nothing more is sent, and every later call is false.
  bool Send(DeviceCommand cmd, const CommandArgs& a = {});
  // `count` bytes of TxData, first written there by the caller, to the live memory at `address`.
  bool WriteMemory(std::uint32_t address, int count);
  // The header in ImageBuffer 0..95, packed from the values meant for the device, made quiet: master mute
  // 1, standby the device's own (0 or 1), noise generator off. The noise type and level stay as packed.
  void QuietenHeaderImage() const;
  int Device() const { return dev_; }

 private:
  QuietUpload(App& app, int dev) : app_(app), dev_(dev) {}
  bool Connected() const;
  bool ReadQuietBytes();
  bool MuteFirst();
  bool SetFinal(const std::function<void()>& answered);

  App& app_;
  int dev_;
  DeviceHeader own_{};
  bool failed_ = false;
};

// Shows the PC's records of `dev` in the device editor when it is open on that device (every control, the
// channel page and its curves, the standby switch), and the device list's standby lamp; nothing is sent.
// Every operation and sender that changes a device's records, or puts them back, calls it.
void ShowRecordsInEditor(App& app, int dev);
