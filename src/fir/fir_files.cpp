// The FIR coefficient text files and their companion settings files (".chf"), the design of an output's
// applied FIR for them, and the reader of external coefficient files for the import window.

#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "common/edit_lock.h"
#include "common/shell_state.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "platform/filter_design.h"
#include "ui/format.h"

namespace {

constexpr const char* kFileWrong = " File wrong";
constexpr const char* kErrorTitle = " Error";
constexpr std::size_t kChfFieldBytes = 12;  // six 16-bit values before the name

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

std::string FileTitle(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name of a settings file: the stem, cut to 13 characters and three blanks when longer than 16.
std::string FirNameFromStem(const std::string& stem) {
  return stem.size() > static_cast<std::size_t>(kFirNameLength) ? stem.substr(0, 13) + "   " : stem;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

void PutI16(std::string& out, int v) {
  const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

std::int16_t GetI16(const std::string& in, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(in[at]) | (static_cast<std::uint8_t>(in[at + 1]) << 8));
}

}  // namespace

std::string FirChfBytes(const FirSettings& s) {
  std::string out;
  for (int v : {int{s.TapsIndex}, int{s.FirType}, int{s.HighPassEdge}, int{s.LowPassEdge}, int{s.WindowIndex},
                int{s.AttenuationIndex}})
    PutI16(out, v);
  out += s.Name.substr(0, kFirNameLength);
  return out;
}

std::optional<FirSettings> ParseFirChf(const std::string& bytes) {
  if (bytes.size() < kChfFieldBytes) return std::nullopt;
  FirSettings s;
  s.TapsIndex = GetI16(bytes, 0);
  s.FirType = GetI16(bytes, 2);
  s.HighPassEdge = GetI16(bytes, 4);
  s.LowPassEdge = GetI16(bytes, 6);
  s.WindowIndex = GetI16(bytes, 8);
  s.AttenuationIndex = GetI16(bytes, 10);
  s.Name = bytes.substr(kChfFieldBytes, kFirNameLength);
  // Every value must be one the panel's lists and the device's bytes can hold.
  const bool ok = s.TapsIndex >= 0 && s.TapsIndex < kFirTapsIndexCount && s.FirType >= 0 && s.FirType < kFirTypeCount &&
                  s.HighPassEdge >= 0 && s.LowPassEdge >= 0 && s.WindowIndex >= 0 && s.WindowIndex < kFirWindowCount &&
                  s.AttenuationIndex >= 0 && s.AttenuationIndex < kFirAttenuationIndexCount;
  if (!ok) return std::nullopt;
  return s;
}

std::string FirCoefficientText(const FirDesign& d, bool decimalComma) {
  std::string out;
  const int taps = d.Settings.TapsIndex >= 0 && d.Settings.TapsIndex < kFirTapsIndexCount
                       ? FirTapsCount(d.Settings.TapsIndex)
                       : FirTapsCount(0);
  for (int i = 0; i < taps; ++i) {
    out += ui::FormatNumber(d.Coefs[static_cast<std::size_t>(i)], decimalComma ? ',' : '.');
    out += "\r\n";
  }
  return out;
}

FirDesign ModFir::DesignFirForExport(int out) {
  FirDesign d;
  ExportDesign(out, d);
  return d;
}

bool ModFir::ExportDesign(int out, FirDesign& d) {
  d = FirDesign{};
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return false;
  const FirSettings& s = app_.fir.FirSettingsApplied[dev][out];
  FilterDesignComponent& designer = Designer(dev, out);
  if (fir::Design(designer, fir::ArgsFor(s, false)) != 0) {
    fir::WrongDesign(app_);
    return false;
  }
  if (s.FirType == kFirTypeBypass) {
    d.Coefs[0] = 1.0;
  } else {
    const auto& c = designer.Coefficients();
    for (std::size_t i = 0; i < c.size() && i < d.Coefs.size(); ++i) d.Coefs[i] = c[i];
  }
  d.Settings = s;
  d.Settings.Name.clear();
  return true;
}

void ModFir::SaveFirFiles(int ch) {
  if (ch < 4 || ch > 7 || !app_.svc.files) return;
  ui::FileDialogRequest request;
  request.save = true;
  request.filter = "FIR(*.Txt)|*.txt";
  request.initialFolder = DataPath(app_.shell, "\\FIR");
  const std::optional<std::string> path = app_.svc.files->Choose(request);
  if (!path || path->empty()) return;
  // A failed design saves nothing.
  FirDesign design;
  if (!ExportDesign(ch - 4, design)) return;
  // The name and the settings file come from the chosen name's stem, with or without a ".txt".
  const std::string title = FileTitle(*path);
  std::string stem = title;
  if (EndsWithNoCase(title, ".txt")) stem = title.substr(0, title.size() - 4);
  else if (const auto dot = title.find_last_of('.'); dot != std::string::npos && dot > 0) stem = title.substr(0, dot);
  if (stem.empty()) return;
  design.Settings.Name = FirNameFromStem(stem);
  app_.fir.FirFileDesign = design;
  const std::string folder = path->substr(0, path->size() - title.size());
  if (!WriteFileReplacing(*path, FirCoefficientText(design, app_.shell.DecimalComma != kFalse))) return;
  WriteFileReplacing(folder + stem + ".chf", FirChfBytes(design.Settings));
}

void ModFir::LoadFirSettingsFile(int ch) {
  const int dev = app_.shell.CurrentDevice;
  if (ch < 4 || ch > 7 || !ValidDevice(dev) || !app_.svc.files) return;
  ui::FileDialogRequest request;
  request.filter = "file preset (*.ChF)|*.chF";
  request.initialFolder = DataPath(app_.shell, "\\FIR");
  const std::optional<std::string> path = app_.svc.files->Choose(request);
  // The device may have locked while the file dialog stood open (the auto-lock ticks inside it).
  if (!path || path->empty() || RefuseIfLocked(app_, LockRule::EditorDevice)) return;
  auto wrong = [&] {
    if (app_.svc.messages) app_.svc.messages->Show(kFileWrong, kErrorTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  };
  if (!EndsWithNoCase(*path, "chf")) return wrong();
  // The file is only read: a short or damaged one is refused and left where it is.
  const std::optional<std::string> bytes = ReadWholeFile(*path);
  const std::optional<FirSettings> s = bytes ? ParseFirChf(*bytes) : std::nullopt;
  if (!s) return wrong();
  app_.fir.FirFileDesign.Settings = *s;
  FirSettings& edit = app_.fir.FirSettingsEdit[dev][ch - 4];
  edit = *s;
  if (app_.editor.CurrentChannel == ch) {
    FillFirPanel(edit);
    UpdateFirDesign();
  }
}

ExternalFirRead ReadExternalFir(const std::string& bytes, bool csv, bool decimalComma) {
  ExternalFirRead r;
  const std::size_t n = bytes.size();
  if (n < 2) {
    r.message = kExternalFirWrongType;
    return r;
  }
  // Separator of a CSV file, from every byte but the last nine: a line end makes it a text file.
  char separator = 0;  // 0: line rule
  if (csv) {
    const std::string head = n >= 10 ? bytes.substr(0, n - 9) : std::string();
    if (head.find_first_of("\r\n") != std::string::npos) separator = 0;
    else if (head.find(';') != std::string::npos) separator = ';';
    else if (head.find('.') != std::string::npos) separator = ',';
    else {
      r.message = kExternalFirWrongType;
      return r;
    }
  }
  const char decimal = decimalComma ? ',' : '.';
  auto isSeparator = [&](char c) { return separator ? c == separator : c == '\r' || c == '\n'; };
  // Stores one value; false (with the message) ends the reading.
  auto store = [&](std::string text) {
    if (r.values.size() >= static_cast<std::size_t>(kTapCount)) {
      r.message = " File wrong, max num of Taps = 512";
      return false;
    }
    // Blanks and line ends around a value are not part of it; the rest must be the whole number.
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    const std::optional<double> v = ui::ParseNumber(text, decimal);
    if (!v) {
      r.message = kFileWrong;
      return false;
    }
    r.values.push_back(*v);
    if (!(*v > -4.0 && *v < 4.0)) {
      r.message = " File wrong, coefficient out of range (<=-4 or >=+4)";
      return false;
    }
    return true;
  };
  std::string text;
  bool pending = false;
  for (char c : bytes) {
    if (isSeparator(c)) {
      pending = true;
      continue;
    }
    if (pending) {
      if (!store(text)) return r;
      text.clear();
      pending = false;
    }
    text.push_back(c == '.' || c == ',' ? decimal : c);
  }
  // The last value counts whether or not a separator or line end follows it.
  if (!text.empty() || !pending) {
    if (!store(text)) return r;
  }
  if (r.values.size() < 256) {
    r.message = " File wrong, min num of Taps = 256";
    return r;
  }
  if (r.values.size() % 32 != 0) {
    r.message = " File wrong, use one of the followings taps:\r\n256, 288, 320, 352, 384, 416, 448, 480, 512";
    return r;
  }
  r.tapsIndex = static_cast<int>((r.values.size() - 256) / 32);
  return r;
}

bool ModFir::LoadExternalFir(std::int16_t& filterIndex) {
  if (!app_.svc.files) return false;
  ui::FileDialogRequest request;
  request.filter = "FIR (*.Txt)|*.txt|FIR (*.Csv)|*.csv";
  request.filterIndex = filterIndex;
  request.initialFolder = app_.shell.FirImportFolder;
  const std::optional<std::string> path = app_.svc.files->Choose(request);
  // The device may have locked meanwhile.
  if (!path || path->empty() || RefuseIfLocked(app_, LockRule::EditorDevice)) return false;
  app_.fir.ExternalFirFileTitle = FileTitle(*path);
  auto fail = [&](const std::string& message) {
    if (app_.svc.messages) app_.svc.messages->Show(message, kErrorTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return false;
  };
  bool csv = false;
  if (EndsWithNoCase(*path, "txt")) {
    filterIndex = 1;
  } else if (EndsWithNoCase(*path, "csv")) {
    filterIndex = 2;
    csv = true;
  } else {
    return fail(kExternalFirWrongType);
  }
  const std::optional<std::string> bytes = ReadWholeFile(*path);
  if (!bytes) return fail(kFileWrong);
  const ExternalFirRead r = ReadExternalFir(*bytes, csv, app_.shell.DecimalComma != kFalse);
  FirDesign& d = app_.fir.FirFileDesign;
  for (std::size_t i = 0; i < r.values.size() && i < d.Coefs.size(); ++i) d.Coefs[i] = r.values[i];
  if (!r.message.empty()) return fail(r.message);
  d.Settings.TapsIndex = static_cast<std::int16_t>(r.tapsIndex);
  for (std::size_t i = r.values.size(); i < d.Coefs.size(); ++i) d.Coefs[i] = 0.0;
  return true;
}
