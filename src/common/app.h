#pragma once
// The one object that owns the system's state: the per-device, per-group and per-window records and flags,
// the long-lived components and the injected services. Each test builds a fresh App.

#include <memory>
#include <vector>

#include "common/admin_state.h"
#include "common/channel_links.h"
#include "common/curve_state.h"
#include "common/device_list.h"
#include "common/device_records.h"
#include "common/editor_state.h"
#include "common/fir_settings.h"
#include "common/group_editor_state.h"
#include "common/group_records.h"
#include "common/init_config.h"
#include "common/link_state.h"
#include "common/list_flags.h"
#include "common/programs_state.h"
#include "common/settings.h"
#include "common/shell_state.h"
#include "common/types.h"
#include "common/views.h"
#include "ui/services.h"

class TcpLinkComponent;
class SerialLinkComponent;
class FilterDesignComponent;
namespace ui {
class ModalWatch;
}

// App::FilterDesigns holds one instance per device and channel: FilterDesigns[dev * kFilterDesignChannels + ch].
inline constexpr int kFilterDesignChannels = 8;

struct App {
  explicit App(ui::Services services);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Wraps the services handed in, so that a message box or dialog opening ends every form's mouse capture.
  std::unique_ptr<ui::ModalWatch> modals;
  ui::Services svc;
  ShellState shell;
  LinkState link;
  DeviceListState list;
  ListFlags listFlags;
  InitConfigState init;
  DeviceState devices;
  ChannelLinkState links;  // link sets and stereo pairs per device
  FirState fir;
  GroupState groups;
  GroupEditorState groupEditor;  // the group windows' and the group editor's run-long state, group curves
  EditorState editor;
  Views views;
  Settings settings;
  AdminState admin;
  CurveState curves;  // response curves of the editor's device, graph scale, FIR curves
  ProgramsState programs;

  // Long-lived components, created by the main window's load.
  std::unique_ptr<TcpLinkComponent> TcpLink;
  std::unique_ptr<SerialLinkComponent> SerialLink;
  std::vector<std::unique_ptr<FilterDesignComponent>> FilterDesigns;  // per device and channel
  std::unique_ptr<FilterDesignComponent> SharedFilterDesign;

  // The filter design instance of device `dev`, channel `ch` (0..7); nullptr out of range or before the
  // main window's load has created them.
  FilterDesignComponent* FilterDesign(int dev, int ch);
};
