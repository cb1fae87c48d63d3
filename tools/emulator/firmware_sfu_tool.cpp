// talvex-sfu: packs a firmware image into a firmware file (.sfu) the update window accepts, or checks one.
//   talvex-sfu pack IMAGE OUT.sfu [--version MAJOR.MINOR] [--model 0..4]
//   talvex-sfu check FILE.sfu

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/firmware_loader_protocol.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: talvex-sfu pack IMAGE OUT.sfu [--version MAJOR.MINOR] [--model 0..4]\n"
               "       talvex-sfu check FILE.sfu\n");
}

// Writes `out` only on success, so a refused value leaves it as it was. strtol stops at the first
// character it cannot use: "3x" leaves `end` on the x and is refused. The empty text needs its own
// test, because there `end` already points at the terminator and the value is 0.
bool ParseByte(const std::string& text, int high, std::uint8_t& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0 || v > high) return false;
  out = static_cast<std::uint8_t>(v);
  return true;
}

const char* ErrorText(fwproto::FileError e) {
  switch (e) {
    case fwproto::FileError::Unreadable:
      return "cannot be read";
    case fwproto::FileError::TooShort:
      return "too short";
    case fwproto::FileError::BadMagic:
      return "not a firmware file";
    case fwproto::FileError::BadFormatVersion:
      return "unknown format version";
    case fwproto::FileError::BadLength:
      return "length does not match";
    case fwproto::FileError::BadChecksum:
      return "checksum does not match";
    case fwproto::FileError::None:
      break;
  }
  return "ok";
}

int Pack(int argc, char** argv) {
  // The two paths take argv[2] and argv[3], so options start at index 4. Wrong arguments return 2
  // here and in Check, trouble with a file returns 1.
  if (argc < 4) return Usage(), 2;
  fwproto::FirmwareFile file;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version" && i + 1 < argc) {
      const std::string v = argv[++i];
      const std::size_t dot = v.find('.');
      // "2.10" is split at the first dot into 2 and 10. "1.2.3" leaves "2.3" for the minor number,
      // which ParseByte refuses at its dot, and ".5" fails on the empty major number.
      if (dot == std::string::npos || !ParseByte(v.substr(0, dot), 255, file.versionMajor) ||
          !ParseByte(v.substr(dot + 1), 255, file.versionMinor)) {
        return Usage(), 2;
      }
    } else if (arg == "--model" && i + 1 < argc) {
      if (!ParseByte(argv[++i], 4, file.modelCode)) return Usage(), 2;
    } else {
      return Usage(), 2;
    }
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "talvex-sfu: cannot read %s\n", argv[2]);
    return 1;
  }
  file.image.assign(std::istreambuf_iterator<char>(in), {});
  // This comes before the output is opened, because opening truncates: a refused image leaves an
  // existing file at argv[3] untouched.
  if (file.image.empty() || file.image.size() > fwproto::kMaxImageSize) {
    std::fprintf(stderr, "talvex-sfu: the image must hold 1 byte to %u bytes\n", fwproto::kMaxImageSize);
    return 1;
  }
  const std::vector<std::uint8_t> bytes = fwproto::FormatFirmwareFile(file);
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One test covers a failed open, a failed write and buffered bytes that cannot be stored, since
  // an earlier failure stays set in the stream.
  if (!out.flush()) {
    std::fprintf(stderr, "talvex-sfu: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("%s: %zu bytes, version %d.%d\n", argv[3], file.image.size(), file.versionMajor, file.versionMinor);
  return 0;
}

int Check(int argc, char** argv) {
  if (argc != 3) return Usage(), 2;
  fwproto::FileError error = fwproto::FileError::None;
  const std::optional<fwproto::FirmwareFile> file = fwproto::ReadFirmwareFile(argv[2], &error);
  if (!file) {
    std::printf("%s: %s\n", argv[2], ErrorText(error));
    return 1;
  }
  // The string made by to_string lives until the end of this whole statement, so its c_str() is
  // still valid while printf runs.
  std::printf("%s: %zu bytes, version %d.%d, model %s\n", argv[2], file->image.size(), file->versionMajor,
              file->versionMinor,
              file->modelCode == fwproto::kAnyModel ? "any" : std::to_string(file->modelCode).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "pack") return Pack(argc, argv);
  if (command == "check") return Check(argc, argv);
  Usage();
  return 2;
}
