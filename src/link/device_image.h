#pragma once
// Copies a device's header and program block between ImageBuffer (device order) and the device's records
// (record order).

#include "common/app.h"

class DeviceImagePacking {
 public:
  explicit DeviceImagePacking(App& app) : app_(app) {}

  // ImageBuffer bytes 0..95 -> DeviceHeaders(dev). False (nothing copied) for a device number outside 0..100.
  bool UnpackDeviceHeader(int dev);
  // DeviceHeaders(dev) -> ImageBuffer bytes 0..95.
  bool PackDeviceHeader(int dev);
  // ImageBuffer bytes 96..767 -> ProgramBlocks(dev).
  bool UnpackProgramBlock(int dev);
  // ProgramBlocks(dev) -> ImageBuffer bytes 96..767.
  bool PackProgramBlock(int dev);

 private:
  App& app_;
};
