#pragma once
// Helpers shared by the FIR module's files.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/device_records.h"
#include "common/fir_settings.h"

class EditorControls;
class FilterDesignComponent;
namespace ui {
class ProgressBar;
}

namespace fir {

// What a design request hands the component (taps count or taps index as the length).
struct DesignArgs {
  std::int32_t length = 0;  // -1: the settings hold no valid taps index
  std::int32_t type = 0;
  double f1 = 0, f2 = 0;
  std::int32_t window = 0;
  double attenuationDb = 0;
};

inline constexpr std::int32_t kDesignBadLength = 1;

// The design request of a settings record; lengthAsIndex passes the taps index instead of the taps count.
DesignArgs ArgsFor(const FirSettings& s, bool lengthAsIndex);
// DesignFir with the request; 0 = designed.
std::int32_t Design(FilterDesignComponent& d, const DesignArgs& a);
// Coefficients as taps (x 2^21, saturated), zero after the last one.
void ScaledTaps(const std::vector<double>& coefficients, std::array<std::int32_t, kTapCount>& taps);
// Points 0..last of an output's FIR curve: the design's magnitude (designer given), the imported response
// (type ExtFIR) or 0 dB (Bypass).
void FillCurve(std::vector<double>& curve, const FilterDesignComponent* designer, int type,
               const std::vector<double>& external, int last);
void UnitImpulse(std::array<std::int32_t, kTapCount>& taps);
// True when output out of device dev runs its FIR crossover (its bit of the program block's FIR mode bits).
bool FirModeOf(const App& app, int dev, int out);
// "Wrong XOver paramaters" with an OK button.
void WrongDesign(App& app);

// True when every field fits its place in the device's settings block and the name has at most 16 bytes.
bool StorableSettings(const FirSettings& s);
// The settings into output out's FIR fields of a program block (name padded with blanks, control codes as
// blanks).
void StoreFirFields(ProgramBlock& block, int out, const FirSettings& s);
// How an output's FIR goes up, and the outputs linked to it with it: `takeRecords` puts into the PC's
// records what the upload changes there for output `out` (its FIR fields in the program block, its applied
// settings, its curves); each output of `linked` (0..3, not `out`) then takes out's edited settings, fields
// and curves, and with `imported` its imported response too. The bar, when given, advances after each
// acknowledged write, each apply and each final command; `operation` names it in the one message of a
// failure, and `ownFailureText`/`ownFailureTitle`, when given, are that message's own text (told with what
// the upload left, in place of the sender's: the caller tells nothing more).
struct FirUpload {
  int out = 0;
  std::vector<int> linked;
  bool imported = false;
  std::function<void()> takeRecords;
  ui::ProgressBar* bar = nullptr;
  std::string operation = "The FIR update";
  std::string ownFailureText;
  std::string ownFailureTitle;
};
// The outputs (0..3) of linked channels (4..7) of an upload of channel ch; nullopt when one is not an
// output, is ch itself or comes twice.
std::optional<std::vector<int>> LinkedOutputs(int ch, const std::vector<int>& linkedChannels);
// One quiet upload (change/quiet_change.h) of the FIR of output `out` and its linked outputs: every record
// first (every output's FIR list fields brought into their lists, takeRecords, the linked outputs' copies,
// FirTaps of each from `tapBytes`), then, with the device muted, the settings block packed from the program
// block, and for each output in turn (out first) its 32 tap writes and its apply. True also for an off-line
// device, which takes the records only; on a failure nothing more is sent and every record is as it was.
bool UploadFirs(App& app, int dev, const std::array<std::uint8_t, kTapBytes>& tapBytes, const FirUpload& upload);
// Points 0..last of `from` (zeros where it is shorter) into `to` (a vector grows to hold them; an array
// takes as many as it holds).
template <class To, class From>
void CopyCurve(To& to, const From& from, int last) {
  if constexpr (requires { to.resize(std::size_t{}); }) {
    if (to.size() < static_cast<std::size_t>(last + 1)) to.resize(static_cast<std::size_t>(last + 1), 0.0);
  }
  const std::size_t n = last < 0 ? 0 : std::min(static_cast<std::size_t>(last) + 1, to.size());
  const std::size_t taken = std::min(n, from.size());
  if (static_cast<const void*>(to.data()) != static_cast<const void*>(from.data()))
    std::copy_n(from.begin(), taken, to.begin());
  std::fill(to.begin() + static_cast<std::ptrdiff_t>(taken), to.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
}

// The editor window's parts that the FIR procedures use (null or nothing while no editor exists).
ui::ProgressBar* EditorProgressBar(App& app);
// A failed upload: the bar hidden, the user told.
void UploadFailed(App& app, ui::ProgressBar* bar);
// The message of an update or a store that failed, and the titles of each.
inline constexpr const char* kFirNotUpdated = "FIR not updated";
inline constexpr const char* kUpdateFirTitle = "Update FIR to Device";
inline constexpr const char* kStoreFirTitle = "Store FIR to Device";
// Redraws the main response graph for channel ch.
void RedrawChannel(App& app, int ch);
// The kind buttons: all unlit, then the one of `kind` lit (a kind outside 0..4 lights none).
void ShowKindPictures(EditorControls& e, int kind);

}  // namespace fir
