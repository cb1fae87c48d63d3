#include "link/device_image.h"

bool DeviceImagePacking::UnpackDeviceHeader(int dev) {
  if (!ValidDevice(dev)) return false;
  HeaderFromBytes(app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)], app_.devices.ImageBuffer.data(),
                  FieldOrder::Device);
  return true;
}

bool DeviceImagePacking::PackDeviceHeader(int dev) {
  if (!ValidDevice(dev)) return false;
  HeaderToBytes(app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)], app_.devices.ImageBuffer.data(),
                FieldOrder::Device);
  return true;
}

bool DeviceImagePacking::UnpackProgramBlock(int dev) {
  if (!ValidDevice(dev)) return false;
  ProgramBlockFromBytes(app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)],
                        app_.devices.ImageBuffer.data() + kProgramBlockAddress, FieldOrder::Device);
  return true;
}

bool DeviceImagePacking::PackProgramBlock(int dev) {
  if (!ValidDevice(dev)) return false;
  ProgramBlockToBytes(app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)],
                      app_.devices.ImageBuffer.data() + kProgramBlockAddress, FieldOrder::Device);
  return true;
}
