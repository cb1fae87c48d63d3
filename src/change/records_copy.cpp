/*
 * Takes one device's records out of the App, puts them back and compares two such copies, all
 * driven by one list of records. ForEachRecord hands its visitor a name, a pointer to the copy's
 * member and a place, an object that finds the same record in the App for a device index. Take and
 * Restore use the member with the place, the comparisons use the member alone, and RecordNames
 * needs only its type. A record added to that list is therefore taken, restored, compared and
 * named together.
 */
#include "change/records_copy.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

// The fields of the records that are compared and named field by field. A field added to one of these
// structs goes here as well (tests/programs/records_copy_test.cpp fails until it does).
template <class Visit>
void ForEachField(const DeviceSettingsRecord*, Visit&& visit) {
  using S = DeviceSettingsRecord;
  visit("BandGain", &S::BandGain);
  visit("BandFreq", &S::BandFreq);
  visit("BandQ", &S::BandQ);
  visit("BandBypass", &S::BandBypass);
  visit("BandType", &S::BandType);
  visit("ChannelEqBypass", &S::ChannelEqBypass);
  visit("CrossoverMode", &S::CrossoverMode);
  visit("CrossoverFreq", &S::CrossoverFreq);
  visit("CrossoverSlope", &S::CrossoverSlope);
  visit("ProgramNames", &S::ProgramNames);
  visit("LoadedProgramName", &S::LoadedProgramName);
  visit("IdentifyByte5", &S::IdentifyByte5);
  visit("IdentifyByte6", &S::IdentifyByte6);
  visit("ModelCode", &S::ModelCode);
  visit("ShowBandMarkers", &S::ShowBandMarkers);
}
template <class Visit>
void ForEachField(const FirState::ResponseSource*, Visit&& visit) {
  using S = FirState::ResponseSource;
  visit("taps", &S::taps);
  visit("last", &S::last);
  visit("pointsWritten", &S::pointsWritten);
}

// True for a struct with a ForEachField overload. The pointer argument only picks the overload and
// is null, so an overload must not read through it. Overloads have to stand above this concept, or
// lookup misses them and the struct falls through to the other comparisons in Same.
template <class T>
concept HasFields = requires {
  ForEachField(static_cast<const T*>(nullptr), [](const char*, auto) {});
};

template <class T>
struct IsSequence : std::false_type {};
template <class T, std::size_t N>
struct IsSequence<std::array<T, N>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Bytes that say everything about a value: floating values (bit for bit) and plain structs of bytes and
// integers without padding (the header, the program block, taps).
template <class T>
inline constexpr bool kComparedAsBytes = std::is_floating_point_v<T> || std::has_unique_object_representations_v<T>;

// The order of the branches matters: field by field comes first, so padding between the fields of
// a listed struct is not compared. An array of bytes has unique representations and is compared
// whole by memcmp, while an array of doubles goes on to the sequence branch. Comparing floating
// values as bytes makes a NaN equal to an identical NaN, and 0.0 different from -0.0.
template <class T>
bool Same(const T& a, const T& b) {
  static_assert(!std::is_same_v<T, long double>, "long double has padding bytes");
  if constexpr (HasFields<T>) {
    bool same = true;
    ForEachField(static_cast<const T*>(nullptr), [&](const char*, auto m) { same = same && Same(a.*m, b.*m); });
    return same;
  } else if constexpr (kComparedAsBytes<T>) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  } else if constexpr (IsSequence<T>::value) {
    using E = typename T::value_type;
    // Both comparisons below take their length from a alone, so unequal sizes must end here or b
    // would be read past its end.
    if (a.size() != b.size()) return false;
    // An empty vector may give a null data(), which memcmp must not get even for zero bytes.
    if constexpr (kComparedAsBytes<E>)
      return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(E)) == 0;
    else
      return std::equal(a.begin(), a.end(), b.begin(), [](const E& x, const E& y) { return Same(x, y); });
  } else if constexpr (IsOptional<T>::value) {
    // Once has_value agrees, !a means that both are empty, so neither is dereferenced without a
    // value.
    return a.has_value() == b.has_value() && (!a || Same(*a, *b));
  } else {
    // What reaches this branch, such as a string, needs an operator== of its own, or the build
    // stops here.
    return a == b;
  }
}

