#pragma once
// Copies a device's header and program block between ImageBuffer (device order) and the device's records
// (record order).

#include <cstdint>

#include "common/app.h"

class DeviceImagePacking {
 public:
  explicit DeviceImagePacking(App& app) : app_(app) {}

  // ImageBuffer bytes 0..95 -> DeviceHeaders(dev). False (nothing copied) for a device number outside 0..100.
  bool UnpackDeviceHeader(std::int16_t dev);
  // DeviceHeaders(dev) -> ImageBuffer bytes 0..95.
  bool PackDeviceHeader(std::int16_t dev);
  // ImageBuffer bytes 96..767 -> ProgramBlocks(dev).
  bool UnpackProgramBlock(std::int16_t dev);
  // ProgramBlocks(dev) -> ImageBuffer bytes 96..767.
  bool PackProgramBlock(std::int16_t dev);

 private:
  App& app_;
};
