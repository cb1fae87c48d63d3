// The copy of a device's PC records: it carries every per-device record of the App's state, puts each one
// back, and compares them as a restore puts them back.
//
// Every member of the App's state structs is listed below, each as a record the copy carries (C), a
// member indexed by device that is not one of the device's settings (N, with the reason), or one that is
// not indexed by device (O). Each list builds a struct of the same members, of the same types (taken from
// the real members), whose size must be the real struct's: a member added to a state struct fails to
// compile here until it is listed. Anything indexed by device is an array of 101 or a vector, so it always
// changes the size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "common/app.h"
#include "change/records_copy.h"

namespace {

// One row of a member table. The three macros produce three combinations: C gives carried and
// perDevice true, N gives perDevice alone with its reason in why, and O gives both false with an
// empty why.
struct Listed {
  const char* name;
  bool carried;
  bool perDevice;
  const char* why;
};

// clang-format off
#define MIRROR_C(m) decltype(S::m) m;
// The reason is dropped here and used by ROW_N. Both macros take the same arguments so that one
// member list can be expanded twice, once into the mirror struct's fields and once into the
// table's rows. Mirror and table therefore cannot drift apart.
#define MIRROR_N(m, why) decltype(S::m) m;
#define MIRROR_O(m) decltype(S::m) m;
// The # operator turns the member's identifier into the row's name, so the text looked up among
// the copy's record names is spelled exactly as in the state struct. Renaming a member makes its
// decltype fail to compile until the list follows.
#define ROW_C(m) {#m, true, true, ""},
#define ROW_N(m, why) {#m, false, true, why},
#define ROW_O(m) {#m, false, false, ""},

// A table of every member of Struct and the check that it lists them all.
#define LIST_STATE(Struct, Mirror, Rows, MEMBERS)                                      \
  struct Mirror {                                                                      \
    using S = Struct;                                                                  \
    MEMBERS(MIRROR_C, MIRROR_N, MIRROR_O)                                              \
  };                                                                                   \
  static_assert(sizeof(Mirror) == sizeof(Struct), #Struct " has a member not listed"); \
  const std::vector<Listed> Rows = {MEMBERS(ROW_C, ROW_N, ROW_O)};

// The App itself: a state struct added to it gets a list of its own below. Views holds the windows' hooks
// and no records; it is not listed member by member.
#define APP_MEMBERS(C, N, O)                                                                    \
  O(modals) O(svc) O(shell) O(link) O(list) O(listFlags) O(init) O(devices) O(links) O(fir)     \
  O(groups) O(groupEditor) O(editor) O(views) O(settings) O(admin) O(curves) O(programs)        \
  O(TcpLink) O(SerialLink)                                                                      \
  N(FilterDesigns, "the design components of each device's channels: they compute, they hold no records") \
  O(SharedFilterDesign)
// The list's name is passed without parentheses, so the preprocessor leaves it alone until
// LIST_STATE calls it with the MIRROR_ or ROW_ macros. The mirror repeats the members in the
// struct's order, because alignment padding, and with it the size compared by the static_assert,
// depends on that order. The state structs stand here as O although they hold per-device records:
// those are judged one level down, in each struct's own list.
LIST_STATE(App, AppMirror, kApp, APP_MEMBERS)

#define DEVICE_STATE_MEMBERS(C, N, O)                                                                     \
  C(DeviceHeaders) C(ProgramBlocks) C(DeviceSettings) C(ChannelNames) C(FirTaps)                          \
  N(CurvesComputed, "whether the EQ curves are computed: a restore clears it, they follow the records") \
  C(FirmwareVersions) C(OldFirmware) C(NoSourcePriority) C(HideLockButtons) C(ExtendedProgramLoaded)      \
  O(ImageBuffer) O(AddressBytes)
LIST_STATE(DeviceState, DeviceStateMirror, kDeviceState, DEVICE_STATE_MEMBERS)

#define SETTINGS_RECORD_MEMBERS(C, N, O)                                                                   \
  C(BandGain) C(BandFreq) C(BandQ) C(BandBypass) C(BandType) C(ChannelEqBypass) C(CrossoverMode)           \
  C(CrossoverFreq) C(CrossoverSlope) C(ProgramNames) C(LoadedProgramName) C(IdentifyByte5) C(IdentifyByte6) \
  C(ModelCode) C(ShowBandMarkers)
LIST_STATE(DeviceSettingsRecord, SettingsRecordMirror, kSettingsRecord, SETTINGS_RECORD_MEMBERS)

#define DEVICE_LIST_MEMBERS(C, N, O)                                             \
  N(DeviceList, "the entries: their members are listed on their own")           \
  O(DeviceListBuffer) C(DisplayNames)
LIST_STATE(DeviceListState, DeviceListMirror, kDeviceList, DEVICE_LIST_MEMBERS)

#define LIST_ENTRY_MEMBERS(C, N, O)                                                                 \
  N(Connected, "on- or off-line: the link's state")                                                 \
  N(EditorOpen, "the editor's window")                                                              \
  N(DeviceNumber, "the entry's own number")                                                         \
  N(Address, "the link's address") N(LinkKind, "the link's kind")                                   \
  N(Listed, "whether the list shows the device")                                                    \
  N(ModelCode, "the identity the device gave when it answered, which an operation does not change") \
  C(Standby) C(DisplayName)
LIST_STATE(DeviceListEntry, ListEntryMirror, kListEntry, LIST_ENTRY_MEMBERS)

#define CHANNEL_LINK_MEMBERS(C, N, O) C(LinkFlags) C(StereoFlags)
LIST_STATE(ChannelLinkState, ChannelLinkMirror, kChannelLinks, CHANNEL_LINK_MEMBERS)

#define FIR_STATE_MEMBERS(C, N, O)                                                                        \
  C(FirSettingsApplied) C(FirSettingsEdit) O(FirFileDesign) O(DesignedFirCoefs) C(ExternalFirResponse)    \
  C(ExternalFirResponseSource) O(TapResponses) C(FirGraphCurve) C(FirCurvesSaved) O(PresetFirCoefs)       \
  N(FirBlinkPhase, "the FIR panel's blink")                                                               \
  N(FirUpdatePending, "the FIR panel's update button, which its timer sets from the edited and applied settings") \
  O(FirGraph) O(ExternalFirStored) O(ExternalFirTapsIndex) O(ExternalFirName) O(ExternalFirFileTitle) O(Import)
LIST_STATE(FirState, FirStateMirror, kFirState, FIR_STATE_MEMBERS)

// Compared field by field (records_copy.cpp lists them) and named as a whole.
#define RESPONSE_SOURCE_MEMBERS(C, N, O) C(taps) C(last) C(pointsWritten)
LIST_STATE(FirState::ResponseSource, ResponseSourceMirror, kResponseSource, RESPONSE_SOURCE_MEMBERS)

#define EDITOR_STATE_MEMBERS(C, N, O)                                                                  \
  O(CurrentChannel) O(EditorPage) O(RefreshInProgress)                                                 \
  N(FocusBoxActive, "the editor's keyboard focus") N(GraphViewMode, "the editor graph's view")         \
  O(DragActive) O(DragStartY) O(SelectedEqBand) O(BandMarkerMoved)                                     \
  N(MeterLevels, "the meters' last readings") O(MeterTickCount) O(SourceTickCount)                     \
  O(EditorClosingByCode) O(ClosingWindowIndex) O(TestDspNumber) O(TestAddressHigh) O(TestAddressLow) O(TestData)
LIST_STATE(EditorState, EditorStateMirror, kEditorState, EDITOR_STATE_MEMBERS)

#define LINK_STATE_MEMBERS(C, N, O)                                                               \
  N(DeviceIds, "the id byte of the device's frames: the link's state") O(TxData) O(RxBuffer)       \
  O(SendSuspended) O(TransactionDone) O(SilentOffline) O(ShowCommError) O(StrictFailures) O(StrictReport) O(MaxReplyWaitMs)
LIST_STATE(LinkState, LinkStateMirror, kLinkState, LINK_STATE_MEMBERS)

#define SHELL_STATE_MEMBERS(C, N, O)                                                                         \
  O(AppPath) O(DecimalComma) O(DpiScale) O(ProgramVersion) O(TestMode) O(ExtendedPrograms) O(GraphPointLast) \
  O(GraphFrequencies) O(PcConfig) O(PcConfigUnreadable) O(WorkspaceKeptUnread) O(PasswordHashIterations)     \
  O(PollWindowStart) O(AutoLockCountdown) O(LockWithoutPassword) O(DialogAction) O(DialogTarget)             \
  O(GroupEqMenuActive) O(OpeningGroup) O(EditorDevice) O(CurrentDevice)                                      \
  N(CurveCacheSaved, "whether the curve cache file was written in this run")                                 \
  O(GroupCurveCacheSaved) O(FirImportFolder) O(Factories) O(EndRequested)
LIST_STATE(ShellState, ShellStateMirror, kShellState, SHELL_STATE_MEMBERS)

#define GROUP_STATE_MEMBERS(C, N, O)                                                                   \
  N(Groups, "the groups' records, whose member flags are the group's, not the device's")               \
  O(GroupCurvesComputed) O(DeviceListWindowTop) O(DeviceListWindowLeft) O(GroupWindowTops) O(GroupWindowLefts) \
  O(GroupWindowsClosingByCode)
LIST_STATE(GroupState, GroupStateMirror, kGroupState, GROUP_STATE_MEMBERS)

#define GROUP_EDITOR_MEMBERS(C, N, O)                                                                     \
  O(ActiveGroup) O(SettingsGroup) O(ConnectingGroup) O(GroupEditorGroup) O(GroupEditorChannel)            \
  O(GroupDelayUnit) O(GroupGraphViewMode) O(GroupMarkersShown) O(DragActive) O(DragStartY) O(Curves)
LIST_STATE(GroupEditorState, GroupEditorMirror, kGroupEditor, GROUP_EDITOR_MEMBERS)

#define LIST_FLAGS_MEMBERS(C, N, O)                                                                     \
  O(ListPollSuspended) O(ListBusy) O(EditorBusy) O(ConnectOneMode) O(ConnectTargetDevice) O(EditorNeedsReload) \
  O(NewDeviceNumber) O(DragStartX) O(DragStartY)
LIST_STATE(ListFlags, ListFlagsMirror, kListFlags, LIST_FLAGS_MEMBERS)

#define ADMIN_STATE_MEMBERS(C, N, O)                                                                   \
  O(PasswordAccepted) O(SelectedIpMode) O(CurrentIpAddress) O(CurrentSubnetMask) O(CurrentGateway)     \
  O(BridgePairToEdit) O(BridgePairIsCh34)
LIST_STATE(AdminState, AdminStateMirror, kAdminState, ADMIN_STATE_MEMBERS)

#define INIT_CONFIG_MEMBERS(C, N, O) O(InitConfig)
LIST_STATE(InitConfigState, InitConfigMirror, kInitConfig, INIT_CONFIG_MEMBERS)

#define PROGRAMS_STATE_MEMBERS(C, N, O) O(PresetTaps)
LIST_STATE(ProgramsState, ProgramsStateMirror, kProgramsState, PROGRAMS_STATE_MEMBERS)

#define SETTINGS_MEMBERS(C, N, O) O(DefaultDevicePassword) O(AdminPasswordHash) O(OtherLines)
LIST_STATE(Settings, SettingsMirror, kSettings, SETTINGS_MEMBERS)

// clang-format on

// CurveState keeps its stores private: its list is written out, in its order.
struct CurveStateMirror {
  // The first five members can be reached from outside the class, so decltype follows their real
  // types by itself.
  decltype(CurveState::GraphPlaces) GraphPlaces;
  decltype(CurveState::ReplacedSweeps) ReplacedSweeps;
  decltype(CurveState::SuppressDrawing) SuppressDrawing;
  decltype(CurveState::Turns) Turns;
  decltype(CurveState::Scale) Scale;
  // From here down the types are spelled by hand, since decltype cannot name a private member from
  // this scope. A type changed in CurveState has to be changed here too, at the same place in the
  // order. The mirror serves for its size alone: no object of it is created, so the pointers below
  // are never followed.
  CurveStores<CurveFamilies> stores;
  std::uint8_t pending;
  CurveState::ChannelFill fill;
  std::shared_ptr<const bool> alive;
  std::vector<float> decadesGrid;
  const float* decadesData;
  std::vector<double> decades;
  std::uint64_t decadesMade;
  // The one member of this struct that the table below marks as carried. A vector of unique_ptr
  // has the same size whatever it holds, so the size check covers the presence of this member and
  // not the contents of FirCurveSet.
  std::vector<std::unique_ptr<FirCurveSet>> firCurves;
};
static_assert(sizeof(CurveStateMirror) == sizeof(CurveState), "CurveState has a member not listed");
// Written by hand as well, so a new member needs a row here in addition to its line in the mirror;
// the static_assert sees the mirror only. The last row says FirCurves, not firCurves as in the
// mirror, because the name is matched against the copy's record "curves.FirCurves".
const std::vector<Listed> kCurveState = {
    {"GraphPlaces", false, false, ""}, {"ReplacedSweeps", false, false, ""}, {"SuppressDrawing", false, false, ""},
    {"Turns", false, false, ""},       {"Scale", false, false, ""},          {"stores", false, false, ""},
    {"pending", false, false, ""},     {"fill", false, false, ""},           {"alive", false, false, ""},
    {"decadesGrid", false, false, ""}, {"decadesData", false, false, ""},    {"decades", false, false, ""},
    {"decadesMade", false, false, ""}, {"FirCurves", true, true, ""}};

// Ties a member table to the place of its struct in the record names. The table is held by
// address, so building kStateLists does not depend on the vectors having been filled first.
struct StateList {
  // It ends in a dot, so that joining it to a member's name gives a full record name: "fir." and
  // "FirGraphCurve" make "fir.FirGraphCurve". The App's own members have an empty prefix.
  const char* prefix;  // the name of the struct's records in the copy
  const std::vector<Listed>* members;
};
// The test below walks these rows, so a table made with LIST_STATE is checked against the copy
// only once it has a row here. Structs that are the elements of a per-device array, such as
// DeviceSettingsRecord, get a prefix of two levels.
const StateList kStateLists[] = {{"", &kApp},
                                 {"devices.", &kDeviceState},
                                 {"devices.DeviceSettings.", &kSettingsRecord},
                                 {"list.", &kDeviceList},
                                 {"list.DeviceList.", &kListEntry},
                                 {"links.", &kChannelLinks},
                                 {"fir.", &kFirState},
                                 {"fir.ExternalFirResponseSource.", &kResponseSource},
                                 {"curves.", &kCurveState},
                                 {"editor.", &kEditorState},
                                 {"link.", &kLinkState},
                                 {"shell.", &kShellState},
                                 {"groups.", &kGroupState},
                                 {"groupEditor.", &kGroupEditor},
                                 {"listFlags.", &kListFlags},
                                 {"admin.", &kAdminState},
                                 {"init.", &kInitConfig},
                                 {"programs.", &kProgramsState},
                                 {"settings.", &kSettings}};

// The copy carries the record `name` ("devices.DeviceSettings" carries "devices.DeviceSettings.BandGain";
// "fir.ExternalFirResponseSource.taps" is carried by "fir.ExternalFirResponseSource").
bool Carries(const std::vector<std::string>& names, const std::string& name) {
  // True in three cases: the copy has exactly this record, it has a part of it, or it has a larger
  // record that this one is a part of.
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    // With a start position of 0, rfind can match only at the beginning, which makes it a test for
    // a prefix. The added dot keeps whole names apart: without it "fir.ExternalFirResponse" would
    // count as carried merely because "fir.ExternalFirResponseSource" is.
    return n == name || n.rfind(name + ".", 0) == 0 || name.rfind(n + ".", 0) == 0;
  });
}

