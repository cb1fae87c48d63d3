#pragma once
// The busy flags and hand-over values of the device list window and its dialogs. The list window raises the
// busy flags around its commands so that the device poll and the editor's meter timer stand still; the
// connect, add and editor-opening code read the hand-over values the window sets before it opens them.

#include <cstdint>

#include "common/types.h"

struct ListFlags {
  Bool16 ListPollSuspended = kFalse;  // the device-poll timer does nothing while set
  Bool16 ListBusy = kFalse;           // the editor's meter timer skips its tick while set
  Bool16 EditorBusy = kFalse;         // the editor's meter timer skips its tick while set

  Bool16 ConnectOneMode = kFalse;          // True: the connect dialog works on ConnectTargetDevice alone
  std::int16_t ConnectTargetDevice = 0;    // the device to connect; after connect all, the editor's device
  Bool16 EditorNeedsReload = kFalse;       // raised when the records of the editor's device changed
  std::int16_t NewDeviceNumber = 0;        // the entry the add dialog fills
  float DragStartX = 0;                    // mouse position (twips) at the start of a window drag
  float DragStartY = 0;
};