// The FIR curves are held apart, each device's made when it first gets some: a place of their own.
struct FirCurvesPlace {};

template <class Place, class T>
void TakeFrom(const App& app, std::size_t d, Place place, T& to) {
  to = place(app, d);
}
// Preferred to the template above for FirCurvesPlace, which has no call operator. A device without
// curves is recorded as an empty optional, which PutBack later reads as the order to forget them.
void TakeFrom(const App& app, std::size_t d, FirCurvesPlace, std::optional<FirCurveSet>& to) {
  if (const FirCurveSet* curves = app.curves.FindFirCurves(static_cast<int>(d)))
    to = *curves;
  else
    to.reset();
}

template <class Place, class T>
void PutBack(App& app, std::size_t d, Place place, const T& from) {
  place(app, d) = from;
}
// A device that had no FIR curves has none again: an operation may have made them.
void PutBack(App& app, std::size_t d, FirCurvesPlace, const std::optional<FirCurveSet>& from) {
  if (from)
    app.curves.FirCurves(static_cast<int>(d)) = *from;
  else
    app.curves.ForgetFirCurves(static_cast<int>(d));
}

// A device's record in the App: element d of the member Records of the state struct State, or a member of
// the device's list entry.
template <auto State, auto Records>
struct In {
  // AppT becomes const App in TakeFrom and App in PutBack, so one place gives a read-only
  // reference for the copy and a writable one for the restore.
  template <class AppT>
  auto& operator()(AppT& app, std::size_t d) const {
    return ((app.*State).*Records)[d];
  }
};
template <auto Field>
struct InListEntry {
  template <class AppT>
  auto& operator()(AppT& app, std::size_t d) const {
    return app.list.DeviceList[d].*Field;
  }
};

}  // namespace

// The one list of the records: each one's name, its member here and its place in the App.
template <class Visit>
void DeviceRecordsCopy::ForEachRecord(Visit&& visit) {
  using C = DeviceRecordsCopy;
  using D = DeviceState;
  visit("devices.DeviceHeaders", &C::header, In<&App::devices, &D::DeviceHeaders>{});
  visit("devices.ProgramBlocks", &C::block, In<&App::devices, &D::ProgramBlocks>{});
  visit("devices.DeviceSettings", &C::settings, In<&App::devices, &D::DeviceSettings>{});
  visit("devices.ChannelNames", &C::channelNames, In<&App::devices, &D::ChannelNames>{});
  visit("devices.FirTaps", &C::taps, In<&App::devices, &D::FirTaps>{});
  visit("devices.FirmwareVersions", &C::firmware, In<&App::devices, &D::FirmwareVersions>{});
  visit("devices.OldFirmware", &C::oldFirmware, In<&App::devices, &D::OldFirmware>{});
  visit("devices.NoSourcePriority", &C::noSourcePriority, In<&App::devices, &D::NoSourcePriority>{});
  visit("devices.HideLockButtons", &C::hideLockButtons, In<&App::devices, &D::HideLockButtons>{});
  visit("devices.ExtendedProgramLoaded", &C::extendedProgram, In<&App::devices, &D::ExtendedProgramLoaded>{});
  visit("list.DisplayNames", &C::displayName, In<&App::list, &DeviceListState::DisplayNames>{});
  // Of the list entry only the display name and standby are recorded. Its Connected flag is not,
  // so a device taken off-line during an operation stays off-line after Restore.
  visit("list.DeviceList.DisplayName", &C::entryName, InListEntry<&DeviceListEntry::DisplayName>{});
  visit("list.DeviceList.Standby", &C::entryStandby, InListEntry<&DeviceListEntry::Standby>{});
  visit("fir.FirSettingsEdit", &C::firEdit, In<&App::fir, &FirState::FirSettingsEdit>{});
  visit("fir.FirSettingsApplied", &C::firApplied, In<&App::fir, &FirState::FirSettingsApplied>{});
  visit("fir.ExternalFirResponse", &C::externalFirResponse, In<&App::fir, &FirState::ExternalFirResponse>{});
  visit("fir.ExternalFirResponseSource", &C::externalFirResponseSource,
        In<&App::fir, &FirState::ExternalFirResponseSource>{});
  visit("fir.FirGraphCurve", &C::firGraphCurve, In<&App::fir, &FirState::FirGraphCurve>{});
  visit("fir.FirCurvesSaved", &C::firCurvesSaved, In<&App::fir, &FirState::FirCurvesSaved>{});
  visit("curves.FirCurves", &C::firCurves, FirCurvesPlace{});
  visit("links.LinkFlags", &C::linkFlags, In<&App::links, &ChannelLinkState::LinkFlags>{});
  visit("links.StereoFlags", &C::stereoFlags, In<&App::links, &ChannelLinkState::StereoFlags>{});
}

