// Prints how long the firmware loader takes to flash images of a few sizes into the emulated device's
// boot code over a pseudo-terminal, and the rate it reaches. Each update must succeed and leave the image
// in the boot code byte for byte. The small mode flashes the smallest image only.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_set_check.h"
#include "emulator/device.h"
#include "emulator/firmware_port.h"
#include "emulator/servers.h"
#include "platform/firmware_loader.h"
#include "platform/firmware_loader_protocol.h"
#include "small_run.h"

// One emulated device, boot port and pseudo-terminal serve every size in turn, while the image,
// the loader and the event count start anew for each. A failed setup call returns 1 at once; a
// failed check only clears `ok`, so the larger sizes still run.
int main() {
  std::string folder = (std::filesystem::temp_directory_path() / "talvex-bench-XXXXXX").string();
  // mkdtemp replaces the XXXXXX inside the string itself, so `folder` names a real directory only
  // from here on.
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  emu::Device device;
  const bench::RefusedFramesEndTheRun refused(device);
  emu::FirmwarePort boot(device);
  emu::PtyServer server(device);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "pty: %s\n", error.c_str());
    return 1;
  }
  const std::string link = folder + "/COM1";
  // The link gives the pseudo-terminal's own path the name COM1 in the folder handed over as
  // `portsFolder`, and COM1 is the port Update is given.
  if (::symlink(server.Path().c_str(), link.c_str()) != 0) {
    std::perror("symlink");
    return 1;
  }
  FirmwareLoaderOptions options;
  options.portsFolder = folder;
  bool ok = true;
  const std::vector<std::size_t> sizes =
      bench::SmallRun() ? std::vector<std::size_t>{16} : std::vector<std::size_t>{16, 64, 256, 1024};
  for (const std::size_t kib : sizes) {
    fwproto::FirmwareFile file;
    file.versionMajor = 3;
    file.image.resize(kib * 1024);
    // The cast keeps the low 8 bits: 5, 36, 67 and so on, with i = 9 giving 284 - 256 = 28. As 31
    // is odd, all 256 values occur before the pattern repeats.
    for (std::size_t i = 0; i < file.image.size(); ++i) file.image[i] = static_cast<std::uint8_t>(i * 31 + 5);
    const std::string path = folder + "/image.sfu";
    const std::vector<std::uint8_t> bytes = fwproto::FormatFirmwareFile(file);
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before Update gets its path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    FirmwareLoaderComponent loader(options);
    int events = 0;
    loader.FwLoadProgress = [&events](std::int32_t, const std::string&, std::int32_t) { ++events; };
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t result = loader.Update(path, "COM1", 115200);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("firmware %5zu KiB: result %d, %.3f s, %.0f KiB/s, %d progress events\n", kib, result, seconds,
                static_cast<double>(kib) / seconds, events);
    // The check stands left of `&&`, so it still runs after an earlier one has failed.
    ok = bench::Check(result == 0, "the update succeeded") && ok;
    ok = bench::Check(boot.Flashed() && boot.FlashedImage() == file.image, "the boot code holds the image") && ok;
    ok = bench::Check(events > 0, "the loader told its progress") && ok;
  }
  std::printf("(a pseudo-terminal ignores the baud rate; a real port at 115200 baud carries about 11 KiB/s)\n");
  server.Stop();
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
