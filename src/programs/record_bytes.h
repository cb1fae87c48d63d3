#pragma once
// The device header and program block as the workspace, project and preset files store them: the record
// layout (channel fields value after value), with the device password never written to a file.

#include <cstdint>

#include "common/device_records.h"
#include "programs/binary_io.h"

inline constexpr int kPasswordOffset = 38;  // DeviceHeader.DevicePassword within the stored header
inline constexpr int kPasswordSize = 6;

// Writes the 96 header bytes; the password bytes are written as zeros.
void PutDeviceHeader(ByteWriter& out, const DeviceHeader& header);
// Reads the 96 header bytes into the record and zeroes its password, whatever the file holds.
bool GetDeviceHeader(ByteReader& in, DeviceHeader& header);

void PutProgramBlock(ByteWriter& out, const ProgramBlock& block);
bool GetProgramBlock(ByteReader& in, ProgramBlock& block);