// Checks the tables and the copy against each other in both directions: first each listed member
// is looked up among the copy's names, then each of the copy's names among the listed members. The
// first pass finds a record the copy misses, the second one that it carries under an unknown name.
TEST(DeviceRecordsCopy, CarriesEveryPerDeviceRecordOfTheAppAndNothingElse) {
  const std::vector<std::string> names = DeviceRecordsCopy::RecordNames();
  std::set<std::string> listedCarried;
  for (const StateList& list : kStateLists)
    for (const Listed& m : *list.members) {
      const std::string name = std::string(list.prefix) + m.name;
      if (m.carried) {
        // Kept for the second pass, which needs the full names of the C rows from all the tables
        // together.
        listedCarried.insert(name);
        EXPECT_TRUE(Carries(names, name)) << name << " is a per-device record the copy does not carry";
      } else {
        // Its own members may be (a state struct, the list's entries), not the member whole.
        const bool whole = std::any_of(names.begin(), names.end(),
                                       [&](const std::string& n) { return name == n || name.rfind(n + ".", 0) == 0; });
        // Carries would be too wide here, as it also accepts a name whose parts are carried.
        // "list.DeviceList" is listed as N while "list.DeviceList.Standby" is a record of the
        // copy, and that is allowed. The test fails only if the copy has the member itself or
        // something it belongs to.
        EXPECT_FALSE(whole) << name << " is carried but listed as not";
        // Two booleans are compared, so both mistakes show: a per-device member left out without a
        // reason, and a reason given for a member that is not per device. ROW_O makes the second
        // impossible, but the rows of kCurveState are written by hand.
        EXPECT_EQ(m.perDevice, std::string(m.why) != "") << name << ": a member indexed by device says why";
      }
    }
  for (const std::string& name : names) {
    // Each listed name is wrapped in a vector of one and matched either way round, because the
    // copy may name a record more coarsely or more finely than the tables.
    // "fir.ExternalFirResponseSource" is found through its listed part "taps", and
    // "devices.DeviceSettings.BandGain" is listed as such.
    const bool listed = std::any_of(listedCarried.begin(), listedCarried.end(),
                                    [&](const std::string& l) { return Carries({l}, name); });
    EXPECT_TRUE(listed) << name << " is carried under a name no state struct has";
  }
}

