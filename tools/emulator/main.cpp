// talvex-emulator: emulated amplifiers on loopback TCP addresses and/or a pseudo-terminal, to try the
// program without hardware.
//   talvex-emulator --tcp 127.0.0.2 [--tcp 127.0.0.3 ...] [--count N] [--port P] [--model M] [--id I]
//                   [--byte6 B] [--pty [--com N]]
//                   [--fault silent|short|garbage|late|close|close-mid|flood [--after N] [--times N]
//                    [--late-ms MS] [--command C]]
//                   [--levels B,B,B,B,B,B,B,B] [--temperatures B,B,B,B] [--sources B,B,B,B]
//                   [--animate [--animate-ms MS]] [--ready FILE]
// --count N serves N devices on consecutive addresses from each --tcp address; ids count up from --id.
// --com N links $TALVEX_PORTS/COMN to the pseudo-terminal so the program finds it as "COMN".
// --fault makes every device misbehave: after N frames answered normally (--after, default 0), the next
// --times frames (default: all) get no reply, a short one, junk, a reply --late-ms late (default 2500), the
// connection closed, or junk without end in place of the reply (a flood, until the connection closes);
// --command C limits it to frames with that command byte (decimal or 0x..).
// --levels, --temperatures and --sources set what every device reports to the meter, status and source
// requests (bytes as the device sends them); --animate makes them move instead, one step every --animate-ms
// (default 80), so the editor shows working meters.
// --ready FILE writes FILE (the lines printed above it) once every device serves, so that a script can wait
// for it; the emulator ends with 1 and writes no FILE when a device cannot start (an address in use).

#include <arpa/inet.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device.h"
#include "firmware_port.h"
#include "meter_animation.h"
#include "servers.h"

namespace {

// Frames each device keeps in its log while the program serves (the program never reads the log).
constexpr std::size_t kLogLimit = 4096;

void Usage() {
  std::fprintf(stderr,
               "usage: talvex-emulator [--tcp ADDRESS]... [--count N] [--port PORT] [--model 0..4] [--id ID]\n"
               "                       [--byte6 B] [--pty [--com N]]\n"
               "                       [--fault silent|short|garbage|late|close|close-mid|flood [--after N] [--times N]\n"
               "                        [--late-ms MS] [--command C]]\n"
               "                       [--levels B,B,B,B,B,B,B,B] [--temperatures B,B,B,B] [--sources B,B,B,B]\n"
               "                       [--animate [--animate-ms MS]] [--ready FILE]\n");
}

bool ParseInt(const char* text, int low, int high, int& out, int base = 10) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, base);
  if (end == text || *end != '\0' || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

// A comma-separated list of exactly N bytes 0..255 (decimal or 0x..).
template <std::size_t N>
bool ParseBytes(const std::string& text, std::array<std::uint8_t, N>& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t end = i + 1 < N ? text.find(',', start) : text.size();
    if (end == std::string::npos) return false;
    int v = 0;
    if (!ParseInt(text.substr(start, end - start).c_str(), 0, 255, v, 0)) return false;
    out[i] = static_cast<std::uint8_t>(v);
    start = end + 1;
  }
  return true;
}

bool ParseFault(const std::string& name, emu::Fault& out) {
  static const std::pair<const char*, emu::Fault> kinds[] = {
      {"silent", emu::Fault::Silent}, {"short", emu::Fault::ShortReply}, {"garbage", emu::Fault::Garbage},
      {"late", emu::Fault::Late},     {"close", emu::Fault::Close},      {"close-mid", emu::Fault::CloseMidReply},
      {"flood", emu::Fault::Flood}};
  for (const auto& [text, kind] : kinds) {
    if (name == text) {
      out = kind;
      return true;
    }
  }
  return false;
}