// dev is used as an index unchecked, so the caller validates it first, as QuietChange::Run does
// with ValidDevice.
DeviceRecordsCopy DeviceRecordsCopy::Take(const App& app, int dev) {
  const auto d = static_cast<std::size_t>(dev);
  DeviceRecordsCopy c;
  c.dev_ = dev;
  ForEachRecord([&](const char*, auto member, auto place) { TakeFrom(app, d, place, c.*member); });
  return c;
}

// Writes to the device the copy was taken from, and leaves the copy intact for another restore.
void DeviceRecordsCopy::Restore(App& app) const {
  const auto d = static_cast<std::size_t>(dev_);
  ForEachRecord([&](const char*, auto member, auto place) { PutBack(app, d, place, this->*member); });
  // This flag is not on the list: it is cleared rather than put back, because curves computed
  // since the copy may not match the restored records.
  app.devices.CurvesComputed[d] = kFalse;
}

// The device number is not compared: copies of two devices with the same records are equal.
bool DeviceRecordsCopy::operator==(const DeviceRecordsCopy& other) const {
  bool same = true;
  ForEachRecord([&](const char*, auto member, auto) { same = same && Same(this->*member, other.*member); });
  return same;
}

std::vector<std::string> DeviceRecordsCopy::RecordsThatDiffer(const DeviceRecordsCopy& other) const {
  std::vector<std::string> names;
  ForEachRecord([&](const char* name, auto member, auto) {
    const auto& mine = this->*member;
    const auto& theirs = other.*member;
    using T = std::remove_cvref_t<decltype(mine)>;
    // Leaves only the visitor; the walk goes on to the next record.
    if (Same(mine, theirs)) return;
    if constexpr (HasFields<T>) {
      ForEachField(static_cast<const T*>(nullptr), [&](const char* field, auto m) {
        // When only BandGain differs in the settings, this adds "devices.DeviceSettings.BandGain".
        // Only a record that itself has listed fields is split so; one that merely holds such
        // structs in a sequence is named whole below.
        if (!Same(mine.*m, theirs.*m)) names.push_back(std::string(name) + "." + field);
      });
    } else {
      names.emplace_back(name);
    }
  });
  return names;
}

// Gives the names RecordsThatDiffer can return, in the same order. It needs no copy, since the
// member's type alone decides whether a record is split into fields.
std::vector<std::string> DeviceRecordsCopy::RecordNames() {
  std::vector<std::string> names;
  ForEachRecord([&](const char* name, auto member, auto) {
    using T = std::remove_cvref_t<decltype(std::declval<const DeviceRecordsCopy&>().*member)>;
    if constexpr (HasFields<T>)
      ForEachField(static_cast<const T*>(nullptr),
                   [&](const char* field, auto) { names.push_back(std::string(name) + "." + field); });
    else
      names.emplace_back(name);
  });
  return names;
}
