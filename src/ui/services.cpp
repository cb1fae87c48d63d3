// What the message boxes of every service set share: their buttons and the default of them.

#include "ui/services.h"

namespace ui {

std::vector<MsgResult> ButtonsOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return {MsgResult::OK};
    case MsgButtons::OKCancel: return {MsgResult::OK, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
  }
  return {MsgResult::OK};
}

MsgResult DefaultButtonOf(MsgButtons buttons, MsgDefault defaultButton) {
  const std::vector<MsgResult> all = ButtonsOf(buttons);
  const auto at = static_cast<std::size_t>(defaultButton);
  return at < all.size() ? all[at] : all.front();
}

}  // namespace ui