// One change of every record of device d (each row changes what it finds, so that applying it twice
// changes the record twice), and the record the change is of.
struct Change {
  // Must be spelled as RecordNames gives it, since the test compares it with the names the copy
  // reports. Several rows may name the same record to reach different parts of it, as the three
  // for "fir.ExternalFirResponseSource" do.
  std::string record;
  // Takes the device's index as an argument, so that the same row can change the device under test
  // and its neighbours.
  std::function<void(App&, std::size_t)> apply;
};

// The rows flip bits, add to numbers or append to strings and vectors instead of assigning fixed
// values. An assignment would change nothing on a device that already holds that value, and the
// test applies these rows to a device that has had them all applied once before.
std::vector<Change> EveryChange() {
  // Returns a reference, so that the rows change the App and not a temporary. The rows that use it
  // capture it by value, because they live on in the returned vector after this local is gone.
  auto s = [](App& a, std::size_t d) -> DeviceSettingsRecord& { return a.devices.DeviceSettings[d]; };
  return {
      {"devices.DeviceHeaders", [](App& a, std::size_t d) { a.devices.DeviceHeaders[d].Reserved76[19] ^= 0x5A; }},
      {"devices.DeviceHeaders", [](App& a, std::size_t d) { a.devices.DeviceHeaders[d].MasterMute ^= 1; }},
      {"devices.ProgramBlocks", [](App& a, std::size_t d) { a.devices.ProgramBlocks[d].FirName(3, 15) ^= 0x21; }},
      {"devices.DeviceSettings.BandGain", [=](App& a, std::size_t d) { s(a, d).BandGain[67] += 1.5; }},
      {"devices.DeviceSettings.BandFreq", [=](App& a, std::size_t d) { s(a, d).BandFreq[0] += 10; }},
      {"devices.DeviceSettings.BandQ", [=](App& a, std::size_t d) { s(a, d).BandQ[30] += 0.25; }},
      {"devices.DeviceSettings.BandBypass", [=](App& a, std::size_t d) { s(a, d).BandBypass[5] ^= 1; }},
      {"devices.DeviceSettings.BandType", [=](App& a, std::size_t d) { s(a, d).BandType[6] += 3; }},
      {"devices.DeviceSettings.ChannelEqBypass", [=](App& a, std::size_t d) { s(a, d).ChannelEqBypass[7] ^= 1; }},
      {"devices.DeviceSettings.CrossoverMode", [=](App& a, std::size_t d) { s(a, d).CrossoverMode[4] ^= 1; }},
      {"devices.DeviceSettings.CrossoverFreq", [=](App& a, std::size_t d) { s(a, d).CrossoverFreq[7] += 100; }},
      {"devices.DeviceSettings.CrossoverSlope", [=](App& a, std::size_t d) { s(a, d).CrossoverSlope[2] += 1; }},
      {"devices.DeviceSettings.ProgramNames", [=](App& a, std::size_t d) { s(a, d).ProgramNames[49] += "x"; }},
      {"devices.DeviceSettings.LoadedProgramName", [=](App& a, std::size_t d) { s(a, d).LoadedProgramName += "y"; }},
      {"devices.DeviceSettings.IdentifyByte5", [=](App& a, std::size_t d) { s(a, d).IdentifyByte5 += 2; }},
      {"devices.DeviceSettings.IdentifyByte6", [=](App& a, std::size_t d) { s(a, d).IdentifyByte6 += 3; }},
      {"devices.DeviceSettings.ModelCode", [=](App& a, std::size_t d) { s(a, d).ModelCode ^= 1; }},
      {"devices.DeviceSettings.ShowBandMarkers", [=](App& a, std::size_t d) { s(a, d).ShowBandMarkers[3] ^= 1; }},
      {"devices.ChannelNames", [](App& a, std::size_t d) { a.devices.ChannelNames[d][6] += "z"; }},
      {"devices.FirTaps", [](App& a, std::size_t d) { a.devices.FirTaps[d][2][511] += 7; }},
      {"devices.FirmwareVersions", [](App& a, std::size_t d) { a.devices.FirmwareVersions[d] += ".1"; }},
      {"devices.OldFirmware", [](App& a, std::size_t d) { a.devices.OldFirmware[d] ^= kTrue; }},
      {"devices.NoSourcePriority", [](App& a, std::size_t d) { a.devices.NoSourcePriority[d] ^= kTrue; }},
      {"devices.HideLockButtons", [](App& a, std::size_t d) { a.devices.HideLockButtons[d] ^= kTrue; }},
      {"devices.ExtendedProgramLoaded", [](App& a, std::size_t d) { a.devices.ExtendedProgramLoaded[d] ^= kTrue; }},
      {"list.DisplayNames", [](App& a, std::size_t d) { a.list.DisplayNames[d] += "n"; }},
      {"list.DeviceList.DisplayName", [](App& a, std::size_t d) { a.list.DeviceList[d].DisplayName += "e"; }},
      {"list.DeviceList.Standby", [](App& a, std::size_t d) { a.list.DeviceList[d].Standby ^= 1; }},
      {"fir.FirSettingsEdit", [](App& a, std::size_t d) { a.fir.FirSettingsEdit[d][3].Name += "E"; }},
      {"fir.FirSettingsEdit", [](App& a, std::size_t d) { a.fir.FirSettingsEdit[d][0].LowPassEdge += 250; }},
      {"fir.FirSettingsApplied", [](App& a, std::size_t d) { a.fir.FirSettingsApplied[d][1].TapsIndex ^= 1; }},
      {"fir.ExternalFirResponse", [](App& a, std::size_t d) { a.fir.ExternalFirResponse[d][2].push_back(-3.0); }},
      {"fir.ExternalFirResponseSource",
       [](App& a, std::size_t d) { a.fir.ExternalFirResponseSource[d][1].taps.push_back(9); }},
      {"fir.ExternalFirResponseSource", [](App& a, std::size_t d) { a.fir.ExternalFirResponseSource[d][3].last += 5; }},
      {"fir.ExternalFirResponseSource",
       [](App& a, std::size_t d) { a.fir.ExternalFirResponseSource[d][0].pointsWritten += 6; }},
      {"fir.FirGraphCurve", [](App& a, std::size_t d) { a.fir.FirGraphCurve[d].push_back(-60.0); }},
      {"fir.FirCurvesSaved", [](App& a, std::size_t d) { a.fir.FirCurvesSaved[d][3].push_back(-1.0); }},
      // Makes the curves of a device that had none.
      {"curves.FirCurves", [](App& a, std::size_t d) { a.curves.FirCurves(static_cast<int>(d))[1][6826] -= 2; }},
      {"links.LinkFlags", [](App& a, std::size_t d) { a.links.LinkFlags[d][5] ^= 1; }},
      {"links.StereoFlags", [](App& a, std::size_t d) { a.links.StereoFlags[d][3] ^= 1; }},
  };
}

