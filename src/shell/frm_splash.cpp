/*
 * Settles the start-up state kept in ShellState, then gives way to the main window. Loading
 * computes the display scale first, since the screen check, the sizes and the centring all use it.
 * It ends by starting the timer, whose tick shows the main window, then the device list, and
 * unloads this one. A key pressed meanwhile only sets flags.
 */
#include "shell/frm_splash.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/app.h"
#include "shell/mdi_frm_main.h"

namespace {

// 1440 twips to the inch over 96 pixels to the inch give 15.
constexpr int kTwipsPerPixelAt96 = 15;

}  // namespace

std::string GetLocaleString(ui::Services& services, int /*lcid*/, int lcType) {
  if (lcType != LOCALE_SDECIMAL || !services.locale) return {};
  return std::string(1, services.locale->DecimalSeparator());
}

void SetClientSize(ui::Form& form, double dpiScale, int widthPx, int heightPx) {
  if (dpiScale <= 0) return;
  const auto toTwips = [dpiScale](int px) {
    // 752 pixels at scale 1.25 give 752 * 15 / 1.25 = 9024 twips.
    return static_cast<int>(std::nearbyint(px * kTwipsPerPixelAt96 / dpiScale));
  };
  form.SetClientSize(toTwips(widthPx), heightPx < 0 ? -1 : toTwips(heightPx));
}

frmSplash::frmSplash(App& app, MDIFrmMain& main)
    : ui::Form("frmSplash", app.svc),
      PictureSplash(*this, "PictureSplash"),
      ImageTorvelIFir(*this, "ImageTorvelIFir"),
      LblVersion(*this, "LblVersion"),
      Timer1(*this, "Timer1"),
      app_(app),
      main_(main) {
  SetCaption("");
  SetBorderStyle(0);
  SetControlBox(false);
  PictureSplash.SetPicture("splash");
  PictureSplash.SetBackColor(0x00302820);
  ImageTorvelIFir.SetPicture("logo");
  ImageTorvelIFir.SetStretch(true);
  LblVersion.SetBackStyle(0);
  LblVersion.SetForeColor(0x00E0E0E0);
  LblVersion.SetAlignment(ui::vbRightJustify);
  Timer1.SetInterval(0);
  Timer1.Tick = [this](int) { Timer1_Timer(); };
  // The picture has the focus, so the keys arrive here and are passed on to the form's handler.
  PictureSplash.KeyPress = [this](int, int& KeyAscii) { Form_KeyPress(KeyAscii); };
}

void frmSplash::Form_Load() {
  ShellState& shell = app_.shell;
  ui::ScreenInfo screen = Svc().screen ? Svc().screen->Screen() : ui::ScreenInfo{};
  // 1. The display scale.
  const int dpi = screen.dpi > 0 ? screen.dpi : 96;
  // This equals dpi / 96: 96 gives 1, 120 gives 1.25 and 144 gives 1.5.
  shell.DpiScale = 0.75 / (72.0 / dpi);
  // 2. and 3. The scaled 1024 x 768 editor must fit the screen.
  if (shell.DpiScale * 1024 > screen.widthPx || shell.DpiScale * 768 > screen.heightPx) {
    if (Svc().messages) {
      Svc().messages->Show(
          "The size of the edit window exceed the size of the monitor\n"
          "please try to set the monitor resolution to 96dpi (small icon)",
          "QVR4 Series", ui::MsgButtons::OK, ui::MsgIcon::Information);
    }
  }
  // 4. 752 x 406 pixels at every DPI, the logo at pixel (4, 384).
  const double s = shell.DpiScale;
  // 11280 twips are 752 pixels of 15 twips; dividing by the scale keeps the pixel size, so 1.25
  // gives 9024.
  const int width = static_cast<int>(11280 / s);
  const int height = static_cast<int>(6090 / s);
  // Centred on the screen (the screen's size in twips at this scale).
  const int screenWidth = static_cast<int>(screen.widthPx * kTwipsPerPixelAt96 / s);
  const int screenHeight = static_cast<int>(screen.heightPx * kTwipsPerPixelAt96 / s);
  // A screen smaller than the window would give a negative offset; it is held at 0 so that the top
  // left corner stays on the screen.
  Move(std::max(0, (screenWidth - width) / 2), std::max(0, (screenHeight - height) / 2), width, height);
  PictureSplash.Place(nullptr, 0, 0, width, height);
  ImageTorvelIFir.Place(&PictureSplash, static_cast<int>(60 / s), static_cast<int>(5760 / s),
                        static_cast<int>(2400 / s), static_cast<int>(300 / s));
  // 5. Any separator but "." counts as a decimal comma.
  shell.DecimalComma = GetLocaleString(Svc(), 0, LOCALE_SDECIMAL) != "." ? 1 : 0;
  // 6.
  shell.ExtendedPrograms = kFalse;
  shell.ProgramVersion = kProgramVersion;
  LblVersion.Place(&PictureSplash, width - static_cast<int>(2400 / s), static_cast<int>(5760 / s),
                   static_cast<int>(2280 / s), static_cast<int>(300 / s));
  LblVersion.SetCaption("Version " + shell.ProgramVersion);
  // 7.
  if (screen.widthPx < 800 || screen.heightPx < 600) {
    if (Svc().messages) {
      Svc().messages->Show("Minimum display resolution is 800x600", "Warning", ui::MsgButtons::OK,
                           ui::MsgIcon::None);
    }
  }
  // 8. The base directory is the working directory, not the program's folder.
  std::error_code ec;
  // On failure this overload returns an empty path instead of throwing, and AppPath is then empty.
  shell.AppPath = std::filesystem::current_path(ec).string();
  // 9.
  shell.TestMode = kFalse;
  Timer1.SetInterval(kHandOverMs);
  Timer1.SetEnabled(true);
  PictureSplash.SetFocus();
}

void frmSplash::Form_KeyPress(int& KeyAscii) {
  // 83 is "S" and 115 is "s".
  if (KeyAscii == 83 || KeyAscii == 115) {
    app_.shell.TestMode = kTrue;
    app_.shell.ExtendedPrograms = kTrue;
  }
}

void frmSplash::Timer1_Timer() {
  // Stopped before main_.Show(), whose load may put up message boxes, so that no second tick hands
  // over again.
  Timer1.SetEnabled(false);
  app_.shell.ExtendedPrograms = kTrue;
  main_.Show();
  if (!main_.LoadFailed() && app_.views.ShowDeviceList) app_.views.ShowDeviceList();
  Unload(ui::UnloadMode::FormCode);
}
