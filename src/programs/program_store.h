#pragma once
// Storing the live program of a device into one of its 50 program slots and recalling a slot into the
// live program: on the device shown in the device editor (with the "\Eeprom.txt" dump and the editor's
// refresh), and on one device of a run over several devices (through the strict sender).
//
// A device that is not connected is never "stored to" or "recalled from": the senders would skip every
// command and report success, so these procedures look at the connection first and after every command.
// A store changes the PC's name of the slot and of the live program only once the device has stored. A
// recall takes the recalled program into the PC's records whole, once every read of it has succeeded (and
// on several devices the mute given back), or not at all.
//
// Every frame goes through the strict sender, and a failure is told once (StrictFailureReport, joining the
// run's over several devices): the senders' own words first (in the editor " The system will be close the
// communication with this device"), then the device, what the store or recall left on it (untouched, maybe
// muted, maybe holding the new name or the stored program, maybe running the recalled program), that the PC
// keeps its settings from before, and how to go on.

#include <cstdint>
#include <string>

#include "link/device_memory.h"

struct App;

namespace ui {
class Label;
class ProgressBar;
}  // namespace ui

inline constexpr int kProgramNameAddress = 728;     // the live program's name in device memory
inline constexpr int kFirstExtendedSlot = 20;       // positions 21..50 are the extended programs
inline constexpr int kRecallProgressMax = 18;       // 672 / 48 block reads + 4 steps
inline constexpr std::uint8_t kEmptySlotReply = 0xFF;  // byte 4 of the recall reply for an empty slot

inline constexpr const char* kStoreTitle = "Store Program";
inline constexpr const char* kRecallTitle = "Recall Program";
inline constexpr const char* kPresetEmptyMessage = "Preset empty";
inline constexpr const char* kEepromDumpName = "\\Eeprom.txt";
// The operations as the one message of a failure names them.
inline constexpr const char* kStoreOperation = "The program store";
inline constexpr const char* kRecallOperation = "The program recall";

// What a store or recall on one device came to.
enum class ProgramResult {
  Done,          // the device answered every command; the PC's records follow it
  NotConnected,  // the device was off-line before anything was sent; nothing changed
  Failed,        // a command got no reply (told with what it left); the run ended at that step, and no
                 // record has changed
  SlotEmpty,     // recall only: the device holds no program in that slot; the records are unchanged
  Locked,        // on several devices only: the device list is locked; nothing was sent or changed, and the
                 // user has been told
};

// A name filled up with blanks to 16 characters (longer names are kept whole in `name`); the result is
// its first 16 characters.
std::string PadName(std::string& name);

// "USB " or "IP:" + address + " ", then the device's display name without outer blanks, then `tail`
// (" - program loaded: " + name, or " - file loaded: " + file name).
std::string EditorCaptionFor(const App& app, int dev, const std::string& tail);
// The editor's caption naming the loaded program of `dev` (" - program loaded: " and its
// LoadedProgramName).
void ShowLoadedProgramInCaption(App& app, int dev);

class ProgramStore {
 public:
  explicit ProgramStore(App& app) : app_(app) {}

  // Stores the live program of CurrentDevice into `slot` (0..49) under `name` (filled up to 16 characters
  // in place). `bar` (the dialog's progress bar) may be null.
  ProgramResult StoreProgram(int slot, std::string& name, ui::ProgressBar* bar = nullptr);
  // Recalls `slot` on CurrentDevice, reads the new program block back and refreshes the editor from it.
  // A failure changes no PC record, and an editor open on the device shows them as they are. `bar` and
  // `waitLabel` (the dialog's "please wait" label) may be null.
  ProgramResult RecallProgram(int slot, ui::ProgressBar* bar = nullptr, ui::Label* waitLabel = nullptr);

  // One device of a store on several devices: `name` has 16 characters. Like the recall on several devices,
  // it changes nothing while the device list is locked (Locked, after telling the user: a run stops there).
  ProgramResult StoreOnDevice(int dev, int slot, const std::string& name);
  // One device of a recall on several devices. A device in standby is muted around the recall, and its
  // own mute is put back whatever the recall came to. An editor open on the device shows the recalled
  // program once it is taken (as after the editor's recall), or the records as they were after a failure
  // (ShowRecordsPutBack); the caller does not set the editor up again.
  ProgramResult RecallOnDevice(int dev, int slot);

  // Writes ImageBuffer bytes 96..767 (the program block in device order) as "\Eeprom.txt": 168 lines of
  // four unsigned numbers each followed by ",". False when the file could not be written.
  bool WriteEepromDump();
  // The dump's text for the current ImageBuffer.
  std::string EepromDumpText() const;

 private:
  // One command through the strict sender (SendCommandStrict), which checks its reply as an answer to it;
  // true only when the device answered, so a command that the sender skipped
  // (sending suspended, device off-line) counts as failed.
  bool Exchange(int dev, std::uint8_t cmd, std::uint8_t a1 = 0, std::uint8_t a2 = 0, std::uint8_t a3 = 0,
                std::uint8_t a4 = 0, std::uint8_t a5 = 0);
  bool Connected(int dev) const;
  bool WriteName(int dev, const std::string& name16);
  // The live program block read back (14 reads) into `reading`, with the taps of the outputs it sets to an
  // imported FIR (TapsRead::Imported, the editor's) or of every output (TapsRead::Every, on several
  // devices). False when one read failed. DeviceMemory::TakeReading then takes it into the device's records
  // (block, FIR settings rebuilt from it, taps and their responses).
  bool ReadBlockBack(int dev, DeviceMemory::TapsRead taps, DeviceReading& reading);
  // The slot's entry in the PC's list of names and the live block's name, once the device has stored.
  void TakeStoredName(int dev, int slot, const std::string& name16);
  void SetLiveProgram(int dev, int slot);
  // The recalled program in the editor, which shows `dev`: every control and the page's curve from the
  // records (nothing sent), and the caption naming the loaded program.
  void ShowRecalled(int dev);
  void TellNotConnected(const char* title, const char* what);

  App& app_;
};

