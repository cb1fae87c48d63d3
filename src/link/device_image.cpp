/*
 * Moves a device's header and program block between its records and the shared ImageBuffer, each
 * method checking the device number before it indexes a record.
 */
#include "link/device_image.h"

bool DeviceImagePacking::UnpackDeviceHeader(std::int16_t dev) {
  // ImageBuffer does not say which device its bytes came from, so the caller must fill it for dev
  // first.
  if (!ValidDevice(dev)) return false;
  HeaderFromBytes(app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)], app_.devices.ImageBuffer.data(),
                  FieldOrder::Device);
  return true;
}

bool DeviceImagePacking::PackDeviceHeader(std::int16_t dev) {
  if (!ValidDevice(dev)) return false;
  HeaderToBytes(app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)], app_.devices.ImageBuffer.data(),
                FieldOrder::Device);
  return true;
}

bool DeviceImagePacking::UnpackProgramBlock(std::int16_t dev) {
  if (!ValidDevice(dev)) return false;
  // The block converters take a pointer to the block's own first byte, hence the offset into the
  // image.
  ProgramBlockFromBytes(app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)],
                        app_.devices.ImageBuffer.data() + kProgramBlockAddress, FieldOrder::Device);
  return true;
}

bool DeviceImagePacking::PackProgramBlock(std::int16_t dev) {
  if (!ValidDevice(dev)) return false;
  ProgramBlockToBytes(app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)],
                      app_.devices.ImageBuffer.data() + kProgramBlockAddress, FieldOrder::Device);
  return true;
}