std::string NextAddress(const std::string& address, int step) {
  in_addr a{};
  if (::inet_pton(AF_INET, address.c_str(), &a) != 1) return address;
  a.s_addr = htonl(ntohl(a.s_addr) + static_cast<std::uint32_t>(step));
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// Prints a line to standard output and keeps it in `printed`.
void Print(std::string& printed, const std::string& line) {
  std::printf("%s\n", line.c_str());
  printed += line + "\n";
}

// The ready file appears whole or not at all: written beside its name, then renamed to it.
bool WriteReadyFile(const std::string& path, const std::string& text) {
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  FILE* file = std::fopen(temp.c_str(), "w");
  if (file == nullptr) return false;
  const bool written = std::fputs(text.c_str(), file) >= 0;
  if (std::fclose(file) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> addresses;
  int count = 1, port = emu::DefaultDevicePort(), model = 0, id = 1, byte6 = 0, com = 0;
  bool pty = false, animate = false;
  int animateMs = 80;
  bool hasLevels = false, hasTemperatures = false, hasSources = false;
  std::array<std::uint8_t, 8> levels{};
  std::array<std::uint8_t, 4> temperatures{}, sources{};
  emu::FaultPlan fault;
  fault.lateMs = 2500;
  std::string readyFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--tcp" && hasValue) {
      addresses.emplace_back(argv[++i]);
    } else if (arg == "--count" && hasValue && ParseInt(argv[i + 1], 1, 100, count)) {
      ++i;
    } else if (arg == "--port" && hasValue && ParseInt(argv[i + 1], 0, 65535, port)) {
      ++i;
    } else if (arg == "--model" && hasValue && ParseInt(argv[i + 1], 0, 255, model)) {
      ++i;
    } else if (arg == "--id" && hasValue && ParseInt(argv[i + 1], 0, 255, id)) {
      ++i;
    } else if (arg == "--byte6" && hasValue && ParseInt(argv[i + 1], 0, 255, byte6)) {
      ++i;
    } else if (arg == "--com" && hasValue && ParseInt(argv[i + 1], 1, 64, com)) {
      ++i;
    } else if (arg == "--fault" && hasValue && ParseFault(argv[i + 1], fault.kind)) {
      ++i;
    } else if (arg == "--after" && hasValue && ParseInt(argv[i + 1], 0, 1000000000, fault.after)) {
      ++i;
    } else if (arg == "--times" && hasValue && ParseInt(argv[i + 1], 1, 1000000000, fault.count)) {
      ++i;
    } else if (arg == "--late-ms" && hasValue && ParseInt(argv[i + 1], 0, 600000, fault.lateMs)) {
      ++i;
    } else if (arg == "--command" && hasValue && ParseInt(argv[i + 1], 0, 255, fault.onlyCommand, 0)) {
      ++i;
    } else if (arg == "--levels" && hasValue && ParseBytes(argv[i + 1], levels)) {
      hasLevels = true;
      ++i;
    } else if (arg == "--temperatures" && hasValue && ParseBytes(argv[i + 1], temperatures)) {
      hasTemperatures = true;
      ++i;
    } else if (arg == "--sources" && hasValue && ParseBytes(argv[i + 1], sources)) {
      hasSources = true;
      ++i;
    } else if (arg == "--animate") {
      animate = true;
    } else if (arg == "--animate-ms" && hasValue && ParseInt(argv[i + 1], 1, 60000, animateMs)) {
      ++i;
    } else if (arg == "--ready" && hasValue) {
      readyFile = argv[++i];
    } else if (arg == "--pty") {
      pty = true;
    } else {
      Usage();
      return 2;
    }
  }
  if (addresses.empty() && !pty) {
    Usage();
    return 2;
  }

  // Stop on SIGINT or SIGTERM, taken synchronously below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::string printed;  // what went to standard output, for the ready file
  std::vector<std::unique_ptr<emu::Device>> devices;
  std::vector<std::unique_ptr<emu::TcpServer>> tcpServers;
  int nextId = id;
  for (const std::string& first : addresses) {
    for (int k = 0; k < count; ++k) {
      emu::Identity identity{static_cast<std::uint8_t>(nextId++), static_cast<std::uint8_t>(model), 0,
                             static_cast<std::uint8_t>(byte6)};
      devices.push_back(std::make_unique<emu::Device>(identity));
      devices.back()->SetLogLimit(kLogLimit);
      if (fault.kind != emu::Fault::None) devices.back()->InjectFault(fault);
      auto server = std::make_unique<emu::TcpServer>(*devices.back(), NextAddress(first, k), port);
      std::string error;
      if (!server->Start(&error)) {
        std::fprintf(stderr, "talvex-emulator: %s\n", error.c_str());
        return 1;
      }
      Print(printed, "tcp " + server->Address() + ":" + std::to_string(server->Port()) + " id " +
                         std::to_string(identity.id) + " model " + std::to_string(model));
      tcpServers.push_back(std::move(server));
    }
  }
  std::unique_ptr<emu::FirmwarePort> firmwarePort;
  std::unique_ptr<emu::PtyServer> ptyServer;
  std::string link;
  if (pty) {
    emu::Identity identity{static_cast<std::uint8_t>(nextId), static_cast<std::uint8_t>(model), 0,
                           static_cast<std::uint8_t>(byte6)};
    devices.push_back(std::make_unique<emu::Device>(identity));
    devices.back()->SetLogLimit(kLogLimit);
    if (fault.kind != emu::Fault::None) devices.back()->InjectFault(fault);
    // The USB device also answers the firmware loader (docs/firmware-protocol.md).
    firmwarePort = std::make_unique<emu::FirmwarePort>(*devices.back());
    ptyServer = std::make_unique<emu::PtyServer>(*devices.back());
    std::string error;
    if (!ptyServer->Start(&error)) {
      std::fprintf(stderr, "talvex-emulator: %s\n", error.c_str());
      return 1;
    }
    Print(printed, "pty " + ptyServer->Path() + " id " + std::to_string(identity.id) + " model " + std::to_string(model));
    const char* folder = std::getenv("TALVEX_PORTS");
    if (com > 0 && folder != nullptr && *folder != '\0') {
      link = std::string(folder) + "/COM" + std::to_string(com);
      ::unlink(link.c_str());
      if (::symlink(ptyServer->Path().c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "talvex-emulator: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        link.clear();
      } else {
        Print(printed, "port COM" + std::to_string(com) + " -> " + ptyServer->Path());
      }
    }
  }
  std::vector<emu::Device*> served;
  for (const auto& d : devices) {
    if (hasLevels) d->SetLevels(levels);
    if (hasTemperatures) d->SetTemperatures(temperatures);
    if (hasSources) d->SetActiveSources(sources);
    served.push_back(d.get());
  }
  std::unique_ptr<emu::MeterAnimator> animator;
  if (animate) animator = std::make_unique<emu::MeterAnimator>(served, animateMs);
  std::fflush(stdout);
  if (!readyFile.empty() && !WriteReadyFile(readyFile, printed)) {
    std::fprintf(stderr, "talvex-emulator: cannot write %s: %s\n", readyFile.c_str(), std::strerror(errno));
    if (!link.empty()) ::unlink(link.c_str());
    return 1;
  }

  int signal = 0;
  sigwait(&stopSignals, &signal);
  if (!link.empty()) ::unlink(link.c_str());
  return 0;
}