// Takes one copy of a device, then for each row makes the change, checks that the comparison names
// exactly that record, restores, and checks that the device equals the copy again. Each round
// starts from the state the previous restore left, so an incomplete restore would also show as an
// extra name in the next round.
TEST(DeviceRecordsCopy, PutsBackEveryRecordItCarriesAndSeesEachOneChange) {
  const std::vector<Change> changes = EveryChange();
  std::set<std::string> changed;
  for (const Change& c : changes) changed.insert(c.record);
  const std::vector<std::string> names = DeviceRecordsCopy::RecordNames();
  // Both sides are sets, so neither order nor several rows for one record matter. A record added
  // to the copy fails here until EveryChange has a row for it, which keeps the loop below
  // complete.
  EXPECT_EQ(changed, std::set<std::string>(names.begin(), names.end())) << "a change for every record, and no other";

  // Device 7 has neighbours on both sides, 6 and 8, so a record written one place too low or too
  // high can be noticed.
  constexpr int kDev = 7;
  const auto d = static_cast<std::size_t>(kDev);
  // A device with the records a new App gives (no FIR curves), and one with every record changed (NaN
  // among its values, which only a comparison bit for bit finds the same again).
  for (const bool everyRecordSet : {false, true}) {
    SCOPED_TRACE(everyRecordSet ? "every record set" : "new records");
    // A fresh App for each of the two passes, so that nothing changed in the first reaches the
    // second.
    App app{ui::Services{}};
    // The neighbours get all the changes in both passes. In the first pass they thus differ from
    // device 7, which still has its new records, and a restore that wrote device 7's values over a
    // neighbour would be seen.
    for (const int other : {kDev - 1, kDev + 1})
      for (const Change& c : changes) c.apply(app, static_cast<std::size_t>(other));
    if (everyRecordSet) {
      // This also makes FIR curves for the device, so the second pass restores over existing
      // curves where the first has to remove them.
      for (const Change& c : changes) c.apply(app, d);
      // Placed at element 9 because the BandQ change adds to element 30: the NaN stays in the
      // record through all the rounds. Under the ordinary == a NaN differs from itself, and every
      // comparison with the copy would then report this record.
      app.devices.DeviceSettings[d].BandQ[9] = std::numeric_limits<double>::quiet_NaN();
      app.fir.FirGraphCurve[d].push_back(std::numeric_limits<double>::quiet_NaN());
    }
    // These two fields belong to the link and are not in the copy. They get recognisable values so
    // that the loop can tell whether a restore touches them.
    app.list.DeviceList[d].Connected = kTrue;
    app.list.DeviceList[d].Address = "10.0.0.7";
    // Taken after the whole setup and used for all the rounds below, so the device must not be
    // altered between here and the loop.
    const DeviceRecordsCopy before = DeviceRecordsCopy::Take(app, kDev);
    const DeviceRecordsCopy neighbours[] = {DeviceRecordsCopy::Take(app, kDev - 1),
                                            DeviceRecordsCopy::Take(app, kDev + 1)};
    EXPECT_EQ(before.Device(), kDev);
    // Two copies of an unchanged device must be equal. In the second pass this already depends on
    // the NaNs being compared by their bits.
    EXPECT_TRUE(DeviceRecordsCopy::Take(app, kDev) == before);

    for (const Change& c : changes) {
      SCOPED_TRACE(c.record);
      c.apply(app, d);
      // A restore clears this flag, so it has to be set again in each round; otherwise the check
      // for kFalse after the restore would pass without the restore doing anything.
      app.devices.CurvesComputed[d] = kTrue;
      app.list.DeviceList[d].Connected = kFalse;  // as a failed operation leaves it
      // Expects a list of exactly one name. CurvesComputed and Connected have changed too at this
      // point, so the check also shows that neither is reported as a record.
      EXPECT_EQ(before.RecordsThatDiffer(DeviceRecordsCopy::Take(app, kDev)), std::vector<std::string>{c.record});
      EXPECT_FALSE(DeviceRecordsCopy::Take(app, kDev) == before);

      // Restore is given no device number: the copy puts the records back on the device it was
      // taken from, the one Device() returns.
      before.Restore(app);
      const DeviceRecordsCopy after = DeviceRecordsCopy::Take(app, kDev);
      EXPECT_TRUE(after == before) << "not put back: " << ::testing::PrintToString(before.RecordsThatDiffer(after));
      EXPECT_EQ(app.devices.CurvesComputed[d], kFalse) << "the EQ curves are computed again from the records";
      // In the first pass the "curves.FirCurves" row creates curves for a device that had none,
      // and the restore has to take them away again. FindFirCurves is used to look, since
      // FirCurves would make the missing curves itself.
      EXPECT_EQ(app.curves.FindFirCurves(kDev) != nullptr, everyRecordSet) << "FIR curves only where it had some";
      // It was kTrue when the copy was taken and kFalse before the restore, so kFalse here shows
      // that the restore did not bring back the older value.
      EXPECT_EQ(app.list.DeviceList[d].Connected, kFalse) << "the link's state is not a record";
      EXPECT_EQ(app.list.DeviceList[d].Address, "10.0.0.7");
      // Set back to kTrue so that the next round's change to kFalse is a real change again.
      app.list.DeviceList[d].Connected = kTrue;
      // Checked after each restore and not once at the end, so that a failure is reported under
      // the record whose round caused it.
      EXPECT_TRUE(DeviceRecordsCopy::Take(app, kDev - 1) == neighbours[0]);
      EXPECT_TRUE(DeviceRecordsCopy::Take(app, kDev + 1) == neighbours[1]);
    }
  }
}

