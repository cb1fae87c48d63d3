#pragma once
// Copying settings between devices: a whole device (program block, taps, operating header bytes) to
// another device of the same model, and single channels field by field with the commands that set them
// live. Each copy to one destination is one operation of the quiet rule (QuietChange): the PC's records
// of the destination take the copy, then the destination's memory or live settings are written while it
// stays muted, and the final commands set its noise generator, standby and master mute. What is copied, a
// whole block or one channel's fields and FIR settings, is brought into the ranges the destination's
// editor shows before it goes up, so that the device and its records agree. An output with a designed FIR
// takes the taps its copied settings design, not the taps the PC holds for the source; an imported FIR
// (or settings the design refuses) takes the source's.
//
// Every frame of a copy goes through the strict sender: a destination that does not answer is taken
// off-line and the user is told its address once, whether or not the device editor has been set up; the
// copy to it ends there, nothing is applied after a partly failed upload, and its records are put back as
// they were. A destination that was off-line to begin with keeps the changed records and gets no frame.

#include <cstdint>
#include <utility>
#include <vector>

#include "link/commands.h"
#include "change/quiet_change.h"

struct App;
struct ProgramBlock;

// What a copy to one destination came to.
enum class CopyResult {
  Done,     // every frame was answered
  Offline,  // the destination was off-line (or sending suspended): records changed, nothing sent
  Failed,   // a frame got no answer: the destination is off-line now and the copy to it ended there
  Skipped,  // nothing to copy (the destination model lacks the channel, or a bad argument)
  Locked,   // a copy between devices while the device list is locked: no record changed, nothing sent,
            // and the user has been told (the run stops there)
};

inline constexpr int kCopyHeaderBlocks = 2;      // 96 header bytes in 48-byte writes
inline constexpr int kCopyProgramBlocks = 14;    // 672 program block bytes
inline constexpr int kCopyTapBlocks = 32;        // 1536 tap bytes of one output

class DeviceCopy {
 public:
  explicit DeviceCopy(App& app) : app_(app) {}

  // The whole current settings of src to dst (same model; not checked here). dst keeps its identity:
  // network settings, name, password, firmware, bridge modes, lock, delay unit and current program, as
  // the device holds them (its header is read afresh before the source's operating bytes go on it). The
  // source's operating bytes and block are brought into what dst offers (its "Network" input, the
  // speaker-drive lists of its model and own bridge bytes) before they go up, and dst's records keep what
  // was sent. While the image goes up dst stays as quiet as it was (QuietChange); only the final commands
  // set the source's noise generator, standby and master mute. dst's loaded program is then the one the
  // source's block names, and an editor open on dst says so in its caption. Like the channel copy between
  // devices, it changes nothing while the device list is locked.
  CopyResult CopyDeviceToDevice(int src, int dst);
  // The channels (0..3 inputs A..D, 4..7 outputs 1..4) of src to the same channels of dst, as one operation:
  // every channel dst takes (ChannelCopyAllowed for the pair of models, and shown by dst's editor, so not
  // the second output of a pair dst bridges) goes into dst's records, then all of them are written, then
  // one set of final commands. A failure puts back every record of dst. Skipped when dst takes none.
  CopyResult CopyChannelsToDevice(int src, int dst, const std::vector<int>& channels);
  // The channels of `channels` that dst takes from src in that copy, in channel order, each once.
  std::vector<int> ChannelsTaken(int src, int dst, const std::vector<int>& channels) const;
  // The same for one channel.
  CopyResult CopyChannelToDevice(int src, int dst, int ch) { return CopyChannelsToDevice(src, dst, {ch}); }
  // Channel srcCh of src to channel dstCh of dst, both inputs or both outputs; no model check.
  CopyResult CopyChannel(int src, int srcCh, int dst, int dstCh);

  // Whether a destination of model dstModel takes channel ch from a source of model srcModel.
  static bool ChannelCopyAllowed(int srcModel, int dstModel, int ch);

 private:
  // Channel pairs {source channel, destination channel} of src to dst in one operation; every pair both
  // inputs or both outputs, checked by the callers.
  CopyResult CopyChannelPairs(int src, int dst, const std::vector<std::pair<int, int>>& pairs);
  // One read command to dev straight through the strict sender, around the quiet rule (its reads before
  // the first write); true only when the device answered.
  bool SendRead(int dev, std::uint8_t cmd, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3, std::uint8_t a4,
                std::uint8_t a5);
  // One command of the copy's writes, through the operation's sender (QuietChange::Send).
  bool SendQuiet(QuietChange& quiet, DeviceCommand cmd, std::uint8_t a1 = 0, std::uint8_t a2 = 0, std::uint8_t a3 = 0,
                 std::uint8_t a4 = 0, std::uint8_t a5 = 0, std::uint8_t a6 = 0, std::uint8_t a7 = 0,
                 std::uint8_t a8 = 0);
  bool Connected(int dev) const;
  // `count` bytes from `bytes` to bank 0 at `address` in writes of 48 bytes; false at the first failure.
  bool WriteMemory(QuietChange& quiet, int address, const std::uint8_t* bytes, int count);
  // The copy to dst as one operation of the quiet rule, a failure told with what it left there.
  CopyResult Run(int dst, const QuietChange::Steps& steps);
  // The destination's header as the device holds it now, into its record; false when a read failed.
  bool ReadHeaderAfresh(int dev);
  void CopyHeaderFields(int src, int dst);
  // The FIR settings records and the FIR curves of output srcOut of src to output dstOut of dst.
  void CopyFirRecords(int src, int srcOut, int dst, int dstOut);
  // Channel s of `from` (the source's block, brought into the destination's ranges) to channel d of dst's
  // records; an output takes its taps and FIR records from output s of src.
  void CopyInputRecords(const ProgramBlock& from, int s, int dst, int d);
  void CopyOutputRecords(const ProgramBlock& from, int src, int s, int dst, int d);
  bool SendInput(QuietChange& quiet, int d);
  bool SendOutput(QuietChange& quiet, int d);
  bool WriteTaps(QuietChange& quiet, int dst, int out);

  App& app_;
};
