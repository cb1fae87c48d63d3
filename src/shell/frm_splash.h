#pragma once
// The start-up window: settles the display scale, the decimal separator, the base directory and the
// mode flags, warns about small screens, and after 2000 ms hands over to the main window and the device
// list window. The S key pressed meanwhile switches on the editor's test panel.

#include <string>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/picture_box.h"
#include "ui/timer.h"

struct App;
class MDIFrmMain;

inline constexpr const char* kProgramVersion = "3.4.2";
inline constexpr int kHandOverMs = 2000;

class frmSplash : public ui::Form {
 public:
  frmSplash(App& app, MDIFrmMain& main);

  ui::PictureBox PictureSplash;  // the start-up picture over the whole window; takes the keys
  ui::Image ImageTorvelIFir;     // the logo
  ui::Label LblVersion;
  ui::Timer Timer1;

  void Form_Load() override;
  void Form_KeyPress(int& KeyAscii);
  void Timer1_Timer();

 private:
  App& app_;
  MDIFrmMain& main_;
};

// Windows locale item LOCALE_SDECIMAL.
inline constexpr int LOCALE_SDECIMAL = 14;
// The value of one locale item of the user's locale: the decimal separator for LOCALE_SDECIMAL; an
// empty text for items the locale service does not know.
std::string GetLocaleString(ui::Services& services, int lcid, int lcType);

// Gives a window a client area of width x height pixels (height -1 keeps the present height); the
// window keeps its position, z-order and activation.
void SetClientSize(ui::Form& form, double dpiScale, int widthPx, int heightPx);
