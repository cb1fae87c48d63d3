#pragma once
// The "About" window: the program's version and the firmware version of the device open in the editor.

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/picture_box.h"

struct App;

class FrmVersion : public ui::Form {
 public:
  explicit FrmVersion(App& app);

  ui::PictureBox Picture1;
  ui::Image ImageLogo;
  ui::Label Label1;  // "Software Version:"
  ui::Label Label2;  // ProgramVersion
  ui::Label Label4;  // "Firmware Version:"
  ui::Label Label3;  // FirmwareVersions(CurrentDevice)
  ui::Image ImgBtn1;
  ui::Label LblBtn1;  // "OK"

  void Form_Load() override;
  void LblBtn1_Click();
  void ImgBtn1_Click();

 private:
  App& app_;
};
