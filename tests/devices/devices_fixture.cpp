/*
 * Puts devices, passwords and project files in place for a test. Listing a device writes straight
 * into the App's shared list and settings arrays, while the password and the project files go
 * through the program's own commands. A file command takes its path from the queue of file
 * results, so the path is queued before the click.
 */
#include "devices_fixture.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "common/settings.h"
#include "common/tables.h"
#include "link/device_memory.h"
#include "shell/mdi_frm_main.h"

namespace devtest {

void DevicesTest::ListTcp(int dev, const std::string& address) {
  DeviceListEntry& entry = t.app.list.DeviceList[dev];
  entry.Listed = kTrue;
  entry.Connected = kFalse;
  entry.LinkKind = kLinkTcp;
  entry.Address = address;
  entry.DeviceNumber = static_cast<std::int16_t>(dev);
  entry.DisplayName = std::string(ModelNames[0]);
  t.app.devices.DeviceSettings[dev].ModelCode = 0;
  DeviceMemory(t.app).LoadDefaultImage(static_cast<std::uint8_t>(dev));
}

void DevicesTest::StoreAdminPassword(const std::string& password) {
  std::istringstream typed(password + "\n");
  std::ostringstream told;
  EXPECT_EQ(RunSetAdminPassword(typed, told, t.app.shell.AppPath, 1), 0) << told.str();
}

void DevicesTest::ListUsb(int dev) {
  // The text "USB" fills the address field; the link kind set by ListTcp is then replaced, since
  // that call marks every entry as TCP.
  ListTcp(dev, "USB");
  t.app.list.DeviceList[dev].LinkKind = kLinkUsb;
}

std::string DevicesTest::SaveProject(MDIFrmMain& main, const std::string& name) {
  std::filesystem::create_directories(t.base.File("Project"));
  const std::string path = t.base.File("Project/" + name);
  t.services.files.QueueResult(path);
  main.ImageButton_Click(2);
  return path;
}

void DevicesTest::OpenProject(MDIFrmMain& main, const std::string& path) {
  t.services.files.QueueResult(path);
  main.ImageButton_Click(1);
}

}  // namespace devtest
