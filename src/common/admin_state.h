#pragma once
// State of the device administration dialogs that outlives one opening or is shared with the editor: the
// answer of the lock-all prompt, the IP dialog's current values, and the bridge pair being edited.

#include <array>
#include <cstdint>

#include "common/types.h"

struct AdminState {
  Bool16 PasswordAccepted = kFalse;  // answer of FrmPwdMain, read by lock all and unlock all

  // FrmIPSetting's own values, kept from its first opening to the end of the run.
  std::uint8_t SelectedIpMode = 0;  // 0 STATIC, 1 DHCP
  std::array<std::uint8_t, 4> CurrentIpAddress{};
  std::array<std::uint8_t, 4> CurrentSubnetMask{};
  std::array<std::uint8_t, 4> CurrentGateway{};

  std::int16_t BridgePairToEdit = 0;  // 0 Ch1-2, 1 Ch3-4: the pair FrmSysType edits
  Bool16 BridgePairIsCh34 = kFalse;   // True only while SetupChannelModePanel lays out the Ch3-4 pair
};