// Runs the four cases on two kinds of storage, a double inside the settings record and a point of
// a curve vector, which makes eight runs. Each one checks the comparison first and the restore
// after it.
TEST(DeviceRecordsCopy, ComparesFloatingValuesBitForBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double was, now;
    // The result expected from ==, which is not what comparing the numbers would give: 0.0 and
    // -0.0 are equal as numbers but differ in the sign bit, so false; a NaN is unequal to itself
    // as a number but has the same bits, so true. The next double after 1 is larger by 2^-52,
    // about 2.2e-16, which a comparison with a tolerance would miss.
    bool same;
  } cases[] = {{"NaN, then the same NaN", nan, nan, true},
               {"0, then -0", 0.0, -0.0, false},
               {"-0, then -0", -0.0, -0.0, true},
               {"1, then the next double", 1.0, std::nextafter(1.0, 2.0), false}};
  // A value of the settings record, compared field by field, and a point of a curve.
  const std::function<double&(App&)> values[] = {
      [](App& a) -> double& { return a.devices.DeviceSettings[1].CrossoverFreq[3]; },
      [](App& a) -> double& { return CurveWithPoints(a.fir.ExternalFirResponse[1][0], 4)[4]; }};
  for (const Case& c : cases)
    for (const auto& value : values) {
      SCOPED_TRACE(c.what);
      App app{ui::Services{}};
      // The accessor is called anew for each use instead of keeping its reference, because a
      // restore may replace the storage of the curve's vector and leave an older reference
      // dangling.
      value(app) = c.was;
      const DeviceRecordsCopy was = DeviceRecordsCopy::Take(app, 1);
      value(app) = c.now;
      EXPECT_EQ(DeviceRecordsCopy::Take(app, 1) == was, c.same);
      // Restores in the cases expected to be equal as well, where putting the value back must
      // leave it as it was.
      was.Restore(app);
      EXPECT_TRUE(DeviceRecordsCopy::Take(app, 1) == was);
      // Looks at the App's value directly, without relying on the copy's own comparison. For "0,
      // then -0" the sign bit must be clear again after the restore, which an ordinary == on the
      // two zeros could not show.
      EXPECT_EQ(std::signbit(value(app)), std::signbit(c.was));
    }
}

}  // namespace
