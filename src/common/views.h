#pragma once
// Hooks through which the modules below the forms reach the windows that show their results (the device
// list's status cells, ...). A form sets its hooks when it loads; an unset hook does nothing.

#include <functional>
#include <string>

struct Views {
  // FrmIdList.LabelStatus(dev).Caption = caption
  std::function<void(int dev, const std::string& caption)> SetListStatusCaption;
};
