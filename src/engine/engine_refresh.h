#pragma once
// Filling the device editor from the PC's copy of the device open in it (app.shell.CurrentDevice):
// the whole editor outside the channel page from the program block and header, and the channel page of
// app.editor.CurrentChannel.
//
// Both routines set controls and then call each control's own sender, so that every value is stored and
// shown exactly as after an edit. Controls are written with app.editor.RefreshInProgress set (so the
// window's change handlers return at once), and the flag is cleared right before the group's sender runs.
// The callers hold app.link.SendSuspended set around the call, so none of the senders' commands reaches
// the device.
//
// Stored bytes of any value are taken safely: every code is brought into its table or control range
// before it is used as an index or written to a control (a band type into 0..16, a Q code into 0..100,
// frequencies into 20..20000 Hz, gains, mix and slope codes into their ranges); the senders then store
// the range-checked value back.

#include <cstdint>

struct App;
struct DeviceHeader;
struct GroupParams;
struct ProgramBlock;

// A program block brought into the ranges the refresh takes its stored bytes into, for every channel at
// once: band types, Q codes, band gains and bypass masks, band and crossover frequencies, crossover
// slopes, gains and the master volume, mix codes, delays, the noise gate, compressor and limiter codes,
// the FIR type, taps, window and attenuation indexes of each output (BringFirFieldsIntoRange), and the
// input sources (`networkInput`: the device offers the "Network" source). A block treated so and then sent
// as it stands (a loaded preset) reaches the device as the editor shows it.
void BringProgramBlockIntoRange(ProgramBlock& pb, bool networkInput);

// What one device offers where the ranges of the header bytes that a load or a whole-device copy writes
// into it depend on the device: its "Network" input (NetworkInputOffered) and model code as it identified
// itself, and its own bridge bytes, as just read from it. A file's records, committed before any device
// has answered, offer the "Network" input and the model code and bridge bytes the file gives the device.
struct DeviceOffer {
  bool networkInput = true;
  int model = 0;
  std::uint8_t bridgeCh12 = 0;
  std::uint8_t bridgeCh34 = 0;
};
// The offer of device `dev`, whose own header (read from it) is `own`.
DeviceOffer OfferOf(const App& app, int dev, const DeviceHeader& own);

// The header bytes a load writes from the PC's copy, brought into the ranges the editor shows them in on
// a device that offers `offer`: the master mute, standby and noise generator bytes as the quiet rule takes
// them (BringQuietBytesIntoRange, common/device_records.h: a byte off its list is its quiet value, so the
// generator is on only for 1 with a type and level on their lists), the ADC headroom and automatic source
// switch 0 or 1 with any non-zero byte on, each speaker-drive field into the list the editor offers for
// that output on the offer's model with its bridge bytes (SpeakerDriveIntoModelLists), and each
// source-priority byte as PriorityAsOffered shows it for its own source (a "Network" choice of a device
// without that input becomes "None"). The link bytes stay as they are: they tell the editor which channels
// an edit is copied to, and the editor reads every value of them (a field of 3 leaves a channel's link as it
// was). The block goes with BringProgramBlockIntoRange(block, offer.networkInput).
void BringDeviceHeaderIntoRange(DeviceHeader& header, const DeviceOffer& offer);

// A group's parameter set brought into the ranges of the group editor, so that every sender, the display
// and the response maths read one in-range set: master gain 0..240, band types 0..16, band frequencies
// 20..20000 Hz, Q codes 0..100, EQ gain codes 0..60, delays within the side's range, and the mute,
// polarity, EQ bypass, band bypass, master mute and standby bytes 0 or 1 (any non-zero byte on). A link
// byte counts only when it is 1, so any other value becomes 0. The gain bytes of the channels and the
// reserved byte, which nothing reads, stay as they are.
void BringGroupParamsIntoRange(GroupParams& params);

class ModEditorRefresh {
 public:
  explicit ModEditorRefresh(App& app) : app_(app) {}

  // The editor's set-up, program recall and preset load: decodes the program block into the device's
  // DeviceSettingsRecord, sets and sends (suspended) routing, ADC headroom, speaker drive, every gain,
  // source priority switch, input sources, polarity, mutes, noise generator, link boxes and channel
  // names, computes the curves without drawing them and applies the editing gate to the link frames.
  void LoadProgramBlockIntoEditor();

  // Every panel of the current channel's page from the stored records, each followed by its sender, and
  // the page's frames enabled by the editing gate.
  void RefreshChannelPage();

  // Editing of the device's program is allowed: extended programs are offered, or the loaded program is
  // one of positions 1..20.
  bool Editable() const;

 private:
  void DecodeProgramBlock();
  void RefreshInputPage(int ch);
  void RefreshOutputPage(int ch);
  // The EQ bypass box and the band sets of the current channel (page steps EQ bypass and bands).
  void RefreshEqBands(int ch);
  // Polarity box, mute picture and gain knob of the page (page steps 7 to 9).
  void RefreshPageLevel(int ch);

  App& app_;
};

// The editor's refresh after its device's records changed outside the editor (a recall, an operation's end):
// nothing is sent meanwhile (sending is left suspended or not, as it was found), the curves are recomputed,
// and the current channel page is redrawn. `suppressDrawing` keeps the curve painters quiet during the
// refresh (the recall's way). `keepFirCurves` leaves the FIR curves as the records hold them (the refresh
// would work them out of the edited FIR settings, a pending edit among them): a failed operation has put
// them back, and they show what the device plays.
void RefreshEditorFromRecords(App& app, bool suppressDrawing, bool keepFirCurves = false);

// The device editor is open on `dev` (its list entry says so and it is the current device).
bool EditorShowsDevice(const App& app, int dev);

// Shows the PC's records of `dev` in the device editor when it is open on that device (every control, the
// channel page and its curves, the standby switch), and the device list's standby lamp; nothing is sent and
// no record is written. Every operation and sender that changes a device's records, or puts them back,
// calls it (an operation through Views::ShowRecordsInEditor). `drawCurve` draws the channel page's curve
// too, as after a program brought into the editor (an operation's end); a sender's many small changes leave
// it to be drawn when next shown. `keepFirCurves` as for RefreshEditorFromRecords.
void ShowRecordsInEditor(App& app, int dev, bool drawCurve = false, bool keepFirCurves = false);

// After an operation on `dev` failed: the PC's records it left as they were, or put back, shown as at an
// operation's end (ShowRecordsInEditor, the page's curve drawn) with the FIR curves kept as the records
// hold them, never worked out of a FIR edit pending in the editor, which never reached the device. Every
// failure path takes it (the quiet rule's, beneath the engine, through Views::ShowRecordsInEditor with the
// same arguments).
void ShowRecordsPutBack(App& app, int dev);
