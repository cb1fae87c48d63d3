/*
 * Lays the window out in twips and fills in the two version texts when it loads. The program
 * version comes from ShellState, so the splash window must have set it by then; the firmware text
 * depends on CurrentDevice. Both parts of the OK button close the window.
 */
#include "shell/frm_version.h"

#include "common/app.h"

FrmVersion::FrmVersion(App& app)
    : ui::Form("FrmVersion", app.svc),
      Picture1(*this, "Picture1"),
      ImageLogo(*this, "ImageLogo"),
      Label1(*this, "Label1"),
      Label2(*this, "Label2"),
      Label4(*this, "Label4"),
      Label3(*this, "Label3"),
      ImgBtn1(*this, "ImgBtn1"),
      LblBtn1(*this, "LblBtn1"),
      app_(app) {
  SetCaption("About");
  SetBorderStyle(3);
  Move(0, 0, 4800, 3300);
  SetClientSize(4680, 2895);
  Picture1.Place(nullptr, 0, 0, 4680, 1020);
  Picture1.SetBackColor(0x00302820);
  // Centred in the 4680 x 1020 picture: (4680 - 2400) / 2 = 1140 and (1020 - 540) / 2 = 240.
  ImageLogo.Place(&Picture1, 1140, 240, 2400, 540);
  ImageLogo.SetPicture("logo");
  ImageLogo.SetStretch(true);
  Label1.Place(nullptr, 480, 1320, 1800, 255);
  Label1.SetCaption("Software Version:");
  Label2.Place(nullptr, 2400, 1320, 1800, 255);
  Label4.Place(nullptr, 480, 1680, 1800, 255);
  Label4.SetCaption("Firmware Version:");
  Label3.Place(nullptr, 2400, 1680, 1800, 255);
  ImgBtn1.Place(nullptr, 1860, 2220, 960, 375);
  ImgBtn1.SetPicture("button");
  ImgBtn1.SetStretch(true);
  LblBtn1.Place(nullptr, 1860, 2280, 960, 255);
  LblBtn1.SetCaption("OK");
  LblBtn1.SetAlignment(ui::vbCenter);
  LblBtn1.SetBackStyle(0);
  LblBtn1.SetActsAsButton(true);
  SetDefaultControl(&LblBtn1);  // Enter presses OK
  LblBtn1.Click = [this](int) { LblBtn1_Click(); };
  // The label covers only the middle of the button picture, so clicks on the 60 twips above and
  // below it arrive here.
  ImgBtn1.Click = [this](int) { ImgBtn1_Click(); };
}

void FrmVersion::Form_Load() {
  Label2.SetCaption(app_.shell.ProgramVersion);
  const int dev = app_.shell.CurrentDevice;
  // Guards the array index; a device number out of range leaves the text empty.
  const bool known = dev >= 0 && dev < kDeviceCount;
  Label3.SetCaption(known ? app_.devices.FirmwareVersions[static_cast<std::size_t>(dev)] : std::string());
}

void FrmVersion::LblBtn1_Click() { Unload(ui::UnloadMode::FormCode); }

void FrmVersion::ImgBtn1_Click() { Unload(ui::UnloadMode::FormCode); }
